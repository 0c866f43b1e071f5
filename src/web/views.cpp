/*
 * Turns a dryer's fleet entry and the store's records into the texts the pages show, then into
 * JSON. The data passes in two steps: a view function formats numbers, times and placeholders into
 * a plain struct, and a toJson overload copies that struct without formatting anything again. The
 * full dryer view contains the card view, and its JSON starts from the card's JSON. Graph points
 * skip the text step and go out as numbers. Nothing here keeps state; the current time is passed
 * in.
 */
#include "web/views.h"

#include "web/text.h"

#include "warnings/warning_catalogue.h"

#include <QJsonArray>
#include <QString>

#include <cmath>

namespace pelarin::web {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The fraction is dropped toward zero before any conversion, so 180.9 counts as 180 and -3.7 as
// -3, and the Celsius figure is worked out from that whole number.
double shownTemperature(double fahrenheit, bool metric)
{
    const int whole = static_cast<int>(std::trunc(fahrenheit));
    return metric ? fahrenheitToCelsius(whole) : whole;
}

// The catalogue text as the panel sent it; if it sent none, the program's own
// catalogue's; else the code.
std::string warningLine(const WarningInfo& w)
{
    if (!w.text.empty()) return w.text;
    const std::string_view catalogue = warnings::warningText({w.nodeId, w.warningId});
    if (!catalogue.empty()) return std::string(catalogue);
    if (!w.code.empty()) return w.code;
    // The last resort makes sure the line is never empty: node 3 and warning 12 give "node 3,
    // warning 12". An empty CardView::warning can therefore only mean that there is no warning.
    return "node " + std::to_string(w.nodeId) + ", warning " + std::to_string(w.warningId);
}

}  // namespace

CardView cardView(const DryerEntry& dryer, UnixTime now)
{
    CardView v;
    v.id = dryer.id;
    // The outer test asks whether an online flag is there at all, the inner one reads it; without
    // one the dryer is "unknown", not "offline".
    v.online = dryer.online ? (*dryer.online ? "online" : "offline") : "unknown";
    v.quiet = isQuiet(dryer, now);
    v.attention = needsAttention(dryer, now);
    // Without a state the card still carries its id, online, quiet and attention values, set
    // above. Color, warning and time stay empty, and the figures get the placeholder.
    if (!dryer.state) {
        v.status = "NO STATE RECEIVED";
        v.moistureOut = v.moistureSetpoint = v.grainTemp = std::string(kNoValue);
        return v;
    }
    const DryerState& s = *dryer.state;
    v.linkLost = s.linkLost;
    v.status = s.statusText;
    v.color = s.statusColor;
    v.darkColor = isDarkColour(s.statusColor);
    v.moistureOut = formatMoisture(s.moistureOut);
    v.moistureSetpoint = formatMoisture(s.moistureSetpoint);
    v.grainTemp = formatTemperature(s.grainTempF, s.metric);
    if (s.warning) v.warning = warningLine(*s.warning);
    v.time = isoTime(s.time);
    return v;
}

DryerView dryerView(const DryerEntry& dryer, UnixTime now, std::vector<std::string> warningHelp)
{
    DryerView v;
    v.card = cardView(dryer, now);
    // Worked out before the state check, so that units are filled in even for a dryer without a
    // state; such a dryer gets Fahrenheit.
    const bool metric = dryer.state && dryer.state->metric;
    v.units = metric ? "\u00b0C" : "\u00b0F";
    if (!dryer.state) {
        v.moistureIn = v.dischargeTemp = v.meterRoll = v.bushelsPerHour = v.totalBushels = std::string(kNoValue);
        return v;
    }
    const DryerState& s = *dryer.state;
    v.moistureIn = formatMoisture(s.moistureIn);
    v.dischargeTemp = formatTemperature(s.dischargeTempF, metric);
    v.meterRoll = formatPercent(s.meterRollPercent);
    // The unit is added only when there is a figure to show, so the placeholder never has "bu/h"
    // or "bu" behind it.
    v.bushelsPerHour = s.bushelsPerHour ? formatWhole(s.bushelsPerHour) + " bu/h" : std::string(kNoValue);
    v.totalBushels = s.totalBushels ? formatWhole(s.totalBushels) + " bu" : std::string(kNoValue);
    for (const Plenum& p : s.plenums) {
        v.plenums.push_back(PlenumView {"Plenum " + std::to_string(p.number), formatTemperature(p.tempF, metric),
                                        formatTemperature(p.setpointF, metric),
                                        p.burner.empty() ? std::string(kNoValue) : p.burner});
    }
    // The node name sent with the warning comes before the catalogue's. The help lines passed in
    // are used only while the state holds a warning and are dropped otherwise.
    if (s.warning) {
        v.warningNode = s.warning->node.empty() ? std::string(warnings::nodeName(s.warning->nodeId)) : s.warning->node;
        v.warningHelp = std::move(warningHelp);
    }
    return v;
}

ChartRowView chartRowView(const GraphRecord& r, bool metric)
{
    // These values are matched to ChartRowView's fields by position. All of them are strings, so
    // reordering the struct without this list would swap columns and still compile.
    return ChartRowView {isoTime(r.time),
                         temperatureNumber(r.grainTempF, metric),
                         moistureNumber(r.moistureIn),
                         moistureNumber(r.moistureOut),
                         temperatureNumber(r.tempOutF, metric),
                         percentNumber(r.meterRollSpeed)};
}

HistoryRowView historyRowView(const HistoryRecord& r)
{
    return HistoryRowView {std::to_string(r.seq), isoTime(r.time), r.warning.code, r.warning.node, r.warning.text};
}

QJsonObject toJson(const CardView& c)
{
    QJsonObject o;
    o["id"] = q(c.id);
    o["online"] = q(c.online);
    o["link_lost"] = c.linkLost;
    o["quiet"] = c.quiet;
    o["attention"] = c.attention;
    o["status"] = q(c.status);
    o["color"] = q(c.color);
    o["dark_color"] = c.darkColor;
    o["moisture_out"] = q(c.moistureOut);
    o["moisture_setpoint"] = q(c.moistureSetpoint);
    o["grain_temp"] = q(c.grainTemp);
    o["warning"] = q(c.warning);
    o["time"] = q(c.time);
    return o;
}

QJsonObject toJson(const DryerView& d)
{
    // The card's keys and the dryer's share one flat object, so a key added here must not repeat
    // one of the card's, or it would replace it.
    QJsonObject o = toJson(d.card);
    o["moisture_in"] = q(d.moistureIn);
    o["discharge_temp"] = q(d.dischargeTemp);
    o["meter_roll"] = q(d.meterRoll);
    o["bushels_per_hour"] = q(d.bushelsPerHour);
    o["total_bushels"] = q(d.totalBushels);
    o["units"] = q(d.units);
    QJsonArray plenums;
    for (const PlenumView& p : d.plenums)
        plenums.append(QJsonObject {{"name", q(p.name)}, {"temp", q(p.temp)}, {"setpoint", q(p.setpoint)},
                                    {"burner", q(p.burner)}});
    // Both arrays are set even when empty, so a reader finds the key either way.
    o["plenums"] = plenums;
    o["warning_node"] = q(d.warningNode);
    QJsonArray help;
    for (const std::string& line : d.warningHelp) help.append(q(line));
    o["warning_help"] = help;
    return o;
}

QJsonObject toJson(const ChartRowView& r)
{
    return QJsonObject {{"time", q(r.time)},         {"grain_temp", q(r.grainTemp)}, {"moisture_in", q(r.moistureIn)},
                        {"moisture_out", q(r.moistureOut)}, {"temp_out", q(r.tempOut)},     {"meter_roll", q(r.meterRoll)}};
}

QJsonObject toJson(const HistoryRowView& r)
{
    return QJsonObject {{"seq", q(r.seq)},   {"time", q(r.time)}, {"code", q(r.code)},
                        {"node", q(r.node)}, {"text", q(r.text)}};
}

QJsonArray graphPoint(const GraphRecord& r, bool metric)
{
    // Readers go by position: counting from 0, grain temperature is element 5, while chartRowView
    // has it right after the time. The time becomes a double, which holds whole seconds exactly up
    // to 2^53.
    return QJsonArray {static_cast<double>(r.time),
                       r.moistureIn,
                       shownTemperature(r.tempInF, metric),
                       r.moistureOut,
                       shownTemperature(r.tempOutF, metric),
                       shownTemperature(r.grainTempF, metric),
                       r.meterRollSpeed};
}

}  // namespace pelarin::web
