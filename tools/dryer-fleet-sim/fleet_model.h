#pragma once
// A fleet of simulated dryers as their panels would publish them
// (docs/telemetry.md): each dries, unloads, now and then shuts down with a
// warning from the catalogue and starts again. Deterministic with a seed.

#include "web/telemetry_message.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace pelarin::fleetsim {

struct Publication {
    std::string topic;
    std::string payload;
    bool retained = false;
};

struct FleetSettings {
    int dryers = 10;
    std::string prefix = "fleet";
    double stateInterval = 1.0;   // seconds between state messages of a dryer
    double graphInterval = 10.0;  // seconds between graph records while unloading
    double warningsPerHour = 0.5; // per dryer
    std::uint32_t seed = 1;
};

class FleetModel {
public:
    explicit FleetModel(const FleetSettings& settings);

    // Everything due at `now` (seconds since 1970, with fractions).
    std::vector<Publication> step(double now);
    // Retained availability of every dryer.
    std::vector<Publication> availability(bool online) const;
    // The last `hours` before `now` as if the panels had published them: a
    // graph record every `spacing` seconds while unloading, and the shutdowns
    // of those hours (with their history records).
    std::vector<Publication> backfill(double now, double hours, double spacing);

    // Scenario commands; false for an unknown dryer or warning.
    bool raise(const std::string& id, int nodeId, int warningId, double now, std::vector<Publication>* out);
    bool clear(const std::string& id, double now, std::vector<Publication>* out);
    bool setOnline(const std::string& id, bool online, std::vector<Publication>* out);
    bool setLinkLost(const std::string& id, bool lost, double now, std::vector<Publication>* out);
    // Frozen values stay as they are (states are still published).
    void freeze(bool frozen) { frozen_ = frozen; }

    std::vector<std::string> ids() const;
    static std::string idOf(const std::string& prefix, int index, int count);

private:
    struct Dryer {
        std::string id;
        web::DryerState state;
        bool unloading = true;
        double unloadAgainAt = 0;
        double clearAt = 0;
        double nextState = 0;
        double nextGraph = 0;
        std::int64_t seq = 0;
        double tempIn = 70;
    };
    Dryer* find(const std::string& id);
    void evolve(Dryer& d);
    void setStatus(Dryer& d);
    Publication statePublication(const Dryer& d) const;
    void raiseOn(Dryer& d, int nodeId, int warningId, double now, std::vector<Publication>* out);
    void clearOn(Dryer& d, double now, std::vector<Publication>* out);
    double uniform(double low, double high);

    FleetSettings settings_;
    std::mt19937 random_;
    std::vector<Dryer> dryers_;
    bool frozen_ = false;
};

}  // namespace pelarin::fleetsim
