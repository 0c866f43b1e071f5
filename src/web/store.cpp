/*
 * Stores the fleet's states, shutdown records and graph records in one SQLite database and reads
 * them back. open() makes the folder, the connection, the tables and then the prepared statements,
 * and hands out a Store only if all of that worked. write() puts a batch in one transaction, so it
 * is stored entirely or not at all. The readers either reuse a prepared statement, which Reset
 * frees again, or prepare and finalize their own. The connection is opened without a mutex, so
 * only one thread at a time may use a Store.
 */
#include "web/store.h"

#include "mqtt/dryer_id.h"

#include <sqlite3.h>

#include <system_error>

namespace pelarin::web {

namespace fs = std::filesystem;

namespace {

// A shutdown record is the same record again when its number and time match:
// the panel numbers its records itself, and a panel whose history was cleared
// may start its numbers again, so a number alone does not make a repeat.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS dryer (
    id TEXT PRIMARY KEY,
    state TEXT,
    online INTEGER,
    received INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS history (
    dryer TEXT NOT NULL,
    seq INTEGER NOT NULL,
    time INTEGER NOT NULL,
    node_id INTEGER NOT NULL,
    warning_id INTEGER NOT NULL,
    code TEXT NOT NULL,
    node TEXT NOT NULL,
    text TEXT NOT NULL,
    PRIMARY KEY (dryer, seq, time)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS history_by_time ON history (dryer, time);
CREATE TABLE IF NOT EXISTS graph (
    dryer TEXT NOT NULL,
    time INTEGER NOT NULL,
    moisture_in REAL NOT NULL,
    moisture_out REAL NOT NULL,
    grain_temp_f REAL NOT NULL,
    temp_in_f REAL NOT NULL,
    temp_out_f REAL NOT NULL,
    meter_roll_speed REAL NOT NULL,
    PRIMARY KEY (dryer, time)
) WITHOUT ROWID;
)sql";

// A NULL column becomes an empty string. sqlite3_column_text comes first because it may convert
// the value; sqlite3_column_bytes then gives the length of the converted text.
std::string column(sqlite3_stmt* st, int i)
{
    const auto* p = sqlite3_column_text(st, i);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so temporaries such as the result of
// stateToJson may be bound.
void bindText(sqlite3_stmt* st, int i, const std::string& s)
{
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Reads by position: the SELECTs in latestHistory and allHistory must list their columns in this
// order.
HistoryRecord historyRow(sqlite3_stmt* st)
{
    HistoryRecord r;
    r.seq = sqlite3_column_int64(st, 0);
    r.time = sqlite3_column_int64(st, 1);
    r.warning.nodeId = sqlite3_column_int(st, 2);
    r.warning.warningId = sqlite3_column_int(st, 3);
    r.warning.code = column(st, 4);
    r.warning.node = column(st, 5);
    r.warning.text = column(st, 6);
    return r;
}

// Resets a statement when the scope ends, whatever happened.
struct Reset {
    sqlite3_stmt* st;
    // A statement left on a row keeps its read transaction open and refuses new bindings until it
    // is reset. Clearing keeps the values of one call from reaching the next.
    ~Reset()
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

}  // namespace

// On failure returns null and sets *error, so `error` must not be null.
std::unique_ptr<Store> Store::open(const fs::path& dataDir, std::string* error)
{
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        *error = "cannot make the data folder " + dataDir.string() + ": " + ec.message();
        return nullptr;
    }
    const fs::path file = dataDir / kStoreFileName;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    // Wrapped before rc is checked: SQLite can hand back a connection even when opening fails, and
    // ~Store then closes it on the error returns below.
    std::unique_ptr<Store> store(new Store(db));
    if (rc != SQLITE_OK) {
        *error = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        return nullptr;
    }
    // Waits up to 10 s for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    // FULL: a shutdown record that was committed survives a power cut.
    if (!store->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;") ||
        !store->exec(kSchema)) {
        *error = file.string() + ": " + store->lastError();
        return nullptr;
    }
    // Preparing needs the tables, so it follows the schema. Each of the two upserts sets its own
    // column and leaves the other as it was, or NULL for a new dryer. `received` does not go back:
    // with 100 stored, a message received at 90 leaves 100.
    store->upsertState_ = store->prepare(
        "INSERT INTO dryer (id, state, received) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (id) DO UPDATE SET state = excluded.state, received = max(received, excluded.received)");
    store->upsertOnline_ = store->prepare(
        "INSERT INTO dryer (id, online, received) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (id) DO UPDATE SET online = excluded.online, received = max(received, excluded.received)");
    // OR IGNORE turns a row whose primary key already exists into a quiet no-op, which write()
    // recognizes by a change count of 0.
    store->insertHistory_ = store->prepare(
        "INSERT OR IGNORE INTO history (dryer, seq, time, node_id, warning_id, code, node, text) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    store->insertGraph_ = store->prepare(
        "INSERT OR IGNORE INTO graph (dryer, time, moisture_in, moisture_out, grain_temp_f, temp_in_f, temp_out_f, "
        "meter_roll_speed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    store->graphFrom_ = store->prepare(
        "SELECT time, moisture_in, moisture_out, grain_temp_f, temp_in_f, temp_out_f, meter_roll_speed "
        "FROM graph WHERE dryer = ?1 AND time >= ?2 ORDER BY time");
    store->graphAtOrBefore_ = store->prepare(
        "SELECT time, moisture_in, moisture_out, grain_temp_f, temp_in_f, temp_out_f, meter_roll_speed "
        "FROM graph WHERE dryer = ?1 AND time <= ?2 ORDER BY time DESC LIMIT 1");
    if (!store->upsertState_ || !store->upsertOnline_ || !store->insertHistory_ || !store->insertGraph_ ||
        !store->graphFrom_ || !store->graphAtOrBefore_) {
        *error = file.string() + ": " + store->lastError();
        return nullptr;
    }
    return store;
}

Store::Store(sqlite3* db) : db_(db) {}

Store::~Store()
{
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so they
    // go first.
    for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
    if (db_) sqlite3_close(db_);
}

// Returns null if the SQL does not compile. Otherwise the statement is listed in statements_ and
// lives until ~Store, unless the caller takes it out and finalizes it, as pruneGraph does.
sqlite3_stmt* Store::prepare(const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) return nullptr;
    statements_.push_back(st);
    return st;
}

bool Store::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string Store::lastError() const { return sqlite3_errmsg(db_); }

WriteResult Store::write(const StoreBatch& batch)
{
    WriteResult result;
    // IMMEDIATE takes the write lock up front, so waiting for another writer happens here and not
    // halfway through the batch.
    if (!exec("BEGIN IMMEDIATE")) {
        result.error = lastError();
        return result;
    }
    auto fail = [&] {
        // Read before the ROLLBACK, which replaces the connection's error text. The counts
        // gathered so far are returned too, but mean nothing, as their rows are undone.
        result.error = lastError();
        exec("ROLLBACK");
        return result;
    };
    for (const auto& s : batch.states) {
        Reset reset {upsertState_};
        bindText(upsertState_, 1, s.dryer);
        bindText(upsertState_, 2, stateToJson(s.dryer, s.state));
        sqlite3_bind_int64(upsertState_, 3, s.received);
        if (sqlite3_step(upsertState_) != SQLITE_DONE) return fail();
    }
    // Applied in order, so the last of several entries for one dryer decides its online value.
    for (const auto& a : batch.availability) {
        Reset reset {upsertOnline_};
        bindText(upsertOnline_, 1, a.dryer);
        sqlite3_bind_int(upsertOnline_, 2, a.online ? 1 : 0);
        sqlite3_bind_int64(upsertOnline_, 3, a.received);
        if (sqlite3_step(upsertOnline_) != SQLITE_DONE) return fail();
    }
    for (const auto& h : batch.history) {
        Reset reset {insertHistory_};
        bindText(insertHistory_, 1, h.dryer);
        sqlite3_bind_int64(insertHistory_, 2, h.record.seq);
        sqlite3_bind_int64(insertHistory_, 3, h.record.time);
        sqlite3_bind_int(insertHistory_, 4, h.record.warning.nodeId);
        sqlite3_bind_int(insertHistory_, 5, h.record.warning.warningId);
        bindText(insertHistory_, 6, h.record.warning.code);
        bindText(insertHistory_, 7, h.record.warning.node);
        bindText(insertHistory_, 8, h.record.warning.text);
        if (sqlite3_step(insertHistory_) != SQLITE_DONE) return fail();
        (sqlite3_changes(db_) > 0 ? result.historyAdded : result.historyRepeats) += 1;
    }
    for (const auto& g : batch.graph) {
        Reset reset {insertGraph_};
        bindText(insertGraph_, 1, g.dryer);
        sqlite3_bind_int64(insertGraph_, 2, g.record.time);
        sqlite3_bind_double(insertGraph_, 3, g.record.moistureIn);
        sqlite3_bind_double(insertGraph_, 4, g.record.moistureOut);
        sqlite3_bind_double(insertGraph_, 5, g.record.grainTempF);
        sqlite3_bind_double(insertGraph_, 6, g.record.tempInF);
        sqlite3_bind_double(insertGraph_, 7, g.record.tempOutF);
        sqlite3_bind_double(insertGraph_, 8, g.record.meterRollSpeed);
        if (sqlite3_step(insertGraph_) != SQLITE_DONE) return fail();
        (sqlite3_changes(db_) > 0 ? result.graphAdded : result.graphRepeats) += 1;
    }
    if (!exec("COMMIT")) return fail();
    result.ok = true;
    return result;
}

// The deletes for all dryers share one transaction, so a failure undoes them together. A record
// exactly at `before` stays.
long long Store::pruneGraph(UnixTime before)
{
    // Dryer by dryer, so every delete walks the primary key.
    sqlite3_stmt* ids = prepare("SELECT id FROM dryer");
    sqlite3_stmt* del = prepare("DELETE FROM graph WHERE dryer = ?1 AND time < ?2");
    if (!ids || !del || !exec("BEGIN IMMEDIATE")) return -1;
    long long dropped = 0;
    bool ok = true;
    while (ok && sqlite3_step(ids) == SQLITE_ROW) {
        Reset reset {del};
        bindText(del, 1, column(ids, 0));
        sqlite3_bind_int64(del, 2, before);
        ok = sqlite3_step(del) == SQLITE_DONE;
        dropped += sqlite3_changes(db_);
    }
    // After a failed delete the SELECT still stands on a row; this ends its read before the
    // transaction is closed.
    sqlite3_reset(ids);
    ok = ok && exec("COMMIT");
    if (!ok) exec("ROLLBACK");
    // prepare() listed both statements. They leave the list before they are finalized, or ~Store
    // would finalize them a second time.
    std::erase(statements_, ids);
    std::erase(statements_, del);
    sqlite3_finalize(ids);
    sqlite3_finalize(del);
    return ok ? dropped : -1;
}

std::vector<StoredDryer> Store::loadDryers()
{
    std::vector<StoredDryer> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, state, online, received FROM dryer ORDER BY id", -1, &st, nullptr) !=
        SQLITE_OK)
        return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        StoredDryer d;
        d.id = column(st, 0);
        if (!mqtt::isValidDryerId(d.id)) continue;
        if (sqlite3_column_type(st, 1) != SQLITE_NULL) {
            // Read back through the same checks as a message from the broker.
            const ParseResult parsed = parseMessage("pelarin/" + d.id + "/state", column(st, 1));
            // A state that no longer parses leaves d.state empty, but the dryer is still listed
            // with its online flag and time.
            if (parsed.message) d.state = std::get<DryerState>(parsed.message->payload);
        }
        if (sqlite3_column_type(st, 2) != SQLITE_NULL) d.online = sqlite3_column_int(st, 2) != 0;
        d.received = sqlite3_column_int64(st, 3);
        out.push_back(std::move(d));
    }
    sqlite3_finalize(st);
    return out;
}

// seq breaks ties between records of the same time. SQLite takes a negative limit as no limit.
std::vector<HistoryRecord> Store::latestHistory(const std::string& dryer, int limit)
{
    std::vector<HistoryRecord> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT seq, time, node_id, warning_id, code, node, text FROM history WHERE dryer = ?1 "
                           "ORDER BY time DESC, seq DESC LIMIT ?2",
                           -1, &st, nullptr) != SQLITE_OK)
        return out;
    bindText(st, 1, dryer);
    sqlite3_bind_int(st, 2, limit);
    while (sqlite3_step(st) == SQLITE_ROW) out.push_back(historyRow(st));
    sqlite3_finalize(st);
    return out;
}

std::vector<HistoryRecord> Store::allHistory(const std::string& dryer)
{
    std::vector<HistoryRecord> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT seq, time, node_id, warning_id, code, node, text FROM history WHERE dryer = ?1 "
                           "ORDER BY time, seq",
                           -1, &st, nullptr) != SQLITE_OK)
        return out;
    bindText(st, 1, dryer);
    while (sqlite3_step(st) == SQLITE_ROW) out.push_back(historyRow(st));
    sqlite3_finalize(st);
    return out;
}

// Returns false both at the end of the rows and on an error, and then leaves *out as it was.
// Expects the column order that graphFrom_ and graphAtOrBefore_ share.
bool Store::stepGraph(sqlite3_stmt* st, GraphRecord* out)
{
    if (sqlite3_step(st) != SQLITE_ROW) return false;
    out->time = sqlite3_column_int64(st, 0);
    out->moistureIn = sqlite3_column_double(st, 1);
    out->moistureOut = sqlite3_column_double(st, 2);
    out->grainTempF = sqlite3_column_double(st, 3);
    out->tempInF = sqlite3_column_double(st, 4);
    out->tempOutF = sqlite3_column_double(st, 5);
    out->meterRollSpeed = sqlite3_column_double(st, 6);
    return true;
}

std::vector<GraphRecord> Store::graphSince(const std::string& dryer, UnixTime from)
{
    std::vector<GraphRecord> out;
    Reset reset {graphFrom_};
    bindText(graphFrom_, 1, dryer);
    sqlite3_bind_int64(graphFrom_, 2, from);
    GraphRecord r;
    while (stepGraph(graphFrom_, &r)) out.push_back(r);
    return out;
}

// Walks backwards with one query per record. With records at 0, 60, 120 and so on up to 600 and a
// spacing of 250, it finds 600, then the latest up to 350, which is 300, then the latest up to 50,
// which is 0. It returns fewer than `count` when the records run out. `spacing` must be above 0,
// or the same record comes back each time.
std::vector<GraphRecord> Store::spacedGraph(const std::string& dryer, int count, UnixTime spacing)
{
    std::vector<GraphRecord> newestFirst;
    UnixTime atOrBefore = INT64_MAX;
    while (static_cast<int>(newestFirst.size()) < count) {
        Reset reset {graphAtOrBefore_};
        bindText(graphAtOrBefore_, 1, dryer);
        sqlite3_bind_int64(graphAtOrBefore_, 2, atOrBefore);
        GraphRecord r;
        if (!stepGraph(graphAtOrBefore_, &r)) break;
        newestFirst.push_back(r);
        atOrBefore = r.time - spacing;
    }
    return {newestFirst.rbegin(), newestFirst.rend()};
}

}  // namespace pelarin::web
