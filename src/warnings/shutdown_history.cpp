#include "warnings/shutdown_history.h"

#include "warnings/code_page.h"
#include "warnings/warning_catalogue.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <mutex>
#include <system_error>
#include <utility>

namespace pelarin::warnings {

namespace fs = std::filesystem;
using platform::LocalTime;

namespace {

// One table; its three indexes are the three sort orders. `recorded` holds the
// panel's local time as seconds since 1970-01-01 00:00 local time.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS ShutdownHistoryDB (
    warning_text TEXT NOT NULL,
    node_name TEXT NOT NULL,
    recorded INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sort_order_0 ON ShutdownHistoryDB (warning_text, node_name, recorded);
CREATE INDEX IF NOT EXISTS sort_order_1 ON ShutdownHistoryDB (node_name, warning_text, recorded);
CREATE INDEX IF NOT EXISTS sort_order_2 ON ShutdownHistoryDB (recorded, warning_text, node_name);
)sql";

// Every record gets the next number of history_sequence as its rowid, so the
// numbers only ever grow: a clear empties the table but keeps the sequence,
// and a store from before the sequence continues from its highest rowid.
// Only integers count (a damaged store may hold anything there); a number
// past the largest rowid leaves the choice to SQLite rather than lose the record.
// The table is made by the first record (in its transaction), so reading a
// store never changes it.
constexpr const char* kNextSequence = R"sql(
CREATE TABLE IF NOT EXISTS history_sequence (last INTEGER NOT NULL);
INSERT INTO history_sequence (last) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM history_sequence);
UPDATE history_sequence SET last = (SELECT max(
    coalesce((SELECT max(rowid) FROM ShutdownHistoryDB), 0),
    coalesce((SELECT max(CASE WHEN typeof(last) = 'integer' THEN last END) FROM history_sequence), 0)) + 1);
)sql";
constexpr const char* kLastSequence =
    "SELECT max(coalesce((SELECT max(CASE WHEN typeof(last) = 'integer' THEN last END) FROM history_sequence), 0), "
    "coalesce((SELECT max(rowid) FROM ShutdownHistoryDB), 0))";
constexpr const char* kLastRowid = "SELECT coalesce((SELECT max(rowid) FROM ShutdownHistoryDB), 0)";
constexpr const char* kHasSequence = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'history_sequence'";

constexpr const char* kInsert =
    "INSERT INTO ShutdownHistoryDB (rowid, warning_text, node_name, recorded) VALUES ("
    "(SELECT CASE WHEN typeof(max(last)) = 'integer' THEN max(last) END FROM history_sequence), ?1, ?2, ?3)";
constexpr const char* kInsertUnnumbered = "INSERT INTO ShutdownHistoryDB (warning_text, node_name, recorded) VALUES (?1, ?2, ?3)";
// Reads go through the table itself, never an index: a damaged index that
// SQLite does not notice would otherwise hide records or show another
// column's values, while the table still holds every record.
constexpr const char* kCount = "SELECT count(*) FROM ShutdownHistoryDB NOT INDEXED";

// Every record in the sort order's keys; rowid keeps records equal on all
// three keys in the order they were written.
constexpr std::array<const char*, 3> kSelectBySortOrder {
    "SELECT warning_text, node_name, recorded, rowid FROM ShutdownHistoryDB NOT INDEXED ORDER BY warning_text, node_name, recorded, rowid",
    "SELECT warning_text, node_name, recorded, rowid FROM ShutdownHistoryDB NOT INDEXED ORDER BY node_name, warning_text, recorded, rowid",
    "SELECT warning_text, node_name, recorded, rowid FROM ShutdownHistoryDB NOT INDEXED ORDER BY recorded, warning_text, node_name, rowid",
};
constexpr const char* kSelectAfter =
    "SELECT warning_text, node_name, recorded, rowid FROM ShutdownHistoryDB NOT INDEXED WHERE rowid > ?1 ORDER BY rowid LIMIT ?2";

constexpr const char* kClear = "BEGIN IMMEDIATE; DELETE FROM ShutdownHistoryDB; COMMIT;";

constexpr int kBusyTimeoutMs = 5000;
constexpr std::string_view kJournalSuffix = "-journal";
constexpr std::string_view kExportTempSuffix = ".tmp";

// Every operation of the program on the store, one at a time: a clear must
// never delete the file under a write of the recorder thread.
std::mutex& storeMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::chrono::local_seconds toLocalSeconds(const LocalTime& t)
{
    using namespace std::chrono;
    const local_days date {year {t.year} / month {static_cast<unsigned>(t.month)} / day {static_cast<unsigned>(t.day)}};
    return date + hours {t.hour} + minutes {t.minute} + seconds {t.second};
}

LocalTime toLocalTime(std::chrono::local_seconds at)
{
    using namespace std::chrono;
    const local_days date = floor<days>(at);
    const year_month_day ymd {date};
    const hh_mm_ss clock {at - date};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(weekday {date}.c_encoding()),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count())};
}

std::string withCode(const char* format, long code)
{
    char text[80];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

StoreResult storeNotOpened(long systemCode)
{
    return {StoreFailure::StoreNotOpened, systemCode, withCode("ERROR: CeMountDBVol failed (%ld)", systemCode), {}};
}

StoreResult databaseNotOpened(int sqliteCode)
{
    StoreResult result {StoreFailure::DatabaseNotOpened, sqliteCode, {}, {}};
    switch (sqliteCode & 0xFF) {
    case SQLITE_NOMEM: result.message = "NOT ENOUGHT MEMORY!"; break;
    case SQLITE_MISUSE:
    case SQLITE_RANGE: result.message = "INVALIDE PARAMETER!"; break;
    case SQLITE_CANTOPEN: result.message = "FILE NOT FOUND!"; break;
    default: result.message = withCode("ERROR: Handler (%ld)", sqliteCode); break;
    }
    return result;
}

bool isDamaged(const StoreResult& result)
{
    if (result.failure != StoreFailure::DatabaseNotOpened) return false;
    const long primary = result.code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

class Connection {
public:
    Connection() = default;
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The file is created when missing; 0 or the system error code.
    long open(const fs::path& file)
    {
        const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, kBusyTimeoutMs);
            return 0;
        }
        const int system = db_ ? sqlite3_system_errno(db_) : 0;
        return system != 0 ? system : rc;
    }
    sqlite3* get() const { return db_; }
    int extendedCode() const { return sqlite3_extended_errcode(db_); }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return rc_ == SQLITE_OK; }
    int prepareCode() const { return rc_; }
    void bind(int index, std::string_view text)
    {
        // An empty view may have no data, which would bind NULL.
        const char* data = text.empty() ? "" : text.data();
        sqlite3_bind_text(stmt_, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    int step() { return sqlite3_step(stmt_); }
    std::string text(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// A piece of work on an open store: SQLITE_OK, or the failing result code.
using Work = std::function<int(sqlite3*)>;

// Opens the store (creating it and its table when missing), runs `work`,
// closes it again. The caller holds the store mutex.
StoreResult runOnce(const fs::path& file, const Work& work)
{
    Connection connection;
    if (const long system = connection.open(file); system != 0) return storeNotOpened(system);
    if (sqlite3_exec(connection.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return databaseNotOpened(connection.extendedCode());
    if (work(connection.get()) != SQLITE_OK) return databaseNotOpened(connection.extendedCode());
    return {};
}

fs::path sideFile(const fs::path& file, std::string_view suffix)
{
    fs::path side = file;
    side += suffix;
    return side;
}

// Moves a damaged store, with any journal of its last write, to a new name
// beside it, so nothing in it is lost and a new store can start.
std::optional<fs::path> setAside(const fs::path& file, const platform::Clock& clock)
{
    const std::string stamp = platform::formatPicture(clock(), "yy'_'MM'_'dd'_'HH'_'mm'_'ss");
    const fs::path base = sideFile(file, "_damaged_" + stamp);
    fs::path aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(sideFile(aside, kJournalSuffix), ec); ++n)
        aside = sideFile(base, "_" + std::to_string(n));
    fs::rename(file, aside, ec);
    if (ec) return std::nullopt;
    const fs::path journal = sideFile(file, kJournalSuffix);
    if (fs::exists(journal, ec)) fs::rename(journal, sideFile(aside, kJournalSuffix), ec);
    return aside;
}

// runOnce, and once more on a new store when the file proves damaged.
StoreResult runLocked(const fs::path& file, const platform::Clock& clock, const Work& work)
{
    StoreResult result = runOnce(file, work);
    if (!isDamaged(result)) return result;
    const auto aside = setAside(file, clock);
    if (!aside) return result;
    result = runOnce(file, work);
    result.setAsideAs = aside;
    return result;
}

StoreResult run(const std::optional<fs::path>& file, const platform::Clock& clock, const Work& work)
{
    if (!file) return storeNotOpened(ENOENT);
    std::lock_guard lock(storeMutex());
    return runLocked(*file, clock, work);
}

int stepToDone(Statement& statement)
{
    const int rc = statement.step();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// 0001-01-01 00:00:00 and 9999-12-31 23:59:59 in seconds since 1970.
constexpr std::int64_t kEarliestTime = -62135596800;
constexpr std::int64_t kLatestTime = 253402300799;

HistoryRecord toRecord(const Statement& row)
{
    HistoryRecord record;
    record.text = row.text(0);
    record.nodeName = row.text(1);
    // Only a damaged store holds a time outside the calendar; it shows at the
    // nearest end of it rather than overflowing the date arithmetic.
    const std::int64_t recorded = std::clamp(row.integer(2), kEarliestTime, kLatestTime);
    record.recorded = std::chrono::local_seconds {std::chrono::seconds {recorded}};
    record.seq = row.integer(3);
    const LocalTime at = toLocalTime(record.recorded);
    record.date = platform::formatPicture(at, kHistoryDatePicture);
    record.time = platform::formatPicture(at, kHistoryTimePicture);
    return record;
}

Work readInto(std::vector<HistoryRecord>& records, SortOrder order)
{
    return [&records, order](sqlite3* db) {
        records.clear();
        Statement select(db, kSelectBySortOrder[static_cast<std::size_t>(order)]);
        if (!select.prepared()) return select.prepareCode();
        int rc = SQLITE_ROW;
        while ((rc = select.step()) == SQLITE_ROW) records.push_back(toRecord(select));
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
}

std::string exportLine(const HistoryRecord& record)
{
    std::string line;
    for (const std::string* field : {&record.text, &record.nodeName, &record.date, &record.time}) {
        line += toCodePage(*field, kExportFieldMaxBytes);
        line += ';';
    }
    line += '\n';
    return line;
}

StoreResult exportFailure(StoreFailure failure, int code, const char* what)
{
    char text[200];
    std::snprintf(text, sizeof text, "%s \"DryerShutdownHistory.txt\" on the USB flash card: %s.", what,
                  std::strerror(code));
    return {failure, code, text, {}};
}

StoreResult notCreated(int code) { return exportFailure(StoreFailure::ExportFileNotCreated, code, "Could not create"); }
StoreResult notWritten(int code) { return exportFailure(StoreFailure::ExportNotWritten, code, "Could not write"); }

bool writeAll(int fd, std::string_view bytes)
{
    errno = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The lines into a new temporary file beside `target` (never through a link
// found there), flushed to the drive, then renamed over `target`.
StoreResult writeExport(const fs::path& target, const std::vector<HistoryRecord>& records)
{
    const fs::path temp = sideFile(target, kExportTempSuffix);
    std::error_code ec;
    fs::remove(temp, ec);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return notCreated(errno);
    int error = 0;
    for (const HistoryRecord& record : records) {
        if (!writeAll(fd, exportLine(record))) {
            error = errno != 0 ? errno : EIO;
            break;
        }
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        fs::remove(temp, ec);
        return notWritten(error);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        const int error = ec.value();
        fs::remove(temp, ec);
        return notCreated(error);
    }
    return {};
}

}  // namespace

std::string recordedText(int nodeId, int warningId)
{
    const std::string_view text = warningText({nodeId, warningId});
    if (!text.empty()) return std::string(text);
    char code[8];
    std::snprintf(code, sizeof code, "%02X%02X", static_cast<unsigned>(nodeId & 0xFF),
                  static_cast<unsigned>(warningId & 0xFF));
    return code;
}

ShutdownHistory::ShutdownHistory(platform::CePaths paths, platform::Clock clock)
    : paths_(std::move(paths)), clock_(std::move(clock))
{
}

std::optional<fs::path> ShutdownHistory::storeFile() const { return paths_.map(kHistoryStorePath); }

StoreResult ShutdownHistory::ensureHistoryDatabase() const
{
    return run(storeFile(), clock_, [](sqlite3*) { return SQLITE_OK; });
}

StoreResult ShutdownHistory::recordShutdown(int nodeId, int warningId) const
{
    return recordShutdown(nodeId, warningId, clock_());
}

StoreResult ShutdownHistory::recordShutdown(int nodeId, int warningId, const LocalTime& at, HistoryRecord* stored) const
{
    HistoryRecord record;
    record.text = recordedText(nodeId, warningId);
    record.nodeName = std::string(nodeName(nodeId));
    record.recorded = toLocalSeconds(at);
    const std::int64_t recorded = record.recorded.time_since_epoch().count();
    const StoreResult result = run(storeFile(), clock_, [&](sqlite3* db) {
        // The number and the record together, or neither.
        if (const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK) return rc;
        const int rc = [&] {
            // A sequence the store cannot keep (damaged) never costs the record.
            const bool numbered = sqlite3_exec(db, kNextSequence, nullptr, nullptr, nullptr) == SQLITE_OK;
            Statement insert(db, numbered ? kInsert : kInsertUnnumbered);
            if (!insert.prepared()) return insert.prepareCode();
            insert.bind(1, record.text);
            insert.bind(2, record.nodeName);
            insert.bind(3, recorded);
            if (const int rc = stepToDone(insert); rc != SQLITE_OK) return rc;
            record.seq = sqlite3_last_insert_rowid(db);
            return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }();
        if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    });
    if (result.ok() && stored) {
        const LocalTime local = toLocalTime(record.recorded);
        record.date = platform::formatPicture(local, kHistoryDatePicture);
        record.time = platform::formatPicture(local, kHistoryTimePicture);
        *stored = std::move(record);
    }
    return result;
}

RecordList ShutdownHistory::readRecordsAfter(std::int64_t seq, std::size_t limit) const
{
    RecordList list;
    list.result = run(storeFile(), clock_, [&](sqlite3* db) {
        Statement select(db, kSelectAfter);
        if (!select.prepared()) return select.prepareCode();
        select.bind(1, seq);
        select.bind(2, static_cast<std::int64_t>(limit));
        int rc = SQLITE_ROW;
        while ((rc = select.step()) == SQLITE_ROW) list.records.push_back(toRecord(select));
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    });
    return list;
}

SequenceNumber ShutdownHistory::lastSequence() const
{
    SequenceNumber last;
    last.result = run(storeFile(), clock_, [&last](sqlite3* db) {
        Statement has(db, kHasSequence);
        if (!has.prepared()) return has.prepareCode();
        if (const int rc = has.step(); rc != SQLITE_ROW) return rc;
        Statement select(db, has.integer(0) > 0 ? kLastSequence : kLastRowid);
        if (!select.prepared()) return select.prepareCode();
        const int rc = select.step();
        if (rc != SQLITE_ROW) return rc;
        last.seq = select.integer(0);
        return SQLITE_OK;
    });
    return last;
}

RecordList ShutdownHistory::readRecords(SortOrder order) const
{
    RecordList list;
    list.result = run(storeFile(), clock_, readInto(list.records, order));
    return list;
}

RecordCount ShutdownHistory::recordCount() const
{
    RecordCount count;
    count.result = run(storeFile(), clock_, [&count](sqlite3* db) {
        Statement select(db, kCount);
        if (!select.prepared()) return select.prepareCode();
        const int rc = select.step();
        if (rc != SQLITE_ROW) return rc;
        count.count = static_cast<std::uint64_t>(select.integer(0));
        return SQLITE_OK;
    });
    return count;
}

StoreResult ShutdownHistory::clearHistory() const
{
    return run(storeFile(), clock_, [](sqlite3* db) { return sqlite3_exec(db, kClear, nullptr, nullptr, nullptr); });
}

StoreResult ShutdownHistory::exportToUsb() const
{
    if (!paths_.usbPresent()) return {StoreFailure::UsbNotPresent, 0, {}, {}};
    const auto target = paths_.map(kHistoryExportPath);
    if (!target) return notCreated(ENOENT);

    std::vector<HistoryRecord> records;
    StoreResult result = run(storeFile(), clock_, readInto(records, SortOrder::ByTime));
    if (!result.ok()) return result;
    StoreResult written = writeExport(*target, records);
    written.setAsideAs = result.setAsideAs;
    return written;
}

}  // namespace pelarin::warnings
