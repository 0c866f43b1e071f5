#pragma once
// pelarin-web's MQTT subscriber: pelarin/+/# at QoS 1 under a fixed client id
// with a kept session, so what was published while pelarin-web was down
// arrives when it is back. Paho's threads check every message (topic, size,
// JSON) and hand the good ones to the server thread through a bounded queue;
// when the queue is full, Paho's thread waits, and so the broker holds the
// rest: nothing is dropped for lack of room.

#include "web/telemetry_message.h"

#include "mqtt/broker_settings.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mqtt {
class async_client;
}

namespace pelarin::web {

class Ingest {
public:
    using Log = std::function<void(const std::string&)>;
    using SteadyTime = std::chrono::steady_clock::time_point;

    struct Item {
        TelemetryMessage message;
        SteadyTime arrived;
    };

    struct Stats {
        std::uint64_t received = 0;
        std::uint64_t accepted = 0;
        std::uint64_t refused = 0;  // bad topic or payload
        std::uint64_t ignored = 0;  // topics of ours this program does not read
        std::size_t queued = 0;
        std::size_t mostQueued = 0;  // since the last stats()
        std::uint64_t fullWaits = 0;  // times Paho's thread waited for room
        bool connected = false;
    };

    // `notify` is called (from Paho's thread) when the queue gets its first
    // item after being emptied.
    Ingest(mqtt::BrokerSettings broker, std::string clientId, std::size_t capacity, Log log,
           std::function<void()> notify);
    ~Ingest();
    Ingest(const Ingest&) = delete;
    Ingest& operator=(const Ingest&) = delete;

    void start();
    void stop();
    // Moves up to `max` items into `out`; the count moved.
    std::size_t take(std::vector<Item>& out, std::size_t max);
    Stats stats();

    // What a subscriber receives: exposed for the callback object.
    void arrived(const std::string& topic, const std::string& payload);
    void connectionLost(const std::string& cause);

private:
    void supervise();
    void sleepFor(std::chrono::milliseconds pause);
    void logRefusal(const std::string& topic, const std::string& why);
    void setState(bool connected, const std::string& line);

    mqtt::BrokerSettings broker_;
    std::string clientId_;
    std::size_t capacity_;
    Log log_;
    std::function<void()> notify_;
    std::unique_ptr<::mqtt::async_client> client_;
    std::unique_ptr<class IngestCallback> callback_;

    std::mutex mutex_;  // the queue and the figures; never held while Paho is called
    std::condition_variable room_;  // Paho's thread waits for it when full
    std::deque<Item> queue_;
    bool notified_ = false;
    std::atomic<bool> stopping_ {false};
    std::mutex sleepMutex_;
    std::condition_variable wake_;  // the supervisor's sleep
    Stats stats_;

    std::mutex logMutex_;
    std::string lastStateLine_;
    std::chrono::steady_clock::time_point lastRefusalLog_ {};
    std::uint64_t refusalsUnlogged_ = 0;

    std::thread supervisor_;
};

}  // namespace pelarin::web
