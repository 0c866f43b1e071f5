#pragma once
// The downloads: history.csv and graph.csv. RFC 4180 (CRLF, quotes doubled),
// a header row, ISO times; text cells that a spreadsheet would take for a
// formula get a leading apostrophe.

#include "web/telemetry_message.h"

#include <string>
#include <string_view>
#include <vector>

namespace pelarin::web {

// One text cell, quoted where needed and made safe for spreadsheets.
std::string csvText(std::string_view text);
// A number in its shortest exact form ("187", "15.2").
std::string csvNumber(double value);

std::string historyCsvHeader();
std::string historyCsvRow(const HistoryRecord& record);
std::string graphCsvHeader();
std::string graphCsvRow(const GraphRecord& record);

}  // namespace pelarin::web
