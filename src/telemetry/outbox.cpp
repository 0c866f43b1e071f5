/*
 * Keeps messages as rows of an SQLite table with a running byte total beside it, so the bound is
 * checked without summing the table. open must succeed first; until then appends fail and reads
 * come back empty. append commits a batch and then has enforceLimit trim the table, next hands out
 * rows in id order, and remove deletes those that are done. size_ changes only after the database
 * has accepted a change, and it counts topics and payloads, not the file's size on disk.
 */
#include "telemetry/outbox.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

namespace pelarin::telemetry {

namespace fs = std::filesystem;

namespace {

// AUTOINCREMENT does not give out an id twice, so an id held by a caller cannot come to mean a
// newer row after deletions.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS outbox (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kind INTEGER NOT NULL,
    topic TEXT NOT NULL,
    payload BLOB NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);
)sql";

constexpr int kBusyTimeoutMs = 5000;

// Owns one prepared statement. A failed prepare leaves stmt_ null, and SQLite answers a step on
// that with an error code, so loops that wait for SQLITE_ROW end at once.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    void bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    void bind(int i, const std::string& text) { sqlite3_bind_text(stmt_, i, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT); }
    void bindBlob(int i, const std::string& bytes)
    {
        sqlite3_bind_blob(stmt_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(stmt_); }
    void reset()
    {
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::int64_t integer(int c) const { return sqlite3_column_int64(stmt_, c); }
    std::string text(int c) const
    {
        // The pointer is fetched before the length, the order SQLite advises; using the length
        // keeps NUL bytes inside a payload.
        const void* data = sqlite3_column_blob(stmt_, c);
        const int n = sqlite3_column_bytes(stmt_, c);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(n)) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::uint64_t bytesOf(const OutboxMessage& m) { return m.topic.size() + m.payload.size(); }

// The low byte is the primary result code; extended codes carry their detail above it.
bool isDamaged(int rc) { return (rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT; }

std::string megabytes(std::uint64_t bytes)
{
    return std::to_string(bytes / (1024 * 1024)) + " MB";
}

}  // namespace

Outbox::Outbox(fs::path file, std::uint64_t limitBytes, DropNotice notice)
    : file_(std::move(file)), limit_(limitBytes), notice_(std::move(notice))
{
}

Outbox::~Outbox() { close(); }

void Outbox::close()
{
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Outbox::exec(const char* sql) { return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string Outbox::open()
{
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    for (int attempt = 0; attempt < 2; ++attempt) {
        close();
        int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, kBusyTimeoutMs);
            // WAL: a write appends and syncs; a power cut loses no
            // acknowledged append and leaves the file whole.
            rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                Statement sum(db_, "SELECT coalesce(sum(length(topic) + length(payload)), 0) FROM outbox");
                rc = sum.ok() ? sum.step() : SQLITE_ERROR;
                if (rc == SQLITE_ROW) {
                    size_ = static_cast<std::uint64_t>(sum.integer(0));
                    return {};
                }
                rc = sqlite3_extended_errcode(db_);
            } else {
                rc = sqlite3_extended_errcode(db_);
            }
        }
        // The message belongs to the handle, so it is copied before close.
        const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        // Only a damaged file is set aside. Other failures, such as a lock or missing rights,
        // return with the file left in place, and so does damage found on the second try.
        if (!isDamaged(rc) || attempt > 0) return why;
        // Not an outbox any more: kept for a look, and a new one started.
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
        fs::path aside = file_;
        aside += ".damaged-" + std::to_string(stamp);
        fs::rename(file_, aside, ec);
        // The side files move along under matching names, as a WAL left behind would lie beside
        // the new database of the same name. One that does not exist is no failure here, since ec
        // is not looked at.
        for (const char* side : {"-wal", "-shm"}) {
            fs::path from = file_;
            from += side;
            fs::path to = aside;
            to += side;
            fs::rename(from, to, ec);
        }
    }
    return "cannot open";
}

bool Outbox::append(const std::vector<OutboxMessage>& messages, std::optional<std::int64_t> historySeq)
{
    // IMMEDIATE takes the write lock now, so a database held by another writer fails here, before
    // a row is inserted.
    if (!db_ || !exec("BEGIN IMMEDIATE")) return false;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    bool ok = true;
    std::uint64_t added = 0;
    {
        // The inner block ends the life of the statements before COMMIT runs.
        Statement insert(db_, "INSERT INTO outbox (kind, topic, payload, created) VALUES (?1, ?2, ?3, ?4)");
        ok = insert.ok();
        for (const OutboxMessage& m : messages) {
            if (!ok) break;
            insert.bind(1, static_cast<std::int64_t>(m.kind));
            insert.bind(2, m.topic);
            insert.bindBlob(3, m.payload);
            insert.bind(4, static_cast<std::int64_t>(now));
            ok = insert.step() == SQLITE_DONE;
            insert.reset();
            added += bytesOf(m);
        }
        // Stored in the same transaction as the rows, so a crash cannot leave the number ahead of
        // records that were not kept.
        if (ok && historySeq) {
            Statement meta(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES ('history_seq', ?1)");
            meta.bind(1, *historySeq);
            ok = meta.ok() && meta.step() == SQLITE_DONE;
        }
    }
    if (!ok || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    size_ += added;
    // The batch is already committed, so a trim that fails does not make append fail.
    enforceLimit();
    return true;
}

void Outbox::enforceLimit()
{
    if (size_ <= limit_) {
        dropping_ = false;
        return;
    }
    if (!dropping_ && notice_)
        notice_("outbox over its bound of " + megabytes(limit_) +
                ": dropping the oldest graph records first, then warnings; history records are kept");
    // Stays set after a drop, so a run of appends that each go over gives one notice. An append
    // that fits, or a remove that gets within the bound, clears it.
    dropping_ = true;
    // Oldest first within each kind that may go, graph records before warnings.
    for (const MessageKind kind : {MessageKind::Graph, MessageKind::Warning}) {
        while (size_ > limit_) {
            Statement oldest(db_, "SELECT id, length(topic) + length(payload) FROM outbox WHERE kind = ?1 ORDER BY id LIMIT 512");
            oldest.bind(1, static_cast<std::int64_t>(kind));
            std::int64_t upTo = 0;
            std::uint64_t freed = 0;
            std::uint64_t rows = 0;
            // With a limit of 100, a size of 130 and rows of 20 bytes, two rows are taken: 130 and
            // 110 are over, 90 is not. The size is tested before the step, so no row beyond those
            // needed is read.
            while (size_ - freed > limit_ && oldest.step() == SQLITE_ROW) {
                upTo = oldest.integer(0);
                freed += static_cast<std::uint64_t>(oldest.integer(1));
                ++rows;
            }
            // Nothing of this kind is left, so the next kind has its turn; when history alone is
            // over the bound, the size stays over it.
            if (rows == 0) break;
            // The rows were read in id order from the oldest, so the kind and the highest id name
            // just the rows counted in freed.
            Statement drop(db_, "DELETE FROM outbox WHERE kind = ?1 AND id <= ?2");
            drop.bind(1, static_cast<std::int64_t>(kind));
            drop.bind(2, upTo);
            if (drop.step() != SQLITE_DONE) return;
            size_ -= freed;
            dropped_ += rows;
        }
    }
}

std::vector<OutboxMessage> Outbox::next(std::int64_t after, std::size_t limit)
{
    std::vector<OutboxMessage> out;
    if (!db_) return out;
    // after is exclusive: pass the last id received to go on, or 0 to start from the oldest row.
    Statement select(db_, "SELECT id, kind, topic, payload FROM outbox WHERE id > ?1 ORDER BY id LIMIT ?2");
    select.bind(1, after);
    select.bind(2, static_cast<std::int64_t>(limit));
    while (select.step() == SQLITE_ROW)
        out.push_back({select.integer(0), static_cast<MessageKind>(select.integer(1)), select.text(2), select.text(3)});
    return out;
}

void Outbox::remove(const std::vector<std::int64_t>& ids)
{
    if (!db_ || ids.empty() || !exec("BEGIN IMMEDIATE")) return;
    std::uint64_t freed = 0;
    {
        Statement drop(db_, "DELETE FROM outbox WHERE id = ?1 RETURNING length(topic) + length(payload)");
        for (const std::int64_t id : ids) {
            drop.bind(1, id);
            // An id already gone, for instance dropped by enforceLimit, returns no row and frees
            // nothing.
            if (drop.step() == SQLITE_ROW) {
                freed += static_cast<std::uint64_t>(drop.integer(0));
                // The first step delivered the RETURNING row; this one runs the statement to its
                // end.
                drop.step();
            }
            drop.reset();
        }
    }
    if (!exec("COMMIT")) {
        exec("ROLLBACK");
        return;
    }
    // Clamped at zero, since the unsigned total would otherwise wrap.
    size_ = freed > size_ ? 0 : size_ - freed;
    if (size_ <= limit_) dropping_ = false;
}

std::optional<std::int64_t> Outbox::historySeq()
{
    if (!db_) return std::nullopt;
    // The number lives in meta, so it outlasts the removal of the record it names.
    Statement select(db_, "SELECT value FROM meta WHERE key = 'history_seq'");
    if (select.step() != SQLITE_ROW) return std::nullopt;
    return select.integer(0);
}

std::uint64_t Outbox::count()
{
    if (!db_) return 0;
    Statement select(db_, "SELECT count(*) FROM outbox");
    return select.step() == SQLITE_ROW ? static_cast<std::uint64_t>(select.integer(0)) : 0;
}

}  // namespace pelarin::telemetry
