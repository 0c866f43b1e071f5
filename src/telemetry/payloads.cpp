/*
 * Turns a shadow snapshot, a warning, a history record or a graph record into the JSON text of the
 * message that reports it. The state takes two steps: makeStateView() gathers plain values that
 * can be compared with the previous ones, and stateJson() writes them out later with the time of
 * sending. The other builders go from record to text in one step. Clock times pass through
 * isoUtc(), and times in the panel's local time go through fromLocal() first. The functions keep
 * no state between calls.
 */
#include "telemetry/payloads.h"

#include "link/field_table.h"
#include "status/logic/dryer_picture.h"
#include "status/logic/plenum_panel.h"
#include "status/logic/status_line.h"
#include "telemetry/json_writer.h"
#include "warnings/warning_catalogue.h"

#include <cstdio>
#include <ctime>

namespace pelarin::telemetry {

namespace {

using link::FieldId;

// Strips leading spaces but no other white space. Text made of spaces alone becomes empty; without
// the npos test substr() would throw for it.
std::string trimmedStart(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Two upper-case hexadecimal digits for each number: node 14 with warning 5 gives "0E05". The
// masks hold each part to two digits whatever the int contains, so the text and its terminator fit
// the buffer.
std::string codeText(int nodeId, int warningId)
{
    char code[8];
    std::snprintf(code, sizeof code, "%02X%02X", static_cast<unsigned>(nodeId & 0xFF), static_cast<unsigned>(warningId & 0xFF));
    return code;
}

// Writes members into an object the caller has already begun and will end, so a warning looks the
// same inside the state message and in a message of its own.
void warningMembers(JsonWriter& w, const WarningView& warning)
{
    w.key("node_id").value(warning.nodeId);
    w.key("warning_id").value(warning.warningId);
    w.key("code").value(warning.code);
    w.key("node").value(warning.node);
    w.key("text").value(warning.text);
}

}  // namespace

WarningView warningView(int nodeId, int warningId)
{
    return {nodeId, warningId, codeText(nodeId, warningId), std::string(warnings::nodeName(nodeId)),
            std::string(warnings::warningText({nodeId, warningId}))};
}

std::optional<WarningView> activeWarning(const link::ShadowSnapshot& shadow)
{
    const auto node = static_cast<int>(link::readField(shadow, FieldId::ShutdownNodeId));
    const auto warning = static_cast<int>(link::readField(shadow, FieldId::ShutdownWarningId));
    // Both numbers must be 0 for "no warning". Node 0 with warning 5 is still an active warning,
    // with the code "0005".
    if (node == 0 && warning == 0) return std::nullopt;
    return warningView(node, warning);
}

StateView makeStateView(const link::ShadowSnapshot& shadow, bool metric, bool linkLost)
{
    StateView v;
    // A lost link changes just this flag. The values below still come from the snapshot, so a
    // reader has to look at the flag to know whether they are current.
    v.linkOk = !linkLost;
    v.metric = metric;
    const status::StatusLineMessage message = status::chooseStatusLine(status::readStatusLineInputs(shadow, metric));
    v.statusText = message.text;
    v.statusColour = message.colour;

    const status::PictureInputs picture = status::readPictureInputs(shadow, metric);
    v.moistureInTenths = picture.moistureIn;
    v.moistureOutTenths = picture.moistureOut;
    v.moistureSetpointTenths = picture.moistureSetpoint;
    v.grainTempF = status::shownGrainTemp(picture);
    v.dischargeTempTenthsF = picture.moistureOutTemp;
    v.meterRollPercent = picture.meterRollSpeedPercent;
    v.bushelsPerHour = picture.bushelsPerHour;
    // The fraction is dropped: 7199 gives 1 and 7200 gives 2. The view therefore stays equal, and
    // causes no new state message, until the whole number moves.
    v.totalBushels = picture.totalBushels / 3600;

    const status::PlenumInputs plenums = status::readPlenumInputs(shadow, metric);
    const status::PlenumLayout layout = status::choosePlenumLayout(plenums.numFanHeaters, plenums.dryerTypeFlags);
    // Plenums are numbered from 1 in the messages and in burnerStateText(), but stored from 0, so
    // plenum 1 is read from index 0. The number of entries made here also decides when the
    // discovery messages are published again.
    for (int n = 1; n <= status::plenumCount(layout); ++n) {
        const status::PlenumValues& p = plenums.plenums[static_cast<std::size_t>(n - 1)];
        v.plenums.push_back({n, p.temperature, p.setpoint, trimmedStart(status::burnerStateText(plenums, n, layout).text)});
    }
    v.warning = activeWarning(shadow);
    return v;
}

// A COLORREF holds red in its lowest byte and blue in its third, the reverse of HTML order.
// 0x00FF8000 therefore becomes "#0080ff". The seven characters and the terminator fill the buffer
// exactly.
std::string htmlColour(std::uint32_t colorref)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colorref & 0xFFu, (colorref >> 8) & 0xFFu, (colorref >> 16) & 0xFFu);
    return text;
}

std::string isoUtc(std::chrono::system_clock::time_point t)
{
    // floor() goes to the earlier second on both sides of 1970, where a plain cast would round
    // towards zero: 04.9 s is written as 04.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Unlike platform::fromLocalTime, a time the zone skips is moved, not refused:
// a record the dryer's clock stamped so is still published.
std::chrono::system_clock::time_point fromLocal(const platform::LocalTime& local)
{
    std::tm tm {};
    // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // A negative value makes mktime() work out from the time zone whether summer time applies.
    // With 0, a summer time would be read as standard time and come out shifted.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Members named in tenths in the view go through tenths(), the others are written as they are.
// `now` is the time of sending, not of the snapshot, so a repeated state carries a new time
// although its values are the same.
std::string stateJson(const std::string& dryerId, const StateView& v, std::chrono::system_clock::time_point now)
{
    JsonWriter w;
    w.beginObject();
    w.key("dryer").value(dryerId);
    w.key("time").value(isoUtc(now));
    w.key("link").value(v.linkOk ? "ok" : "lost");
    w.key("status").beginObject().key("text").value(v.statusText).key("color").value(htmlColour(v.statusColour)).endObject();
    w.key("moisture_in").tenths(v.moistureInTenths);
    w.key("moisture_out").tenths(v.moistureOutTenths);
    w.key("moisture_setpoint").tenths(v.moistureSetpointTenths);
    w.key("grain_temp_f").value(v.grainTempF);
    w.key("discharge_temp_f").tenths(v.dischargeTempTenthsF);
    w.key("plenums").beginArray();
    for (const PlenumView& p : v.plenums) {
        w.beginObject();
        w.key("plenum").value(p.plenum);
        w.key("temp_f").value(p.tempF);
        w.key("setpoint_f").value(p.setpointF);
        w.key("burner").value(p.burner);
        w.endObject();
    }
    w.endArray();
    w.key("meter_roll_percent").value(v.meterRollPercent);
    w.key("bushels_per_hour").value(v.bushelsPerHour);
    w.key("total_bushels").value(v.totalBushels);
    // The key is written before the choice, so the member is present in every state message: an
    // object while a warning is active, otherwise null.
    w.key("warning");
    if (v.warning) {
        w.beginObject();
        warningMembers(w, *v.warning);
        w.endObject();
    } else {
        w.null();
    }
    w.key("units").value(v.metric ? "C" : "F");
    w.endObject();
    return w.take();
}

// The caller passes the time in, so that a "cleared" and a "raised" caused by the same change can
// carry the same one.
std::string warningJson(const WarningView& warning, WarningEvent event, std::chrono::system_clock::time_point at)
{
    JsonWriter w;
    w.beginObject();
    w.key("time").value(isoUtc(at));
    w.key("event").value(event == WarningEvent::Raised ? "raised" : "cleared");
    warningMembers(w, warning);
    w.endObject();
    return w.take();
}

std::string historyJson(const warnings::HistoryRecord& record)
{
    // The store keeps the text; the pair is read back from its code, as the
    // history screen does.
    const warnings::WarningCode code = warnings::codeFromText(record.text);
    // The count of local seconds is put into a system_clock value merely to be split up; it is not
    // a true instant. The zone is applied once, in fromLocal(). A record of 08:00 in a zone six
    // hours behind UTC is split as 08:00 and published as 14:00Z. Passing `local` straight to
    // isoUtc() would publish 08:00Z.
    const auto local = std::chrono::system_clock::time_point(record.recorded.time_since_epoch());
    const std::time_t t = std::chrono::system_clock::to_time_t(local);
    std::tm parts {};
    gmtime_r(&t, &parts);  // local seconds read back as the parts of the local time
    const platform::LocalTime at {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_wday,
                                  parts.tm_hour, parts.tm_min, parts.tm_sec};
    JsonWriter w;
    w.beginObject();
    w.key("seq").value(record.seq);
    w.key("time").value(isoUtc(fromLocal(at)));
    w.key("node_id").value(code.nodeId);
    w.key("warning_id").value(code.warningId);
    // Built again from the two numbers, so the code has the same form here as in the state and
    // warning messages.
    w.key("code").value(codeText(code.nodeId, code.warningId));
    w.key("node").value(record.nodeName);
    w.key("text").value(record.text);
    w.endObject();
    return w.take();
}

std::string graphJson(const logging::TrendRecord& r, const platform::LocalTime& at)
{
    // Temperatures can be below zero, so their words are read as signed 16-bit values: 0xFFF6 is
    // -10, not 65526. The moistures and the meter roll speed are taken unsigned.
    auto signedWord = [&](std::size_t offset) { return static_cast<std::int16_t>(r.word(offset)); };
    JsonWriter w;
    w.beginObject();
    w.key("time").value(isoUtc(fromLocal(at)));
    // The words are not stored in the order they are written here, so each offset has to stay with
    // its key.
    w.key("moisture_in").tenths(r.word(4));
    w.key("moisture_out").tenths(r.word(8));
    w.key("grain_temp_f").value(signedWord(0));
    w.key("temp_in_f").tenths(signedWord(2));
    w.key("temp_out_f").tenths(signedWord(6));
    w.key("meter_roll_speed").value(r.word(10));
    w.endObject();
    return w.take();
}

}  // namespace pelarin::telemetry
