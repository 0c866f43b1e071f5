#pragma once
// The persistent outbox of the QoS 1 messages (warning, history, log/graph):
// an SQLite file in WAL mode, one row per message in the order written, a
// row deleted only once the broker has acknowledged it. It survives a broker
// that is away for hours and a panel restarted meanwhile. Its size is
// bounded: over the bound the oldest graph records go first, then the oldest
// warnings; history records are never dropped.
//
// Used by the telemetry thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace pelarin::telemetry {

enum class MessageKind : int { Warning = 0, History = 1, Graph = 2 };

struct OutboxMessage {
    std::int64_t id = 0;
    MessageKind kind = MessageKind::Graph;
    std::string topic;
    std::string payload;
};

inline constexpr std::uint64_t kDefaultOutboxLimit = 50ull * 1024 * 1024;

class Outbox {
public:
    // Told once when dropping begins, and once more each time it begins again
    // after the outbox had room.
    using DropNotice = std::function<void(const std::string&)>;

    Outbox(std::filesystem::path file, std::uint64_t limitBytes = kDefaultOutboxLimit, DropNotice notice = {});
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Opens (creating) the file; a file that is not a usable outbox is kept
    // aside under a new name and a new one started. Empty on success, else
    // what went wrong.
    std::string open();
    bool isOpen() const { return db_ != nullptr; }

    // Appends messages in one transaction, each counted by its topic and
    // payload bytes, then drops what the bound asks. `historySeq`, when given,
    // is stored with them: the last history record now in the outbox.
    bool append(const std::vector<OutboxMessage>& messages, std::optional<std::int64_t> historySeq = std::nullopt);

    // Up to `limit` messages after id `after`, oldest first.
    std::vector<OutboxMessage> next(std::int64_t after, std::size_t limit);
    // Deletes the messages the broker has acknowledged, in one transaction.
    void remove(const std::vector<std::int64_t>& ids);

    // The last history record number put in (none before the first).
    std::optional<std::int64_t> historySeq();

    std::uint64_t sizeBytes() const { return size_; }
    std::uint64_t count();
    std::uint64_t dropped() const { return dropped_; }
    const std::filesystem::path& file() const { return file_; }

private:
    bool exec(const char* sql);
    void enforceLimit();
    void close();

    std::filesystem::path file_;
    std::uint64_t limit_;
    DropNotice notice_;
    sqlite3* db_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t dropped_ = 0;
    bool dropping_ = false;
};

}  // namespace pelarin::telemetry
