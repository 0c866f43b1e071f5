#pragma once
// The panel's telemetry: on a thread of its own it publishes the dryer's
// state, its shutdown warnings, the shutdown history and the graph log
// records to an MQTT broker (topics and payloads in docs/telemetry.md).
//
// The link thread and the user-interface thread only hand things over: the
// telemetry reads the StatusShadow as snapshots and a few atomics, and
// takes graph records and the news of a history record through a short
// queue. Nothing on the network can make them wait. QoS 1 messages go
// through a persistent outbox; the state is published retained, at most once
// a second and at least once a minute.

#include "link/dryer_state.h"
#include "logging/log_sampler.h"
#include "mqtt/broker_settings.h"
#include "telemetry/outbox.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace pelarin::warnings {
class ShutdownRecorder;
}

namespace pelarin::telemetry {

struct TelemetryTiming {
    std::chrono::milliseconds tick {200};               // how often the shadow is looked at
    std::chrono::milliseconds minStateInterval {1000};  // at most one state message per this
    std::chrono::milliseconds heartbeat {60000};        // at least one state message per this
    std::chrono::milliseconds backoffMin {1000};        // first pause after a failed connect
    std::chrono::milliseconds backoffMax {60000};       // longest pause
    std::chrono::seconds keepAlive {30};
    std::chrono::seconds connectTimeout {10};
    std::size_t window = 8;                             // outbox messages awaiting acknowledgement
};

struct TelemetryConfig {
    mqtt::BrokerSettings broker;
    std::string dryerId;
    std::string discoveryPrefix;  // empty: no Home Assistant discovery
    std::filesystem::path outboxFile;
    std::uint64_t outboxLimit = kDefaultOutboxLimit;
    TelemetryTiming timing;
};

// Where the outbox lives under the panel's data folder (the --disk folder).
std::filesystem::path outboxFileIn(const std::filesystem::path& disk);

struct TelemetrySources {
    const link::DryerState& state;
    const link::LinkState& link;
    warnings::ShutdownRecorder* recorder = nullptr;  // null: no history messages
};

class Telemetry {
public:
    // One line per change of state (connected, refused, lost, outbox
    // dropping); never the password.
    using LogSink = std::function<void(const std::string&)>;

    Telemetry(TelemetryConfig config, TelemetrySources sources, LogSink log);
    ~Telemetry();
    Telemetry(const Telemetry&) = delete;
    Telemetry& operator=(const Telemetry&) = delete;

    void start();
    // Publishes "offline" if connected and ends the thread; waits about 2 s at most.
    void stop();

    // Hand-overs, from any thread; they never wait on the network.
    void graphRecordWritten(const logging::GraphRecordWritten& record);
    void historyRecorded();
    // The same as functions for another thread to hold: they stay safe to
    // call after the telemetry has gone (and then do nothing that matters).
    std::function<void(const logging::GraphRecordWritten&)> graphHook() const;
    std::function<void()> historyHook() const;

    struct Figures {
        bool connected = false;
        std::uint64_t stateMessages = 0;
        std::uint64_t outboxDelivered = 0;
    };
    Figures figures() const;

private:
    class Worker;
    TelemetryConfig config_;
    TelemetrySources sources_;
    LogSink log_;

    // The hand-over, shared with the worker.
    struct Handover {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<logging::GraphRecordWritten> graphs;
        bool historyChanged = false;
        bool wakeRequested = false;
        bool stopping = false;

        void addGraph(const logging::GraphRecordWritten& record);
        void historyChangedNow();
    };
    std::shared_ptr<Handover> handover_;
    std::atomic<bool> connected_ {false};
    std::atomic<std::uint64_t> stateMessages_ {0};
    std::atomic<std::uint64_t> delivered_ {0};
    std::thread thread_;
};

}  // namespace pelarin::telemetry
