#pragma once
// What pelarin-web keeps of the fleet, in SQLite (WAL) under --data: the latest
// state and availability of every dryer, every shutdown record and the graph
// records of the last 30 days. One connection per thread: the writer thread
// takes batches, the server thread reads.

#include "web/telemetry_message.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pelarin::web {

inline constexpr const char* kStoreFileName = "pelarin-web.sqlite";
inline constexpr UnixTime kGraphKeepSeconds = 30 * 86400;

struct StoredDryer {
    std::string id;
    std::optional<DryerState> state;
    std::optional<bool> online;
    UnixTime received = 0;  // when the latest of the two arrived (server clock)
};

// Everything that arrived in one interval, written in one transaction.
struct StoreBatch {
    struct State {
        std::string dryer;
        DryerState state;
        UnixTime received = 0;
    };
    struct Online {
        std::string dryer;
        bool online = false;
        UnixTime received = 0;
    };
    struct History {
        std::string dryer;
        HistoryRecord record;
    };
    struct Graph {
        std::string dryer;
        GraphRecord record;
    };
    std::vector<State> states;  // the latest per dryer is enough
    std::vector<Online> availability;
    std::vector<History> history;
    std::vector<Graph> graph;
    bool empty() const { return states.empty() && availability.empty() && history.empty() && graph.empty(); }
    std::size_t size() const { return states.size() + availability.size() + history.size() + graph.size(); }
};

struct WriteResult {
    bool ok = false;
    std::string error;
    int historyAdded = 0;
    int historyRepeats = 0;  // the same record again (dropped)
    int graphAdded = 0;
    int graphRepeats = 0;
};

class Store {
public:
    // Opens (and on first use creates) the store in `dataDir`.
    static std::unique_ptr<Store> open(const std::filesystem::path& dataDir, std::string* error);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    WriteResult write(const StoreBatch& batch);
    // Drops graph records older than `before`; the count dropped, -1 on error.
    long long pruneGraph(UnixTime before);

    std::vector<StoredDryer> loadDryers();
    // Newest first, at most `limit`.
    std::vector<HistoryRecord> latestHistory(const std::string& dryer, int limit);
    // Oldest first, all of them (for the download).
    std::vector<HistoryRecord> allHistory(const std::string& dryer);
    // Oldest first, from `from` on.
    std::vector<GraphRecord> graphSince(const std::string& dryer, UnixTime from);
    // Oldest first: the newest record and, going back, each next one at least
    // `spacing` seconds older, `count` in all.
    std::vector<GraphRecord> spacedGraph(const std::string& dryer, int count, UnixTime spacing);

private:
    explicit Store(sqlite3* db);
    sqlite3_stmt* prepare(const char* sql);
    bool exec(const char* sql);
    std::string lastError() const;
    bool stepGraph(sqlite3_stmt* st, GraphRecord* out);

    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
    sqlite3_stmt* upsertState_ = nullptr;
    sqlite3_stmt* upsertOnline_ = nullptr;
    sqlite3_stmt* insertHistory_ = nullptr;
    sqlite3_stmt* insertGraph_ = nullptr;
    sqlite3_stmt* graphFrom_ = nullptr;
    sqlite3_stmt* graphAtOrBefore_ = nullptr;
};

}  // namespace pelarin::web
