#pragma once
// The shutdown history: every shutdown warning with its local date and time,
// in an SQLite file at \Hard Disk\ShutdownHistoryDB that each operation opens
// and closes again. The program reaches it through one ShutdownRecorder,
// whose worker runs every operation in turn; operations of all
// ShutdownHistory objects also take turns among themselves.

#include "platform/ce_paths.h"
#include "platform/local_time.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::warnings {

inline constexpr std::string_view kHistoryStorePath = "\\Hard Disk\\ShutdownHistoryDB";
inline constexpr std::string_view kHistoryExportPath = "\\Hard Disk2\\DryerShutdownHistory.txt";
inline constexpr std::string_view kHistoryDatePicture = "MMM dd',' yyy";
inline constexpr std::string_view kHistoryTimePicture = "h':'mm tt";
inline constexpr std::size_t kExportFieldMaxBytes = 500;

// Each ascending on all three keys, case-sensitive.
enum class SortOrder {
    ByWarning = 0,   // text, node name, time
    ByNodeName = 1,  // node name, text, time
    ByTime = 2,      // time, text, node name
};

struct HistoryRecord {
    std::int64_t seq = 0;  // the store's own record number: grows with every record, never used twice
    std::string text;      // the catalogue text when recorded
    std::string nodeName;
    std::chrono::local_seconds recorded {};  // the panel's local time
    std::string date;      // kHistoryDatePicture
    std::string time;      // kHistoryTimePicture
};

enum class StoreFailure {
    None,
    StoreNotOpened,     // the file cannot be opened or created
    DatabaseNotOpened,  // the file opened, but the history in it cannot be used
    NotCleared,         // the file could not be deleted
    UsbNotPresent,
    ExportFileNotCreated,
    ExportNotWritten,
};

struct StoreResult {
    StoreFailure failure = StoreFailure::None;
    long code = 0;        // the system or database error code
    std::string message;  // the message-box text for the failure; empty where the panel shows none (USB absent)
    // A store file that was not a readable history was kept under this name
    // and a new, empty store started.
    std::optional<std::filesystem::path> setAsideAs;

    bool ok() const { return failure == StoreFailure::None; }
};

struct RecordList {
    std::vector<HistoryRecord> records;
    StoreResult result;
};

struct SequenceNumber {
    std::int64_t seq = 0;  // the last record number given out (0: none yet)
    StoreResult result;
};

struct RecordCount {
    std::uint64_t count = 0;
    StoreResult result;
};

class ShutdownHistory {
public:
    ShutdownHistory(platform::CePaths paths, platform::Clock clock);

    const platform::Clock& clock() const { return clock_; }
    // The USB drive is there (no store access).
    bool usbPresent() const { return paths_.usbPresent(); }

    // Creates the store when it is missing.
    StoreResult ensureHistoryDatabase() const;

    // Appends the warning's catalogue text and node name with the time
    // given, or the clock's time, under the next record number. `stored`,
    // when given, receives the record as written.
    StoreResult recordShutdown(int nodeId, int warningId) const;
    StoreResult recordShutdown(int nodeId, int warningId, const platform::LocalTime& at,
                               HistoryRecord* stored = nullptr) const;

    // Up to `limit` records numbered above `seq`, in the order recorded.
    RecordList readRecordsAfter(std::int64_t seq, std::size_t limit) const;
    // The last record number given out, also when its record was cleared.
    SequenceNumber lastSequence() const;

    // Every record in database order (ascending by `order`).
    RecordList readRecords(SortOrder order) const;

    RecordCount recordCount() const;

    // Empties the store in one transaction: a clear either happens whole or
    // leaves every record, and the file stays where it is.
    StoreResult clearHistory() const;

    // Writes every record, oldest first, to the USB export file:
    // text;node;date;time; and a line feed, in the panel's code page. The
    // lines go to a temporary file beside it that replaces the file only once
    // it is complete, so a failed export leaves an earlier one whole.
    StoreResult exportToUsb() const;

private:
    std::optional<std::filesystem::path> storeFile() const;

    platform::CePaths paths_;
    platform::Clock clock_;
};

// What is stored for a warning: its catalogue text, or for a pair the
// catalogue lacks, its four-digit code, so the history still tells it.
std::string recordedText(int nodeId, int warningId);

}  // namespace pelarin::warnings
