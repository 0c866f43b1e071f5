/*
 * Builds the two downloads line by line. Each header function must name its columns in the order
 * in which the matching row function joins them. Only text cells go through csvText(); numbers
 * need no quotes, as std::to_chars writes a point, not a comma, whatever the locale.
 */
#include "web/csv.h"

#include <charconv>

namespace pelarin::web {

std::string csvText(std::string_view text)
{
    std::string cell;
    // = + - @ start a formula; tab and CR do in some spreadsheets too.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) cell += '\'';
    // The apostrophe goes in before the test for quoting, so the quotes end up around it: =1,2
    // becomes "'=1,2".
    cell += text;
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csvNumber(double value)
{
    // The shortest form that reads back as the same number: what was published.
    char buffer[64];
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
    // the error code is not read.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string historyCsvHeader() { return "seq,time,node_id,warning_id,code,node,text\r\n"; }

std::string historyCsvRow(const HistoryRecord& r)
{
    return std::to_string(r.seq) + ',' + isoTime(r.time) + ',' + std::to_string(r.warning.nodeId) + ',' +
           std::to_string(r.warning.warningId) + ',' + csvText(r.warning.code) + ',' + csvText(r.warning.node) + ',' +
           csvText(r.warning.text) + "\r\n";
}

std::string graphCsvHeader()
{
    return "time,moisture_in,moisture_out,grain_temp_f,temp_in_f,temp_out_f,meter_roll_speed\r\n";
}

std::string graphCsvRow(const GraphRecord& r)
{
    return isoTime(r.time) + ',' + csvNumber(r.moistureIn) + ',' + csvNumber(r.moistureOut) + ',' +
           csvNumber(r.grainTempF) + ',' + csvNumber(r.tempInF) + ',' + csvNumber(r.tempOutF) + ',' +
           csvNumber(r.meterRollSpeed) + "\r\n";
}

}  // namespace pelarin::web
