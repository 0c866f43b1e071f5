/*
 * Hands arriving messages to a worker thread that commits them to the store in batches. add()
 * merges a message into pending_ under mutex_; run() takes the whole batch, writes it with the
 * lock released, then advances committed_ and storedMark_, or has putBack() join a failed batch
 * with what arrived meanwhile. Only the worker uses store_, so that needs no lock, while the
 * pending data, counters and stats are guarded by mutex_. flush() compares the counters to learn
 * that its messages are through.
 */
#include "web/store_writer.h"

#include <algorithm>

namespace pelarin::web {

namespace {

constexpr UnixTime kPruneEvery = 3600;
// While the store refuses writes, graph records beyond this many are let go,
// oldest first (shutdown records and states are all kept).
constexpr std::size_t kMaxHeldGraph = 200000;

}  // namespace

// worker_ is the last member, so everything run() uses exists before the thread starts; a member
// declared after it would not.
StoreWriter::StoreWriter(std::unique_ptr<Store> store, Now now, Log log, std::chrono::milliseconds gather)
    : store_(std::move(store)), now_(std::move(now)), log_(std::move(log)), gather_(gather), worker_([this] { run(); })
{
}

StoreWriter::~StoreWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void StoreWriter::add(const TelemetryMessage& message, UnixTime received, std::uint64_t mark)
{
    // Warning events are not kept: the state that follows carries the warning.
    if (std::holds_alternative<WarningEvent>(message.payload)) return;
    {
        std::lock_guard lock(mutex_);
        pendingMark_ = std::max(pendingMark_, mark);
        std::visit(
            [&](const auto& p) {
                using T = std::decay_t<decltype(p)>;
                // The first state of a dryer takes the next free slot, and stateIndex_ remembers
                // it so that later ones overwrite that slot.
                if constexpr (std::is_same_v<T, DryerState>) {
                    // Only the latest state of a dryer is kept.
                    const auto [it, fresh] = stateIndex_.try_emplace(message.dryer, pending_.states.size());
                    if (fresh) pending_.states.push_back({message.dryer, p, received});
                    else pending_.states[it->second] = {message.dryer, p, received};
                } else if constexpr (std::is_same_v<T, Availability>) {
                    pending_.availability.push_back({message.dryer, p.online, received});
                } else if constexpr (std::is_same_v<T, HistoryRecord>) {
                    pending_.history.push_back({message.dryer, p});
                } else if constexpr (std::is_same_v<T, GraphRecord>) {
                    pending_.graph.push_back({message.dryer, p});
                }
            },
            message.payload);
        // Counts messages, not items: two states of one dryer add 2 here but fill one pending
        // entry.
        ++added_;
        stats_.mostPending = std::max(stats_.mostPending, pending_.size());
    }
    wake_.notify_one();
}

void StoreWriter::flush()
{
    std::unique_lock lock(mutex_);
    const std::uint64_t target = added_;
    wake_.notify_one();
    // Messages added after the call do not prolong the wait. While the store refuses writes this
    // blocks until a retry succeeds or the writer stops.
    done_.wait(lock, [&] { return committed_ >= target || stopping_; });
}

StoreWriter::Stats StoreWriter::stats()
{
    std::lock_guard lock(mutex_);
    Stats s = stats_;
    s.pending = pending_.size();
    // Restarts both peaks, so two callers polling stats() would take them from each other.
    stats_.mostPending = pending_.size();
    stats_.slowestBatchMs = 0;
    return s;
}

// The caller must hold mutex_.
void StoreWriter::putBack(StoreBatch batch)
{
    // The batch that failed goes before what arrived since; a newer state of
    // a dryer still wins.
    for (auto& state : pending_.states) {
        const auto it = std::find_if(batch.states.begin(), batch.states.end(),
                                     [&](const auto& s) { return s.dryer == state.dryer; });
        if (it != batch.states.end()) *it = std::move(state);
        else batch.states.push_back(std::move(state));
    }
    batch.availability.insert(batch.availability.end(), pending_.availability.begin(), pending_.availability.end());
    batch.history.insert(batch.history.end(), pending_.history.begin(), pending_.history.end());
    batch.graph.insert(batch.graph.end(), pending_.graph.begin(), pending_.graph.end());
    if (batch.graph.size() > kMaxHeldGraph) {
        // With 199,950 records held and 120 new ones, the first 70 go.
        const std::size_t excess = batch.graph.size() - kMaxHeldGraph;
        batch.graph.erase(batch.graph.begin(), batch.graph.begin() + static_cast<std::ptrdiff_t>(excess));
        droppedGraph_ += excess;
    }
    pending_ = std::move(batch);
    // The entries have new positions now, so the index is built afresh.
    stateIndex_.clear();
    for (std::size_t i = 0; i < pending_.states.size(); ++i) stateIndex_[pending_.states[i].dryer] = i;
}

void StoreWriter::run()
{
    prune();
    std::unique_lock lock(mutex_);
    bool failing = false;
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty() && stopping_) break;
        // Gather a little more, so a turn carries many messages; after a
        // failure, wait longer before the next try.
        if (!stopping_) wake_.wait_for(lock, failing ? std::chrono::milliseconds(5000) : gather_, [this] { return stopping_; });
        StoreBatch batch = std::move(pending_);
        pending_ = StoreBatch {};
        stateIndex_.clear();
        // Read under the same lock that took the batch, so messages arriving during the write do
        // not count as committed.
        const std::uint64_t upTo = added_;
        const std::uint64_t mark = pendingMark_;
        lock.unlock();

        const auto start = std::chrono::steady_clock::now();
        const WriteResult result = store_->write(batch);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Logs only when the state changes: one line when an outage begins and one when it ends.
        if (result.ok && failing && log_) log_("the store takes writes again");
        if (!result.ok && !failing && log_) log_("cannot write to the store, keeping what arrives until it can: " + result.error);
        if (now_() - lastPrune_ >= kPruneEvery) prune();

        lock.lock();
        ++stats_.batches;
        stats_.slowestBatchMs = std::max(stats_.slowestBatchMs, ms);
        if (!result.ok) {
            ++stats_.failures;
            failing = true;
            // No retry once stopping, so a store that keeps failing cannot hold up the join in the
            // destructor.
            if (stopping_) {
                if (log_) log_(std::to_string(batch.size()) + " record(s) could not be written before the end");
                break;
            }
            putBack(std::move(batch));
            continue;
        }
        failing = false;
        committed_ = upTo;
        storedMark_ = mark;
        stats_.written += batch.size();
        stats_.historyRepeats += static_cast<std::uint64_t>(result.historyRepeats);
        done_.notify_all();
    }
    // Releases any flush() still waiting, even when the last batch was lost.
    committed_ = added_;
    done_.notify_all();
}

void StoreWriter::prune()
{
    // Set before the delete, so a failed prune also waits at least an hour for its next try.
    lastPrune_ = now_();
    const long long dropped = store_->pruneGraph(lastPrune_ - kGraphKeepSeconds);
    if (dropped < 0 && log_) log_("cannot drop old graph records from the store");
}

}  // namespace pelarin::web
