/*
 * Turns one topic and payload into a typed TelemetryMessage or a reason for refusing it, and
 * writes the same records back as JSON. parseMessage has parseTopic choose the kind, then passes
 * the JSON object to the reader for that kind. The readers fetch fields through small helpers that
 * throw Refused at the first bad one; parseMessage catches it, so message is set only once a
 * reader has returned a whole record. The writers use the readers' keys, so a key changed on one
 * side has to change on the other.
 */
#include "web/telemetry_message.h"

#include "mqtt/dryer_id.h"
#include "mqtt/topics.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace pelarin::web {

namespace {

// The text limits count UTF-16 units, as text() compares them with QString::size(). 40 times é
// passes kMaxNode yet gives 80 bytes.
constexpr qsizetype kMaxStatusText = 120;
constexpr qsizetype kMaxCode = 16;
constexpr qsizetype kMaxNode = 40;
constexpr qsizetype kMaxWarningText = 200;
constexpr qsizetype kMaxBurner = 60;
constexpr qsizetype kMaxPlenums = 8;
// Far beyond any reading of a dryer; keeps every figure printable.
constexpr double kMaxMagnitude = 1e9;

// A failed check: the message is refused with this reason.
struct Refused {
    std::string why;
};

std::string keyName(const char* key) { return std::string("\"") + key + "\""; }

bool hasControlCharacters(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
    return false;
}

// A missing key and an explicit null count the same: refused when required, an empty string
// otherwise. An empty string that is present passes even when required, so a caller that needs
// content checks the value itself, as warningEvent does.
std::string text(const QJsonObject& o, const char* key, qsizetype maxLength, bool required = true)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        if (required) throw Refused {keyName(key) + " missing"};
        return {};
    }
    if (!v.isString()) throw Refused {keyName(key) + " is not a string"};
    const QString s = v.toString();
    if (s.size() > maxLength) throw Refused {keyName(key) + " too long"};
    if (hasControlCharacters(s)) throw Refused {keyName(key) + " holds control characters"};
    return s.toStdString();
}

// nullopt stands for a missing key or null only. A value of another type, such as the string
// "15.2", refuses the whole message.
std::optional<double> optionalNumber(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isDouble()) throw Refused {keyName(key) + " is not a number"};
    const double d = v.toDouble();
    // NaN compares false with everything, so the magnitude test alone would let it through;
    // isfinite has to stand beside it.
    if (!std::isfinite(d) || std::fabs(d) > kMaxMagnitude) throw Refused {keyName(key) + " out of range"};
    return d;
}

double number(const QJsonObject& o, const char* key)
{
    const auto d = optionalNumber(o, key);
    if (!d) throw Refused {keyName(key) + " missing"};
    return *d;
}

// Accepts a double only when it equals its own floor: 3.0 gives 3, 3.5 is refused. Both bounds are
// inclusive and are tested before the cast, because casting a double that does not fit the integer
// type is undefined.
std::int64_t integer(const QJsonObject& o, const char* key, std::int64_t low, std::int64_t high)
{
    const double d = number(o, key);
    if (d != std::floor(d) || d < static_cast<double>(low) || d > static_cast<double>(high))
        throw Refused {keyName(key) + " is not a whole number in range"};
    return static_cast<std::int64_t>(d);
}

// text() limits type and length, then parseIsoTime checks the form and the calendar. The longest
// form it accepts has 30 characters, with nine decimals, so 40 is enough.
UnixTime timeField(const QJsonObject& o, const char* key)
{
    const std::string s = text(o, key, 40);
    const auto t = parseIsoTime(s);
    if (!t) throw Refused {keyName(key) + " is not an ISO 8601 UTC time"};
    return *t;
}

// Both ids are required; the three texts may be absent and are then empty. state() calls this on
// the nested warning object, warningEvent and historyRecord on the message itself, where the keys
// lie beside time.
WarningInfo warningInfo(const QJsonObject& o)
{
    WarningInfo w;
    w.nodeId = static_cast<int>(integer(o, "node_id", 0, 255));
    w.warningId = static_cast<int>(integer(o, "warning_id", 0, 255));
    w.code = text(o, "code", kMaxCode, false);
    w.node = text(o, "node", kMaxNode, false);
    w.text = text(o, "text", kMaxWarningText, false);
    return w;
}

bool isColour(const std::string& s)
{
    if (s.size() != 7 || s[0] != '#') return false;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Of the top-level fields only time is required. The others may be missing or null, but one that
// is present and wrong refuses the whole state.
DryerState state(const QJsonObject& o, const std::string& dryer)
{
    DryerState s;
    // The topic decides which dryer this is. The payload may repeat the id but not contradict it,
    // or the state would be ambiguous.
    const std::string named = text(o, "dryer", 64, false);
    if (!named.empty() && named != dryer) throw Refused {"\"dryer\" differs from the topic's dryer id"};
    s.time = timeField(o, "time");
    const std::string link = text(o, "link", 8, false);
    if (!link.empty() && link != "ok" && link != "lost") throw Refused {"\"link\" is neither ok nor lost"};
    s.linkLost = link == "lost";

    const QJsonValue status = o.value(QLatin1String("status"));
    if (status.isObject()) {
        const QJsonObject so = status.toObject();
        s.statusText = text(so, "text", kMaxStatusText, false);
        s.statusColor = text(so, "color", 7, false);
        // text() caps the length at 7 and isColour demands exactly 7, so "#fff" is refused while
        // an empty colour passes as none.
        if (!s.statusColor.empty() && !isColour(s.statusColor)) throw Refused {"\"color\" is not #rrggbb"};
    } else if (!status.isUndefined() && !status.isNull()) {
        throw Refused {"\"status\" is not an object"};
    }

    s.moistureIn = optionalNumber(o, "moisture_in");
    s.moistureOut = optionalNumber(o, "moisture_out");
    s.moistureSetpoint = optionalNumber(o, "moisture_setpoint");
    s.grainTempF = optionalNumber(o, "grain_temp_f");
    s.dischargeTempF = optionalNumber(o, "discharge_temp_f");
    s.meterRollPercent = optionalNumber(o, "meter_roll_percent");
    s.bushelsPerHour = optionalNumber(o, "bushels_per_hour");
    s.totalBushels = optionalNumber(o, "total_bushels");

    const QJsonValue plenums = o.value(QLatin1String("plenums"));
    if (plenums.isArray()) {
        const QJsonArray a = plenums.toArray();
        if (a.size() > kMaxPlenums) throw Refused {"too many plenums"};
        for (const QJsonValue& pv : a) {
            if (!pv.isObject()) throw Refused {"a plenum is not an object"};
            const QJsonObject po = pv.toObject();
            Plenum p;
            p.number = static_cast<int>(integer(po, "plenum", 1, kMaxPlenums));
            p.tempF = optionalNumber(po, "temp_f");
            p.setpointF = optionalNumber(po, "setpoint_f");
            p.burner = text(po, "burner", kMaxBurner, false);
            s.plenums.push_back(std::move(p));
        }
    } else if (!plenums.isUndefined() && !plenums.isNull()) {
        throw Refused {"\"plenums\" is not an array"};
    }

    const QJsonValue warning = o.value(QLatin1String("warning"));
    if (warning.isObject()) s.warning = warningInfo(warning.toObject());
    else if (!warning.isUndefined() && !warning.isNull()) throw Refused {"\"warning\" is neither null nor an object"};

    // The unit only sets the metric flag. Temperatures are stored as sent in the Fahrenheit
    // fields; nothing is converted here.
    const std::string units = text(o, "units", 1, false);
    if (!units.empty() && units != "F" && units != "C") throw Refused {"\"units\" is neither F nor C"};
    s.metric = units == "C";
    return s;
}

WarningEvent warningEvent(const QJsonObject& o)
{
    WarningEvent e;
    e.time = timeField(o, "time");
    const std::string event = text(o, "event", 8);
    if (event != "raised" && event != "cleared") throw Refused {"\"event\" is neither raised nor cleared"};
    e.raised = event == "raised";
    e.warning = warningInfo(o);
    return e;
}

HistoryRecord historyRecord(const QJsonObject& o)
{
    HistoryRecord h;
    // Whole numbers up to 2^53 survive a JSON double exactly.
    h.seq = integer(o, "seq", 0, std::int64_t {1} << 53);
    h.time = timeField(o, "time");
    h.warning = warningInfo(o);
    return h;
}

// Each field is required, unlike in state(): GraphRecord holds plain doubles, so a missing figure
// would look like a real 0.
GraphRecord graphRecord(const QJsonObject& o)
{
    GraphRecord g;
    g.time = timeField(o, "time");
    g.moistureIn = number(o, "moisture_in");
    g.moistureOut = number(o, "moisture_out");
    g.grainTempF = number(o, "grain_temp_f");
    g.tempInF = number(o, "temp_in_f");
    g.tempOutF = number(o, "temp_out_f");
    g.meterRollSpeed = number(o, "meter_roll_speed");
    return g;
}

// Reads count decimal digits starting at offset at. It clears ok on failure and never sets it, so
// parseIsoTime can make six calls and test the flag once. The 0 returned on failure carries no
// meaning.
int digits(std::string_view s, std::size_t at, std::size_t count, bool* ok)
{
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(int y, int m, int d)
{
    // Years are counted from 1 March, so January and February belong to the year before and the
    // leap day comes last.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    // March becomes month 0 and February month 11; the division gives the days before that month.
    // For 1 January, month 10 gives 1532 / 5 = 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the days in 400 years. For 1970-01-01 era is 4 and doe 135080, and 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + doe - 719468;
}

int daysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

// error must point to a string; ignored may be null. An unread leaf under a valid id fills error
// and also sets ignored, so the flag, not the text, tells it from a malformed topic.
std::optional<TopicRef> parseTopic(std::string_view topic, std::string* error, bool* ignored)
{
    if (ignored) *ignored = false;
    const mqtt::DryerTopic split = mqtt::splitDryerTopic(topic);
    if (split.dryerId.empty()) {
        *error = "not pelarin/<dryer id>/...: the id is 1-32 characters of a-z, 0-9, -";
        return std::nullopt;
    }
    TopicRef ref {split.dryerId, TopicKind::State};
    if (split.leaf == mqtt::kAvailabilityTopic) ref.kind = TopicKind::Availability;
    else if (split.leaf == mqtt::kStateTopic) ref.kind = TopicKind::State;
    else if (split.leaf == mqtt::kWarningTopic) ref.kind = TopicKind::Warning;
    else if (split.leaf == mqtt::kHistoryTopic) ref.kind = TopicKind::History;
    else if (split.leaf == mqtt::kGraphLogTopic) ref.kind = TopicKind::Graph;
    else {
        if (ignored) *ignored = true;
        *error = "a topic this program does not read";
        return std::nullopt;
    }
    return ref;
}

ParseResult parseMessage(std::string_view topic, std::string_view payload)
{
    ParseResult result;
    const auto ref = parseTopic(topic, &result.error, &result.ignored);
    if (!ref) return result;
    if (payload.size() > kMaxPayloadBytes) {
        result.error = "payload larger than " + std::to_string(kMaxPayloadBytes) + " bytes";
        return result;
    }
    // Availability is a bare word, not JSON, so it has to be settled before the parser, which
    // would refuse it.
    if (ref->kind == TopicKind::Availability) {
        if (payload != mqtt::kOnline && payload != mqtt::kOffline) {
            result.error = "availability is neither online nor offline";
            return result;
        }
        result.message = TelemetryMessage {ref->dryer, Availability {payload == mqtt::kOnline}};
        return result;
    }

    QJsonParseError parseError {};
    // fromRawData does not copy: the QByteArray points into payload, which has to stay alive while
    // this parses.
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(payload.data(), static_cast<qsizetype>(payload.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        result.error = "payload is not a JSON object";
        return result;
    }
    const QJsonObject o = doc.object();
    try {
        switch (ref->kind) {
        case TopicKind::State: result.message = TelemetryMessage {ref->dryer, state(o, ref->dryer)}; break;
        case TopicKind::Warning: result.message = TelemetryMessage {ref->dryer, warningEvent(o)}; break;
        case TopicKind::History: result.message = TelemetryMessage {ref->dryer, historyRecord(o)}; break;
        case TopicKind::Graph: result.message = TelemetryMessage {ref->dryer, graphRecord(o)}; break;
        case TopicKind::Availability: break;
        }
    } catch (const Refused& refused) {
        result.error = refused.why;
    }
    return result;
}

namespace {

// An absent value is written as null, not left out, and optionalNumber reads null back as nullopt.
QJsonValue optionalJson(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

// Adds the five warning keys to its own copy of o. With the default, stateToJson gets a separate
// object to nest; the event and history writers pass one that already holds their time, so the
// keys lie flat beside it.
QJsonObject warningJson(const WarningInfo& w, QJsonObject o = {})
{
    o["node_id"] = w.nodeId;
    o["warning_id"] = w.warningId;
    o["code"] = QString::fromStdString(w.code);
    o["node"] = QString::fromStdString(w.node);
    o["text"] = QString::fromStdString(w.text);
    return o;
}

std::string compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

}  // namespace

std::string stateToJson(const std::string& dryer, const DryerState& s)
{
    QJsonObject o;
    o["dryer"] = QString::fromStdString(dryer);
    o["time"] = QString::fromStdString(isoTime(s.time));
    o["link"] = s.linkLost ? "lost" : "ok";
    QJsonObject status;
    status["text"] = QString::fromStdString(s.statusText);
    status["color"] = QString::fromStdString(s.statusColor);
    o["status"] = status;
    o["moisture_in"] = optionalJson(s.moistureIn);
    o["moisture_out"] = optionalJson(s.moistureOut);
    o["moisture_setpoint"] = optionalJson(s.moistureSetpoint);
    o["grain_temp_f"] = optionalJson(s.grainTempF);
    o["discharge_temp_f"] = optionalJson(s.dischargeTempF);
    QJsonArray plenums;
    for (const Plenum& p : s.plenums) {
        QJsonObject po;
        po["plenum"] = p.number;
        po["temp_f"] = optionalJson(p.tempF);
        po["setpoint_f"] = optionalJson(p.setpointF);
        po["burner"] = QString::fromStdString(p.burner);
        plenums.append(po);
    }
    o["plenums"] = plenums;
    o["meter_roll_percent"] = optionalJson(s.meterRollPercent);
    o["bushels_per_hour"] = optionalJson(s.bushelsPerHour);
    o["total_bushels"] = optionalJson(s.totalBushels);
    o["warning"] = s.warning ? QJsonValue(warningJson(*s.warning)) : QJsonValue(QJsonValue::Null);
    o["units"] = s.metric ? "C" : "F";
    return compact(o);
}

std::string warningEventToJson(const WarningEvent& e)
{
    QJsonObject o;
    o["time"] = QString::fromStdString(isoTime(e.time));
    o["event"] = e.raised ? "raised" : "cleared";
    return compact(warningJson(e.warning, o));
}

std::string historyToJson(const HistoryRecord& r)
{
    QJsonObject o;
    o["seq"] = static_cast<double>(r.seq);
    o["time"] = QString::fromStdString(isoTime(r.time));
    return compact(warningJson(r.warning, o));
}

std::string graphToJson(const GraphRecord& r)
{
    QJsonObject o;
    o["time"] = QString::fromStdString(isoTime(r.time));
    o["moisture_in"] = r.moistureIn;
    o["moisture_out"] = r.moistureOut;
    o["grain_temp_f"] = r.grainTempF;
    o["temp_in_f"] = r.tempInF;
    o["temp_out_f"] = r.tempOutF;
    o["meter_roll_speed"] = r.meterRollSpeed;
    return compact(o);
}

// Checks the separators at their fixed offsets, then the digits, the tail and the ranges.
// Lower-case t and z pass. An offset such as +01:00 is refused, so the result needs no zone
// correction.
std::optional<UnixTime> parseIsoTime(std::string_view s)
{
    // YYYY-MM-DDTHH:MM:SS[.fff]Z
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') || s[13] != ':' ||
        s[16] != ':')
        return std::nullopt;
    bool ok = true;
    const int year = digits(s, 0, 4, &ok);
    const int month = digits(s, 5, 2, &ok);
    const int day = digits(s, 8, 2, &ok);
    const int hour = digits(s, 11, 2, &ok);
    const int minute = digits(s, 14, 2, &ok);
    const int second = digits(s, 17, 2, &ok);
    if (!ok) return std::nullopt;
    std::size_t i = 19;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == start || i - start > 9) return std::nullopt;
    }
    if (i + 1 != s.size() || (s[i] != 'Z' && s[i] != 'z')) return std::nullopt;
    // month is tested before daysInMonth is called, and || stops at the first hit, so month 0 or
    // 13 never indexes its table. A leap second written as 60 is refused.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    // The day count has 64 bits, so the product does not overflow in 2038. 02:15:04 adds 7200 +
    // 900 + 4 = 8104 seconds.
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

std::string isoTime(UnixTime time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

}  // namespace pelarin::web
