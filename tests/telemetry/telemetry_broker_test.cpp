// The telemetry against a real mosquitto: the dryer's state refreshed as the
// link thread would, the shutdown history through the real recorder, graph
// records as the log sampler hands them over. Times are shortened.

#include "telemetry/telemetry.h"

#include "link/field_table.h"
#include "link/status_refresh.h"
#include "mosquitto_broker.h"
#include "mqtt_subscriber.h"
#include "temp_dir.h"
#include "warnings/shutdown_recorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>
#include <set>

namespace pelarin::telemetry {
namespace {

using namespace std::chrono_literals;
using link::FieldId;
using test::MosquittoBroker;
using test::MqttSubscriber;
using test::ReceivedMessage;

// Does not check for errors: text that is not JSON gives an empty object, whose lookups yield 0,
// an empty string or an empty array.
QJsonObject json(const std::string& payload)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

// The tests' waits are chosen to fit these values: a change of any of them has to be checked
// against the sleeps and timeouts below.
TelemetryTiming quick()
{
    TelemetryTiming t;
    t.tick = 20ms;
    t.minStateInterval = 200ms;
    t.heartbeat = 3s;
    t.backoffMin = 100ms;
    // The cap on the pause keeps several connection attempts within the two or three seconds that
    // the failure tests wait.
    t.backoffMax = 400ms;
    t.keepAlive = 2s;
    t.connectTimeout = 2s;
    return t;
}

// A test changes the frame image, frame() refreshes the shared state from it, and telemetry reads
// that state together with the link state and the recorder. What telemetry and the recorder call
// back into may run on other threads, so the telemetry pointer and the log each have a mutex.
class TelemetryOnBroker : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder = std::make_unique<warnings::ShutdownRecorder>(
            warnings::ShutdownHistory(platform::CePaths(disk.path(), {}), platform::localNow));
        // The lock is held during the call, so stopTelemetry cannot take the object away in the
        // middle of it. The pointer is null before a start and after a stop, and a record made
        // then is simply not announced.
        recorder->setRecordedHandler([this](const warnings::HistoryRecord&) {
            std::lock_guard lock(mutex);
            if (telemetry) telemetry->historyRecorded();
        });
        recorder->ensureHistoryDatabase();
    }
    void TearDown() override
    {
        // Telemetry goes first because it was given a plain pointer to the recorder. The log is
        // read last, when neither can add to it any more.
        stopTelemetry();
        recorder.reset();
        for (const std::string& line : logLines()) EXPECT_EQ(line.find(secretPassword), std::string::npos) << line;
    }

    // Without a password file of its own a test gets the broker's, which logs in properly. The
    // authority file is passed for an mqtts URL only.
    TelemetryConfig config(const MosquittoBroker& broker, const std::filesystem::path& passwordFile = {})
    {
        auto settings = mqtt::loadBrokerSettings({broker.url(), broker.user(),
                                                  passwordFile.empty() ? broker.passwordFile() : passwordFile,
                                                  broker.url().starts_with("mqtts") ? broker.caFile() : std::filesystem::path()});
        // ASSERT_TRUE cannot be used in a function that returns a value, so bad settings end the
        // test through an exception, which GoogleTest reports as a failure.
        if (!settings) throw std::runtime_error(settings.error());
        TelemetryConfig c;
        c.broker = std::move(*settings);
        c.dryerId = "test-dryer";
        c.discoveryPrefix = "homeassistant";
        // The same file on each call within a test, so a second telemetry finds what the first one
        // left unsent.
        c.outboxFile = outboxFileIn(disk.path());
        c.timing = quick();
        return c;
    }

    // The object is built and started without the mutex and only then made visible to the
    // recorder's handler. A record written in between is not announced through the handler.
    void startTelemetry(TelemetryConfig c)
    {
        auto t = std::make_unique<Telemetry>(std::move(c), TelemetrySources {state, linkState, recorder.get()},
                                             [this](const std::string& line) {
                                                 // A mutex separate from the one around the telemetry
                                                 // pointer: the handler holds that one while calling
                                                 // into telemetry, and a line logged during the call
                                                 // would otherwise block on itself.
                                                 std::lock_guard lock(logMutex);
                                                 log.push_back(line);
                                             });
        t->start();
        std::lock_guard lock(mutex);
        telemetry = std::move(t);
    }

    // May be called when nothing runs, as TearDown does after a test that has already stopped
    // telemetry.
    void stopTelemetry()
    {
        std::unique_ptr<Telemetry> t;
        {
            // Only the move is done under the lock. The destructor runs after it is released, so
            // the recorder's handler, which takes the same mutex, is not held up by it and finds a
            // null pointer.
            std::lock_guard lock(mutex);
            t = std::move(telemetry);
        }
        t.reset();
    }

    // A frame as the link thread takes it over.
    void frame(const std::function<void(std::uint8_t*)>& change = {})
    {
        // The image lives on between frames: a change touches its own fields and the others keep
        // their earlier values. The tests' lambdas ignore the pointer and write through set(),
        // which goes to the same image.
        if (change) change(image.data());
        refresh.refresh(image.data());
    }
    // A failed write ends only this function; the calling test goes on, marked as failed.
    void set(FieldId f, std::int64_t v) { ASSERT_TRUE(link::writeField(image.data(), f, v)); }

    // Returns a copy, so callers can go through the lines while telemetry is still logging.
    std::vector<std::string> logLines()
    {
        std::lock_guard lock(logMutex);
        return log;
    }
    int logCount(const std::string& needle)
    {
        int n = 0;
        // Adds one for each line that contains the text, however often it occurs in that line.
        for (const auto& l : logLines()) n += l.find(needle) != std::string::npos;
        return n;
    }

    static constexpr const char* secretPassword = "s3cret-Pässword with blanks";
    test::TempDir disk;
    // The order of the members matters: refresh is built from state and handover, so both have to
    // be declared before it.
    link::DryerState state;
    link::LinkState linkState;
    link::NullHandover handover;
    link::StatusRefresh refresh {state, handover};
    link::FrameImage image {};
    std::unique_ptr<warnings::ShutdownRecorder> recorder;
    std::mutex mutex;
    // The log and its mutex are declared after this and so are destroyed before it. Telemetry must
    // therefore already be stopped when the fixture is destroyed, which TearDown sees to.
    std::unique_ptr<Telemetry> telemetry;
    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(TelemetryOnBroker, PublishesRetainedStateAvailabilityAndDiscovery)
{
    MosquittoBroker broker;
    // Subscribed before telemetry starts, so the first state and the availability message are seen
    // as they are sent.
    MqttSubscriber watcher(broker, "#");
    set(FieldId::NumFanHeaters, 1);
    set(FieldId::MoistureOut, 155);
    set(FieldId::DryerModeFlags, 0x40);
    set(FieldId::LoadUnloadFlags, 0xA0);
    frame();
    startTelemetry(config(broker));

    const auto state1 = watcher.waitForMessage("pelarin/test-dryer/state", 10s);
    ASSERT_TRUE(state1) << ::testing::PrintToString(logLines());
    EXPECT_DOUBLE_EQ(json(state1->payload)["moisture_out"].toDouble(), 15.5);
    EXPECT_EQ(json(state1->payload)["status"].toObject()["text"].toString(), "DRYER STARTED");
    EXPECT_EQ(json(state1->payload)["plenums"].toArray().size(), 2);
    EXPECT_EQ(state1->qos, 1);

    // A change is out within the rate limit.
    frame([&](std::uint8_t*) { set(FieldId::MoistureOut, 162); });
    // Looks through all messages so far, since a state with the old value may arrive before the
    // one with 16.2.
    ASSERT_TRUE(watcher.waitFor(
        [](const std::vector<ReceivedMessage>& all) {
            for (const auto& m : all)
                if (m.topic == "pelarin/test-dryer/state" && json(m.payload)["moisture_out"].toDouble() == 16.2) return true;
            return false;
        },
        5s));

    // What a newcomer gets: the retained state and availability.
    MqttSubscriber late(broker, "pelarin/#");
    const auto retained = late.waitForMessage("pelarin/test-dryer/state", 5s);
    ASSERT_TRUE(retained);
    // A broker sets this flag on what it hands to a new subscription, not on what it passes on
    // live. That is why a second subscriber is needed to check it.
    EXPECT_TRUE(retained->retained);
    EXPECT_DOUBLE_EQ(json(retained->payload)["moisture_out"].toDouble(), 16.2);
    const auto online = late.waitForMessage("pelarin/test-dryer/availability", 5s);
    ASSERT_TRUE(online);
    EXPECT_EQ(online->payload, "online");
    EXPECT_TRUE(online->retained);

    // The first part is the discovery prefix from config(), and the dryer id is built into the
    // third.
    EXPECT_TRUE(watcher.waitForMessage("homeassistant/binary_sensor/pelarin_test-dryer/warning/config", 5s));
    EXPECT_EQ(logCount("connected to mqtt://127.0.0.1:"), 1);

    // An orderly stop says offline.
    stopTelemetry();
    // The final 1 passes over the message already received on this topic, "online"; without it the
    // wait would be satisfied by that one.
    const auto offline = watcher.waitForMessage("pelarin/test-dryer/availability", 5s, 1);
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->payload, "offline");
}

TEST_F(TelemetryOnBroker, AWarningGivesRaisedAndCleared)
{
    MosquittoBroker broker;
    MqttSubscriber watcher(broker, "pelarin/test-dryer/warning");
    // A first frame without a warning, so that the one set below is a change from none to 0F02.
    frame();
    startTelemetry(config(broker));
    frame([&](std::uint8_t*) {
        set(FieldId::ShutdownNodeId, 15);
        set(FieldId::ShutdownWarningId, 2);
    });
    // Frames come a third of a second apart; the warning stays at least one.
    ASSERT_TRUE(watcher.waitForMessage("pelarin/test-dryer/warning", 10s));
    frame([&](std::uint8_t*) {
        set(FieldId::ShutdownNodeId, 0);
        set(FieldId::ShutdownWarningId, 0);
    });
    ASSERT_TRUE(watcher.waitFor([](const auto& all) { return all.size() >= 2; }, 10s));
    const auto all = watcher.messages();
    const QJsonObject raised = json(all[0].payload);
    const QJsonObject cleared = json(all[1].payload);
    EXPECT_EQ(raised["event"].toString(), "raised");
    EXPECT_EQ(raised["text"].toString(), "0F02 - MAX DRYING TIME EXCEEDED");
    EXPECT_EQ(cleared["event"].toString(), "cleared");
    // By now the frame holds 0 for both numbers, so the code has to come from the warning that was
    // raised: 15 is 0F and 2 is 02.
    EXPECT_EQ(cleared["code"].toString(), "0F02");
    EXPECT_FALSE(all[0].retained);
}

TEST_F(TelemetryOnBroker, HistoryAndGraphRecordsOneMessageEach)
{
    MosquittoBroker broker;
    MqttSubscriber watcher(broker, "pelarin/test-dryer/#");
    recorder->recordShutdown(14, 1);  // before telemetry ever ran: not sent
    // Has the record stored before telemetry starts, so that it really is an old one.
    recorder->flush();
    frame();
    startTelemetry(config(broker));
    // The state message shows that telemetry is up and connected before the next shutdown is
    // recorded.
    ASSERT_TRUE(watcher.waitForMessage("pelarin/test-dryer/state", 10s));
    recorder->recordShutdown(14, 5);
    logging::GraphRecordWritten g;
    // The low byte of the outgoing moisture, which is in tenths: 155 is read back as 15.5 below.
    g.record.bytes[9] = 155;
    g.at = platform::localNow();
    telemetry->graphRecordWritten(g);
    const auto history = watcher.waitForMessage("pelarin/test-dryer/history", 10s);
    ASSERT_TRUE(history);
    // The shutdown recorded before the start took number 1.
    EXPECT_EQ(json(history->payload)["seq"].toInt(), 2);
    EXPECT_EQ(json(history->payload)["text"].toString(), "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED");
    const auto graph = watcher.waitForMessage("pelarin/test-dryer/log/graph", 10s);
    ASSERT_TRUE(graph);
    EXPECT_DOUBLE_EQ(json(graph->payload)["moisture_out"].toDouble(), 15.5);
    // Gives the earlier record or a repeat time to turn up before the messages are counted.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(watcher.messagesOn("pelarin/test-dryer/history").size(), 1u);
}

TEST_F(TelemetryOnBroker, NothingIsLostWhileTheBrokerIsAwayAndThePanelRestarts)
{
    // With persistence mosquitto keeps its sessions and retained messages on disk, so they outlast
    // the stop and start below.
    MosquittoBroker broker(MosquittoBroker::Options {.persistence = true});
    auto watcher = std::make_unique<MqttSubscriber>(broker, "pelarin/test-dryer/history", "history-watcher");
    MqttSubscriber stateWatcher(broker, "pelarin/test-dryer/state");
    frame();
    startTelemetry(config(broker));
    ASSERT_TRUE(stateWatcher.waitForMessage("pelarin/test-dryer/state", 10s));
    recorder->recordShutdown(15, 1);
    // Record 1 has to be through before the broker goes, so that exactly the three later ones are
    // left for the outbox.
    ASSERT_TRUE(watcher->waitForMessage("pelarin/test-dryer/history", 10s));

    broker.stop();
    // The last one repeats the shutdown sent before the outage. It still counts as a record of its
    // own, number 4, and must not be dropped as already known.
    for (const int warning : {2, 3, 1}) {
        recorder->recordShutdown(15, static_cast<std::uint8_t>(warning));
        recorder->flush();
    }
    // Into the outbox, then the panel goes and comes back, the broker still away.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 100; ++i) {
            // Opens the outbox file anew on each round, beside the running telemetry, to see what
            // is really stored. An empty result from open() means no error. The loop allows about
            // five seconds for all three records to get there.
            Outbox peek(outboxFileIn(disk.path()));
            if (peek.open().empty() && peek.count() == 3) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }());
    stopTelemetry();
    startTelemetry(config(broker));
    // Leaves the restarted telemetry time to fail against the absent broker, so that it has to
    // recover by itself.
    std::this_thread::sleep_for(500ms);
    broker.start();

    // Four in all: the one from before the outage and the three from the outbox.
    ASSERT_TRUE(watcher->waitFor([](const auto& all) { return all.size() >= 4; }, 20s)) << broker.log();
    std::this_thread::sleep_for(1s);  // and nothing twice
    std::vector<int> seqs;
    for (const auto& m : watcher->messages()) seqs.push_back(json(m.payload)["seq"].toInt());
    EXPECT_EQ(seqs, (std::vector<int> {1, 2, 3, 4}));
    EXPECT_EQ(json(watcher->messages()[3].payload)["code"].toString(), "0F01");
    // At least one and not exactly one, because telemetry was started twice and each start may
    // report it.
    EXPECT_GE(logCount("cannot connect to"), 1);
}

TEST_F(TelemetryOnBroker, AWrongPasswordIsSaidOnceAndNothingWaits)
{
    MosquittoBroker broker;
    const auto wrong = broker.folder() / "wrong";
    {
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its permissions change. Those are then replaced as a whole, leaving read and
        // write for the owner only.
        std::ofstream(wrong) << "wrong-password\n";
        std::filesystem::permissions(wrong, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    frame();
    startTelemetry(config(broker, wrong));
    // Hand-overs return at once whatever the broker does.
    logging::GraphRecordWritten g;
    for (int i = 0; i < 200; ++i) telemetry->graphRecordWritten(g);
    std::this_thread::sleep_for(2s);  // several attempts with the short pauses
    // The pauses grow to 400 ms at most, so there are several refusals in the two seconds, but
    // they give a single line.
    EXPECT_EQ(logCount("refused the login"), 1) << ::testing::PrintToString(logLines());
    EXPECT_FALSE(telemetry->figures().connected);
    for (const auto& l : logLines()) EXPECT_EQ(l.find("wrong-password"), std::string::npos);
}

TEST_F(TelemetryOnBroker, ASilentBrokerIsSaidOnceAndStopStillEnds)
{
    test::SilentListener silent;
    TelemetryConfig c;
    c.broker = *mqtt::loadBrokerSettings({"mqtt://127.0.0.1:" + std::to_string(silent.port()), "", {}, {}});
    c.dryerId = "test-dryer";
    c.outboxFile = outboxFileIn(disk.path());
    c.timing = quick();
    // This second is the one named in the log line expected below; the two have to change
    // together.
    c.timing.connectTimeout = 1s;
    frame();
    startTelemetry(std::move(c));
    // Long enough for two full attempts: one second without an answer, a pause of at most 400 ms
    // and another second come to about 2.4 seconds.
    std::this_thread::sleep_for(3500ms);
    EXPECT_GE(silent.acceptedCount(), 2);
    EXPECT_EQ(logCount("no answer within 1 s"), 1) << ::testing::PrintToString(logLines());
    // Stopped here and not left to TearDown, because ending while a broker keeps silent is part of
    // what is tested.
    stopTelemetry();
}

TEST_F(TelemetryOnBroker, OverTlsWithTheTestsAuthority)
{
    MosquittoBroker broker(MosquittoBroker::Options {.tls = true});
    MqttSubscriber watcher(broker, "pelarin/#");
    frame();
    startTelemetry(config(broker));
    ASSERT_TRUE(watcher.waitForMessage("pelarin/test-dryer/state", 10s)) << ::testing::PrintToString(logLines());
    // The mqtts scheme in the line shows that the connection made was the encrypted one.
    EXPECT_EQ(logCount("connected to mqtts://127.0.0.1:"), 1) << ::testing::PrintToString(logLines());
}

}  // namespace
}  // namespace pelarin::telemetry
