// The panel publishing to a real mosquitto while its link runs on dryer-sim:
// the retained state against the simulator's frame, a warning raised and
// cleared, the shutdown history across a broker that is away for a minute
// and a panel restarted meanwhile, and brokers that refuse or never answer
// leaving the link and the screens as they are. These wait in real time:
// the link's pace and the reconnect pauses are the point.

#include "link/field_table.h"
#include "mosquitto_broker.h"
#include "mqtt_subscriber.h"
#include "panel_on_sim.h"
#include "shell/panel_app.h"
#include "status/logic/plenum_panel.h"
#include "telemetry/telemetry_options.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

using namespace pelarin;
using namespace std::chrono_literals;
using link::FieldId;
using test::MosquittoBroker;
using test::MqttSubscriber;
using test::ReceivedMessage;

namespace {

QJsonObject json(const std::string& payload) { return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object(); }

class TelemetryOnSim : public test::PanelOnSimTest {
protected:
    // The panel publishes to `url` as dryer "e2e" with the broker's login (or
    // with `passwordFile`).
    void publishTo(const std::string& url, const std::string& user, const std::filesystem::path& passwordFile)
    {
        beforeStart = [=](shell::PanelApp& panel) {
            auto broker = pelarin::mqtt::loadBrokerSettings({url, user, passwordFile, {}});
            ASSERT_TRUE(broker) << broker.error();
            panel.enableTelemetry({std::move(*broker), "e2e", "homeassistant"});
        };
    }
    void publishTo(const MosquittoBroker& broker) { publishTo(broker.url(), broker.user(), broker.passwordFile()); }

    // Runs the panel until a message on `topic` satisfies `done`.
    std::optional<QJsonObject> waitForState(MqttSubscriber& watcher, const std::function<bool(const QJsonObject&)>& done,
                                            std::chrono::milliseconds timeout)
    {
        std::optional<QJsonObject> found;
        runUntil(
            [&] {
                for (const auto& m : watcher.messagesOn("pelarin/e2e/state")) {
                    const QJsonObject o = json(m.payload);
                    if (done(o)) found = o;
                }
                return found.has_value();
            },
            timeout);
        return found;
    }

    int simWord(int offset, bool lowFirst)
    {
        const int a = simByte(offset);
        const int b = simByte(offset + 1);
        return lowFirst ? (a | b << 8) : (a << 8 | b);
    }
};

TEST_F(TelemetryOnSim, TheRetainedStateIsWhatTheSimulatorSends)
{
    MosquittoBroker broker;
    startSim({"--seed", "3"});
    publishTo(broker);
    startPanel(platform::localNow, true);
    // Two settings the dryer model leaves alone, set to values of our own.
    command("set 199 0 163");  // MoistureSetpoint 16.3 %
    command("set 69 195 0");   // PlenumSetpoint1 195 F

    MqttSubscriber watcher(broker, "pelarin/e2e/#");
    const auto state = waitForState(
        watcher, [](const QJsonObject& o) { return o["moisture_setpoint"].toDouble() == 16.3; }, 15s);
    ASSERT_TRUE(state) << sim->output();
    runUntil([] { return false; }, 1500ms);  // a late joiner: what is retained now
    MqttSubscriber late(broker, "pelarin/e2e/state");
    std::optional<ReceivedMessage> retained;
    runUntil([&] { return (retained = late.waitForMessage("pelarin/e2e/state", 10ms)).has_value(); }, 5s);
    ASSERT_TRUE(retained);
    EXPECT_TRUE(retained->retained);
    const QJsonObject o = json(retained->payload);

    EXPECT_EQ(o["dryer"].toString(), "e2e");
    EXPECT_EQ(o["link"].toString(), "ok");
    EXPECT_DOUBLE_EQ(o["moisture_setpoint"].toDouble(), 16.3);
    const QJsonArray plenums = o["plenums"].toArray();
    ASSERT_FALSE(plenums.isEmpty());
    EXPECT_EQ(plenums[0].toObject()["setpoint_f"].toInt(), 195);
    // The values the model moves, against its frame now (they drift slowly).
    EXPECT_NEAR(o["moisture_out"].toDouble(), simWord(189, false) / 10.0, 1.0);
    EXPECT_NEAR(o["moisture_in"].toDouble(), simWord(191, false) / 10.0, 1.0);
    EXPECT_NEAR(o["discharge_temp_f"].toDouble(), simWord(193, false) / 10.0, 5.0);
    EXPECT_NEAR(plenums[0].toObject()["temp_f"].toInt(), static_cast<std::int16_t>(simWord(81, true)), 15);
    EXPECT_NEAR(o["bushels_per_hour"].toInt(), simWord(173, false), 50);
    EXPECT_NEAR(o["meter_roll_percent"].toInt(), simByte(245), 3);  // the moisture control moves it
    EXPECT_EQ(o["units"].toString(), "F");
    const auto layout = status::choosePlenumLayout(static_cast<std::uint8_t>(simByte(3)), static_cast<std::uint8_t>(simByte(225)));
    EXPECT_EQ(plenums.size(), status::plenumCount(layout));

    command("metric on");
    ASSERT_TRUE(waitForState(watcher, [](const QJsonObject& s) { return s["units"].toString() == "C"; }, 10s));
}

TEST_F(TelemetryOnSim, AWarningRaisedAndClearedGivesTwoMessages)
{
    MosquittoBroker broker;
    MqttSubscriber watcher(broker, "pelarin/e2e/#");
    startSim();
    publishTo(broker);
    startPanel(platform::localNow, true);
    ASSERT_TRUE(waitForState(watcher, [](const QJsonObject&) { return true; }, 15s));
    command("warn 14 5");
    ASSERT_TRUE(waitForState(watcher, [](const QJsonObject& s) { return s["warning"].toObject()["code"].toString() == "0E05"; }, 10s));
    command("warn clear");
    ASSERT_TRUE(runUntil([&] { return watcher.messagesOn("pelarin/e2e/warning").size() >= 2; }, 10s));
    const auto warnings = watcher.messagesOn("pelarin/e2e/warning");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(json(warnings[0].payload)["event"].toString(), "raised");
    EXPECT_EQ(json(warnings[0].payload)["text"].toString(), "0E05 - MAIN I/O - REAR DISCHARGE DOOR OPENED");
    EXPECT_EQ(json(warnings[1].payload)["event"].toString(), "cleared");
    EXPECT_EQ(json(warnings[1].payload)["node_id"].toInt(), 14);
    // The record of the shutdown, once.
    ASSERT_TRUE(runUntil([&] { return !watcher.messagesOn("pelarin/e2e/history").empty(); }, 10s));
    EXPECT_EQ(json(watcher.messagesOn("pelarin/e2e/history")[0].payload)["code"].toString(), "0E05");
}

TEST_F(TelemetryOnSim, HistoryRecordedWhileTheBrokerIsAwayArrivesOnceTheBrokerIsBack)
{
    MosquittoBroker broker(MosquittoBroker::Options {.persistence = true});
    auto watcher = std::make_unique<MqttSubscriber>(broker, "pelarin/e2e/history", "e2e-history-watcher");
    MqttSubscriber stateWatcher(broker, "pelarin/e2e/state");
    startSim();
    publishTo(broker);
    startPanel(platform::localNow, true);
    ASSERT_TRUE(waitForState(stateWatcher, [](const QJsonObject&) { return true; }, 15s));

    QElapsedTimer away;
    broker.stop();
    away.start();
    // Three different shutdowns, each shown (and so recorded) before the next.
    for (const char* warning : {"warn 15 1", "warn 15 2", "warn 15 3"}) {
        command(warning);
        runUntil([] { return false; }, 1500ms);
        command("warn clear");
        runUntil([] { return false; }, 1000ms);
    }
    // The panel goes and comes back while the broker is still away.
    app.reset();
    startPanel(platform::localNow, true);
    runUntil([&] { return away.elapsed() >= 60'000; }, 65s);
    broker.start();

    // The pauses between attempts have grown meanwhile (up to a minute).
    ASSERT_TRUE(runUntil([&] { return watcher->messages().size() >= 3; }, 90s)) << broker.log();
    runUntil([] { return false; }, 2s);  // nothing more comes
    std::vector<int> seqs;
    std::vector<std::string> codes;
    for (const auto& m : watcher->messages()) {
        seqs.push_back(json(m.payload)["seq"].toInt());
        codes.push_back(json(m.payload)["code"].toString().toStdString());
    }
    ASSERT_EQ(seqs.size(), 3u);
    EXPECT_LT(seqs[0], seqs[1]);
    EXPECT_LT(seqs[1], seqs[2]);
    EXPECT_EQ(codes, (std::vector<std::string> {"0F01", "0F02", "0F03"}));
}

// What a broker that refuses, or never answers, does to the panel: nothing.
class TelemetryBrokerTrouble : public TelemetryOnSim, public ::testing::WithParamInterface<std::string> {};

TEST_P(TelemetryBrokerTrouble, LeavesTheLinkAndTheScreensAsTheyAre)
{
    std::unique_ptr<MosquittoBroker> broker;
    std::unique_ptr<test::SilentListener> silent;
    if (GetParam() == "wrong-password") {
        broker = std::make_unique<MosquittoBroker>();
        const auto wrong = dir / "wrong-password";
        std::ofstream(wrong) << "not-it\n";
        std::filesystem::permissions(wrong, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        publishTo(broker->url(), broker->user(), wrong);
    } else if (GetParam() == "silent") {
        silent = std::make_unique<test::SilentListener>();
        publishTo("mqtt://127.0.0.1:" + std::to_string(silent->port()), {}, {});
    } else {
        publishTo("mqtt://127.0.0.1:" + std::to_string(test::freeLoopbackPort()), {}, {});
    }
    startSim();
    startPanel(platform::localNow, true);

    // The user-interface thread's own pulse: a 50 ms timer.
    int uiTicks = 0;
    QTimer pulse;
    QObject::connect(&pulse, &QTimer::timeout, [&] { ++uiTicks; });
    pulse.start(50);
    const long framesBefore = simFigure("stats", "frames");
    bool everLost = false;
    runUntil(
        [&] {
            everLost = everLost || app->linkState().isLost();
            return false;
        },
        12s);
    const long frames = simFigure("stats", "frames") - framesBefore;
    // A cycle every 350 ms: about 34 in 12 s. What is checked is that they
    // keep coming and the screens keep working, not their exact pace.
    EXPECT_GE(frames, 25) << GetParam();
    EXPECT_FALSE(everLost);
    EXPECT_GE(uiTicks, 150);
    if (silent) {
        EXPECT_GE(silent->acceptedCount(), 1);
    }
    // The panel still follows the dryer.
    command("set 199 0 171");
    EXPECT_TRUE(runUntil([&] { return shadow(FieldId::MoistureSetpoint) == 171; }, 3s));
}

INSTANTIATE_TEST_SUITE_P(Brokers, TelemetryBrokerTrouble, ::testing::Values("wrong-password", "silent", "unreachable"));

// The program itself: options from the environment, and the will when it dies.
TEST(TelemetryProgram, TakesItsOptionsFromTheEnvironmentAndLeavesItsWill)
{
    MosquittoBroker broker;
    MqttSubscriber watcher(broker, "pelarin/from-env/#");
    test::TempDir dir;
    test::ChildProcess sim("dryer-sim", {"--link", (dir / "tty").string()});
    ASSERT_TRUE(sim.waitForLine("listening", 5s));
    test::ChildProcess panel("PelarinDryer",
                             {"--port", (dir / "tty").string(), "--disk", (dir / "disk").string(), "--config",
                              (dir / "config").string(), "--usb", (dir / "usb").string()},
                             {"QT_QPA_PLATFORM=offscreen", "PELARIN_MQTT=" + broker.url(), "PELARIN_MQTT_USER=" + broker.user(),
                              "PELARIN_MQTT_PASSWORD_FILE=" + broker.passwordFile().string(), "PELARIN_DRYER_ID=from-env",
                              "PELARIN_MQTT_DISCOVERY=none"});
    ASSERT_TRUE(watcher.waitForMessage("pelarin/from-env/state", 20s)) << panel.output();
    const auto online = watcher.messagesOn("pelarin/from-env/availability");
    ASSERT_FALSE(online.empty());
    EXPECT_EQ(online.back().payload, "online");
    EXPECT_EQ(panel.output().find(broker.password()), std::string::npos);

    ::kill(panel.pid(), SIGKILL);
    const auto offline = watcher.waitForMessage("pelarin/from-env/availability", 10s, online.size());
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->payload, "offline");
}

TEST(TelemetryProgram, ABadDryerIdIsAStartUpErrorOfOneLine)
{
    test::TempDir dir;
    test::ChildProcess panel("PelarinDryer", {"--disk", (dir / "disk").string(), "--config", (dir / "config").string(),
                                              "--mqtt", "mqtt://127.0.0.1:1", "--dryer-id", "Not Valid"},
                             {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(panel.wait(10s), 2);
    const std::string out = panel.output();
    EXPECT_EQ(out, "PelarinDryer: --dryer-id: dryer id 'Not Valid': use 1 to 32 characters of a-z, 0-9 and '-'\n");
}

}  // namespace
