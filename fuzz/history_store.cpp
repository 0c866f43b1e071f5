// The shutdown history opened on any file. The store reads what it can; a
// file that is not a readable database is set aside whole, under a name that
// the result gives, and a new store starts; nothing is ever emptied without
// being set aside. Once a read has worked, a recorded shutdown adds exactly
// one record, and the export writes one line per record.
//
// Input: a flags byte (sort order, what to run), node id and warning number
// of the record, then the bytes of the store file.

#include "fuzz_support.h"
#include "platform/ce_paths.h"
#include "platform/local_time.h"
#include "warnings/code_page.h"
#include "warnings/shutdown_history.h"

#include <algorithm>
#include <optional>
#include <string>

using namespace pelarin::warnings;
using pelarin::fuzz::Reader;
namespace fs = std::filesystem;

namespace {

// A store that was set aside keeps every byte the file had.
void checkSetAside(const StoreResult& result, const std::vector<std::uint8_t>& original, const fs::path& store)
{
    if (!result.setAsideAs) return;
    FUZZ_CHECK(result.setAsideAs->parent_path() == store.parent_path());
    FUZZ_CHECK(pelarin::fuzz::readFile(*result.setAsideAs) == original);
    FUZZ_CHECK(fs::exists(store));
}

std::size_t lines(const std::vector<std::uint8_t>& bytes) { return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const std::uint8_t flags = in.u8();
    const auto order = static_cast<SortOrder>(flags % 3);
    const bool record = (flags & 0x04) != 0;
    const bool exportIt = (flags & 0x08) != 0;
    const int node = in.u8() % 17;
    const int warning = in.u8() % 32;
    const auto raw = in.rest();
    const std::vector<std::uint8_t> original(raw.begin(), raw.end());

    static const fs::path disk = pelarin::fuzz::scratchDir() / "disk";
    static const fs::path usb = pelarin::fuzz::scratchDir() / "usb";
    pelarin::fuzz::resetDir(disk);
    pelarin::fuzz::resetDir(usb);
    const fs::path store = disk / "ShutdownHistoryDB";
    pelarin::fuzz::writeFile(store, raw);

    const pelarin::platform::LocalTime now {2025, 3, 21, 5, 14, 5, 9};
    const ShutdownHistory history(pelarin::platform::CePaths(disk, usb), [now] { return now; });

    const RecordCount counted = history.recordCount();
    checkSetAside(counted.result, original, store);
    const bool readable = counted.result.ok();

    const RecordList list = history.readRecords(order);
    checkSetAside(list.result, original, store);
    if (readable && list.result.ok() && !list.result.setAsideAs && !counted.result.setAsideAs) {
        FUZZ_CHECK(list.records.size() == counted.count);  // every record is listed
    }
    for (const HistoryRecord& r : list.records) {
        FUZZ_CHECK(!r.date.empty() && !r.time.empty());
    }

    if (record) {
        const StoreResult written = history.recordShutdown(node, warning);
        const RecordCount afterCount = history.recordCount();
        // A store that could be read takes the record: one more than before,
        // or one in a new store when the old one was set aside.
        if (readable && list.result.ok() && written.ok() && afterCount.result.ok()) {
            const std::size_t before = counted.result.setAsideAs || list.result.setAsideAs ? 0 : counted.count;
            FUZZ_CHECK(afterCount.count == (written.setAsideAs ? 1 : before + 1));
        }
        if (!counted.result.setAsideAs && !list.result.setAsideAs) checkSetAside(written, original, store);
    }

    if (exportIt) {
        const StoreResult exported = history.exportToUsb();
        const RecordList all = history.readRecords(SortOrder::ByTime);
        if (exported.ok() && all.result.ok() && !exported.setAsideAs) {
            // A line per record (a line feed inside a stored text shows as such).
            std::size_t expected = 0;
            for (const HistoryRecord& r : all.records) {
                const std::string fields = toCodePage(r.text, kExportFieldMaxBytes) + toCodePage(r.nodeName, kExportFieldMaxBytes);
                expected += 1 + static_cast<std::size_t>(std::count(fields.begin(), fields.end(), '\n'));
            }
            FUZZ_CHECK(lines(pelarin::fuzz::readFile(usb / "DryerShutdownHistory.txt")) == expected);
        }
    }
    return 0;
}
