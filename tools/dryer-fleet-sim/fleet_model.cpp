/*
 * Simulates a fleet of grain dryers and turns their states into MQTT publications. The constructor
 * gives each dryer random starting values, backfill invents records for the past, and step moves
 * the fleet on to the time it is given, while raise, clear, setOnline and setLinkLost act on one
 * dryer by id. Nothing is sent here: methods return publications or append them to the caller's
 * list. All chance comes from one seeded generator, so results depend on the order of calls as
 * well as on the seed.
 */
#include "fleet_model.h"

#include "mqtt/topics.h"
#include "warnings/warning_catalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace pelarin::fleetsim {

namespace {

// Warnings the simulated dryers shut down with: the fan/heaters, the Main I/O
// and the Moisture Control boards.
constexpr std::pair<int, int> kShutdowns[] = {{2, 2},  {2, 4},  {2, 5},  {2, 7},  {2, 9},  {2, 10}, {3, 5},
                                              {3, 9},  {14, 1}, {14, 2}, {14, 5}, {14, 8}, {14, 19}, {15, 2},
                                              {15, 3}, {1, 8}};

constexpr const char* kGreen = "#00ff00";
constexpr const char* kRed = "#ff0000";
constexpr const char* kBlue = "#0000ff";

double round1(double v) { return std::round(v * 10) / 10; }

// Rounds down to whole seconds, so a record is never stamped later than the time it was made.
web::UnixTime seconds(double t) { return static_cast<web::UnixTime>(std::floor(t)); }

std::string topic(const std::string& id, std::string_view leaf) { return mqtt::dryerTopic(id, leaf); }

}  // namespace

std::string FleetModel::idOf(const std::string& prefix, int index, int count)
{
    // The width follows the size of the fleet, so ids sort in number order: index 4 gives 05 among
    // 12 dryers and 005 among 100.
    const int width = count >= 1000 ? 4 : count >= 100 ? 3 : 2;
    char number[16];
    std::snprintf(number, sizeof number, "%0*d", width, index + 1);
    return prefix + "-" + number;
}

FleetModel::FleetModel(const FleetSettings& settings) : settings_(settings), random_(settings.seed)
{
    for (int i = 0; i < settings_.dryers; ++i) {
        Dryer d;
        d.id = idOf(settings_.prefix, i, settings_.dryers);
        web::DryerState& s = d.state;
        s.moistureIn = round1(uniform(19, 25));
        s.moistureSetpoint = round1(uniform(14.5, 16));
        s.moistureOut = round1(*s.moistureSetpoint + uniform(-0.6, 0.6));
        s.grainTempF = std::round(uniform(95, 125));
        s.dischargeTempF = round1(uniform(80, 105));
        // Cutting off the fraction gives an index from 0 to 4, never past the end. Two plenums
        // stand twice in the list and so come up about twice as often as the other counts.
        const int plenums = std::array {1, 2, 2, 3, 4}[static_cast<std::size_t>(uniform(0, 4.99))];
        for (int p = 1; p <= plenums; ++p) {
            // Rounds to a multiple of 5: 187.3 becomes 185.
            const double setpoint = std::round(uniform(160, 220) / 5) * 5;
            s.plenums.push_back(web::Plenum {p, std::round(setpoint + uniform(-6, 4)), setpoint, "HIGH FIRE"});
        }
        s.meterRollPercent = std::round(uniform(35, 85));
        s.bushelsPerHour = std::round(uniform(700, 1600));
        s.totalBushels = std::round(uniform(1000, 90000));
        s.metric = i % 10 == 9;  // a few panels show degrees C
        d.tempIn = round1(uniform(40, 75));
        // Spread the dryers' messages over the interval.
        d.nextState = 0;
        d.nextGraph = uniform(0, settings_.graphInterval);
        setStatus(d);
        dryers_.push_back(std::move(d));
    }
}

double FleetModel::uniform(double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(random_);
}

std::vector<std::string> FleetModel::ids() const
{
    std::vector<std::string> out;
    for (const Dryer& d : dryers_) out.push_back(d.id);
    return out;
}

// Returns null for an unknown id. The pointer leads into dryers_, so it holds only while that
// vector is not resized.
FleetModel::Dryer* FleetModel::find(const std::string& id)
{
    const auto it = std::find_if(dryers_.begin(), dryers_.end(), [&](const Dryer& d) { return d.id == id; });
    return it == dryers_.end() ? nullptr : &*it;
}

// Derives the texts, colours and burners from `warning` and `unloading`, with a warning coming
// first. Call it after changing either, or the published status no longer fits the state.
void FleetModel::setStatus(Dryer& d)
{
    if (d.state.warning) {
        d.state.statusText = "DRYER STOPPED";
        d.state.statusColor = kRed;
    } else if (d.unloading) {
        d.state.statusText = "UNLOADING...";
        d.state.statusColor = kBlue;
    } else {
        d.state.statusText = "DRYER STARTED";
        d.state.statusColor = kGreen;
    }
    for (web::Plenum& p : d.state.plenums) {
        if (d.state.warning) p.burner = "BURNER OFF";
        else if (p.burner == "BURNER OFF") p.burner = "HIGH FIRE";
    }
}

// Moves one dryer on by one state interval. It reads the optional values without checking them,
// relying on the constructor having filled them all.
void FleetModel::evolve(Dryer& d)
{
    web::DryerState& s = d.state;
    if (s.warning) {
        // Cooling down while stopped.
        for (web::Plenum& p : s.plenums) p.tempF = std::max(60.0, std::round(*p.tempF - uniform(0, 2)));
        s.grainTempF = std::max(60.0, *s.grainTempF - std::round(uniform(0, 1)));
        return;
    }
    s.moistureIn = round1(std::clamp(*s.moistureIn + uniform(-0.2, 0.2), 16.0, 30.0));
    // Pulls the moisture a tenth of the way to the setpoint: at 16.0 with a setpoint of 15.0 the
    // pull is -0.1, before the random part.
    const double towards = (*s.moistureSetpoint - *s.moistureOut) * 0.1;
    s.moistureOut = round1(std::clamp(*s.moistureOut + towards + uniform(-0.15, 0.15), 10.0, 25.0));
    s.grainTempF = std::round(std::clamp(*s.grainTempF + uniform(-1.4, 1.4), 80.0, 150.0));
    s.dischargeTempF = round1(std::clamp(*s.dischargeTempF + uniform(-0.5, 0.5), 60.0, 120.0));
    for (web::Plenum& p : s.plenums) {
        // Closes a fifth of the gap, give or take 2 degrees. From 170 with a setpoint of 180 it
        // comes to about 172, which is below 177, so the burner stays at HIGH FIRE.
        const double t = std::round(*p.tempF + (*p.setpointF - *p.tempF) * 0.2 + uniform(-2, 2));
        p.tempF = t;
        p.burner = t < *p.setpointF - 3 ? "HIGH FIRE" : "LOW FIRE";
    }
    // Without unloading no grain leaves, so the total stands still and the roll and flow keep
    // their last values.
    if (d.unloading) {
        s.meterRollPercent = std::round(std::clamp(*s.meterRollPercent + uniform(-2, 2), 10.0, 100.0));
        s.bushelsPerHour = std::round(std::clamp(*s.bushelsPerHour + uniform(-15, 15), 200.0, 2500.0));
        // The random part before rounding down keeps the average right: 1200 bushels an hour over
        // 10 seconds is 3.33, which adds 3 or 4 and not always 3.
        s.totalBushels = *s.totalBushels + std::floor(*s.bushelsPerHour * settings_.stateInterval / 3600 + uniform(0, 1));
    }
    d.tempIn = round1(std::clamp(d.tempIn + uniform(-0.2, 0.2), 20.0, 90.0));
}

// The last field is true for state and availability, which describe how things stand, and false
// for events, history and graph records.
Publication FleetModel::statePublication(const Dryer& d) const
{
    return Publication {topic(d.id, mqtt::kStateTopic), web::stateToJson(d.id, d.state), true};
}

std::vector<Publication> FleetModel::availability(bool online) const
{
    std::vector<Publication> out;
    for (const Dryer& d : dryers_)
        out.push_back(Publication {topic(d.id, mqtt::kAvailabilityTopic),
                                   std::string(online ? mqtt::kOnline : mqtt::kOffline), true});
    return out;
}

// Makes records for the `hours` before `now`, one dryer after another and oldest first within
// each. `spacing` is in seconds and must be above 0, or the loop never ends. Of the dryer itself
// only `seq` changes.
std::vector<Publication> FleetModel::backfill(double now, double hours, double spacing)
{
    std::vector<Publication> out;
    // Chance of a shutdown in one step: 0.5 warnings an hour at a spacing of 60 seconds gives
    // about 0.008.
    const double perStep = settings_.warningsPerHour * spacing / 3600;
    for (Dryer& d : dryers_) {
        const web::DryerState& s = d.state;
        // Walk back from the values of now, then replay forwards.
        double moistureIn = *s.moistureIn, moistureOut = *s.moistureOut, grain = *s.grainTempF;
        double tempIn = d.tempIn, tempOut = *s.dischargeTempF, roll = *s.meterRollPercent;
        double stoppedUntil = 0;
        for (double t = now - hours * 3600; t < now; t += spacing) {
            const double hour = std::fmod(t / 3600, 24);
            moistureIn = std::clamp(moistureIn + uniform(-0.15, 0.15), 17.0, 28.0);
            moistureOut = std::clamp(moistureOut + (*s.moistureSetpoint - moistureOut) * 0.05 + uniform(-0.12, 0.12), 11.0, 22.0);
            grain = std::clamp(grain + uniform(-1.0, 1.0), 85.0, 140.0);
            // A daily curve around 55 degrees: 43 at hour 3, 55 at hour 9 and 67 at hour 15,
            // counted in UTC.
            tempIn = std::clamp(55 + 12 * std::sin((hour - 9) / 24 * 2 * 3.14159) + uniform(-0.5, 0.5), 20.0, 90.0);
            tempOut = std::clamp(tempOut + uniform(-0.4, 0.4), 70.0, 115.0);
            roll = std::clamp(roll + uniform(-1.5, 1.5), 20.0, 95.0);
            // Stands after the drift, so values go on changing during a stop and only the records
            // are missing.
            if (t < stoppedUntil) continue;
            if (perStep > 0 && uniform(0, 1) < perStep) {
                // The index runs from 0 to one below the size, since the upper limit lies just
                // under it. Each pair is node id, then warning id.
                const auto [node, warning] = kShutdowns[static_cast<std::size_t>(uniform(0, std::size(kShutdowns) - 0.01))];
                const std::string text(warnings::warningText({node, warning}));
                const web::WarningInfo w {node, warning, text.substr(0, 4), std::string(warnings::nodeName(node)), text};
                // Live warnings go on counting from the same `seq`, so backfill has to run before
                // the first step for the numbers to follow time.
                out.push_back(Publication {topic(d.id, mqtt::kHistoryTopic),
                                           web::historyToJson(web::HistoryRecord {++d.seq, seconds(t), w}), false});
                stoppedUntil = t + uniform(1200, 3600);
                continue;
            }
            const web::GraphRecord g {seconds(t), round1(moistureIn), round1(moistureOut), std::round(grain),
                                      round1(tempIn),  round1(tempOut),    std::round(roll)};
            out.push_back(Publication {topic(d.id, mqtt::kGraphLogTopic), web::graphToJson(g), false});
        }
    }
    return out;
}

// Call it often with a rising `now`. Timed changes come first, then the graph record, then the
// state, each on its own clock; a frozen fleet still publishes, with values that stand still.
std::vector<Publication> FleetModel::step(double now)
{
    std::vector<Publication> out;
    const double perState = settings_.warningsPerHour * settings_.stateInterval / 3600;
    for (Dryer& d : dryers_) {
        // A clearAt of 0 means no timer: such a warning stays until clear is called or another one
        // replaces it.
        if (d.state.warning && d.clearAt > 0 && now >= d.clearAt && !frozen_) clearOn(d, now, &out);
        if (!d.state.warning && !d.unloading && d.unloadAgainAt > 0 && now >= d.unloadAgainAt && !frozen_) {
            d.unloading = true;
            setStatus(d);
        }
        if (d.unloading && !d.state.warning && now >= d.nextGraph) {
            // After a gap of more than one interval, counting restarts from now; otherwise each
            // following step would send a record until the old times were used up.
            if (d.nextGraph == 0 || now - d.nextGraph > settings_.graphInterval) d.nextGraph = now;
            d.nextGraph += settings_.graphInterval;
            const web::DryerState& s = d.state;
            const web::GraphRecord g {seconds(now),         *s.moistureIn,      *s.moistureOut,     *s.grainTempF,
                                      d.tempIn,             *s.dischargeTempF,  *s.meterRollPercent};
            out.push_back(Publication {topic(d.id, mqtt::kGraphLogTopic), web::graphToJson(g), false});
        }
        if (now < d.nextState) continue;
        // Catch up without a burst after a pause.
        d.nextState = std::max(d.nextState + settings_.stateInterval, now);
        if (d.nextState == now) d.nextState += settings_.stateInterval * uniform(0.5, 1.0);
        if (!frozen_) {
            evolve(d);
            if (!d.state.warning && perState > 0 && uniform(0, 1) < perState) {
                const auto [node, warning] = kShutdowns[static_cast<std::size_t>(uniform(0, std::size(kShutdowns) - 0.01))];
                raiseOn(d, node, warning, now, &out);
                // raiseOn has already published the state, so going on would send it twice.
                continue;
            }
        }
        d.state.time = seconds(now);
        out.push_back(statePublication(d));
    }
    return out;
}

// Stops the dryer and appends the warning event, the history record and the new state, in that
// order. Used by step for chance warnings and by raise for chosen ones.
void FleetModel::raiseOn(Dryer& d, int nodeId, int warningId, double now, std::vector<Publication>* out)
{
    const std::string text(warnings::warningText({nodeId, warningId}));
    const web::WarningInfo w {nodeId, warningId, text.substr(0, 4), std::string(warnings::nodeName(nodeId)), text};
    d.state.warning = w;
    d.unloading = false;
    // A frozen fleet gets no timer, so its warning does not end by itself.
    d.clearAt = frozen_ ? 0 : now + uniform(60, 300);
    setStatus(d);
    d.state.time = seconds(now);
    out->push_back(Publication {topic(d.id, mqtt::kWarningTopic),
                                web::warningEventToJson(web::WarningEvent {seconds(now), true, w}), false});
    out->push_back(Publication {topic(d.id, mqtt::kHistoryTopic),
                                web::historyToJson(web::HistoryRecord {++d.seq, seconds(now), w}), false});
    out->push_back(statePublication(d));
}

void FleetModel::clearOn(Dryer& d, double now, std::vector<Publication>* out)
{
    // Copied before the reset, because the event below must still name the warning that ended.
    const web::WarningInfo w = *d.state.warning;
    d.state.warning.reset();
    d.clearAt = 0;
    // The dryer is started but not yet unloading for 20 to 60 seconds; step then sets it unloading
    // again.
    d.unloadAgainAt = now + uniform(20, 60);
    setStatus(d);
    d.state.time = seconds(now);
    out->push_back(Publication {topic(d.id, mqtt::kWarningTopic),
                                web::warningEventToJson(web::WarningEvent {seconds(now), false, w}), false});
    out->push_back(statePublication(d));
}

bool FleetModel::raise(const std::string& id, int nodeId, int warningId, double now, std::vector<Publication>* out)
{
    Dryer* d = find(id);
    // An unknown dryer, a warning without text or warning id 0 is refused before anything changes,
    // and `out` stays as it was.
    if (!d || warnings::warningText({nodeId, warningId}).empty() || warningId == 0) return false;
    // Ends the old warning first, so listeners get its closing event before the new one opens.
    if (d->state.warning) clearOn(*d, now, out);
    raiseOn(*d, nodeId, warningId, now, out);
    return true;
}

bool FleetModel::clear(const std::string& id, double now, std::vector<Publication>* out)
{
    Dryer* d = find(id);
    if (!d) return false;
    // A dryer without a warning is no error: the result is true and nothing is published.
    if (d->state.warning) clearOn(*d, now, out);
    return true;
}

// Only announces the change. The model keeps no online flag, so step goes on producing messages
// for a dryer announced as offline.
bool FleetModel::setOnline(const std::string& id, bool online, std::vector<Publication>* out)
{
    Dryer* d = find(id);
    if (!d) return false;
    out->push_back(Publication {topic(d->id, mqtt::kAvailabilityTopic),
                                std::string(online ? mqtt::kOnline : mqtt::kOffline), true});
    return true;
}

bool FleetModel::setLinkLost(const std::string& id, bool lost, double now, std::vector<Publication>* out)
{
    Dryer* d = find(id);
    if (!d) return false;
    // The flag stays in the state until the next call, and the dryer goes on evolving meanwhile;
    // publishing here saves waiting for the next interval.
    d->state.linkLost = lost;
    d->state.time = seconds(now);
    out->push_back(statePublication(*d));
    return true;
}

}  // namespace pelarin::fleetsim
