#pragma once
// What the pages show of a dryer, formatted once: the server renders it into
// HTML (escaped) and sends the same texts over the live connection (the
// scripts put them in with textContent).

#include "web/fleet.h"

#include <QJsonArray>
#include <QJsonObject>

#include <string>
#include <vector>

namespace pelarin::web {

struct CardView {
    std::string id;
    std::string online;  // "online", "offline" or "unknown"
    bool linkLost = false;
    bool quiet = false;
    bool attention = false;
    std::string status;
    std::string color;  // "#rrggbb" or empty
    bool darkColor = false;
    std::string moistureOut;
    std::string moistureSetpoint;
    std::string grainTemp;
    std::string warning;  // the catalogue text, or empty
    std::string time;     // ISO time of the state, or empty
};

struct PlenumView {
    std::string name;
    std::string temp;
    std::string setpoint;
    std::string burner;
};

struct DryerView {
    CardView card;
    std::string moistureIn;
    std::string dischargeTemp;
    std::string meterRoll;
    std::string bushelsPerHour;
    std::string totalBushels;
    std::string units;  // "°F" or "°C"
    std::vector<PlenumView> plenums;
    std::string warningNode;
    std::vector<std::string> warningHelp;  // help text lines, when the help folder has them
};

// A row of the status chart, as shown: figures without units (the headings
// carry them).
struct ChartRowView {
    std::string time;  // ISO
    std::string grainTemp;
    std::string moistureIn;
    std::string moistureOut;
    std::string tempOut;
    std::string meterRoll;
};

struct HistoryRowView {
    std::string seq;
    std::string time;  // ISO
    std::string code;
    std::string node;
    std::string text;
};

CardView cardView(const DryerEntry& dryer, UnixTime now);
DryerView dryerView(const DryerEntry& dryer, UnixTime now, std::vector<std::string> warningHelp);
ChartRowView chartRowView(const GraphRecord& record, bool metric);
HistoryRowView historyRowView(const HistoryRecord& record);

QJsonObject toJson(const CardView& card);
QJsonObject toJson(const DryerView& dryer);
QJsonObject toJson(const ChartRowView& row);
QJsonObject toJson(const HistoryRowView& row);
// A graph point for the chart: [time, moisture in, temp in, moisture out, temp
// out, grain temp, meter roll] in the panel's trace order, temperatures in the
// dryer's units.
QJsonArray graphPoint(const GraphRecord& record, bool metric);

}  // namespace pelarin::web
