/*
 * Runs the telemetry thread, which watches the dryer's state and sends it to the broker along with
 * warnings, shutdown history and graph records. Other threads leave their work in the Handover
 * under its mutex and wake the worker; Paho's threads do the same through the session's wake
 * function, so the Worker's own members need no lock. The state is sent as its latest value, while
 * the other messages go through the outbox and stay there until acknowledged. Each pass takes in
 * events first, then queues new messages, and publishes last. stop() ends the loop and joins the
 * thread.
 */
#include "telemetry/telemetry.h"

#include "mqtt/topics.h"
#include "telemetry/discovery.h"
#include "telemetry/paho_session.h"
#include "telemetry/payloads.h"
#include "warnings/shutdown_recorder.h"

#include <algorithm>
#include <optional>
#include <pthread.h>
#include <set>

namespace pelarin::telemetry {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The id the state message is published under, to learn when it is through.
constexpr std::int64_t kStateMessageId = -1;
// Records read from the history store at a time. A shorter batch also tells syncHistory() that it
// has reached the end.
constexpr std::size_t kHistoryBatch = 100;
// At one record every ten seconds this holds a little over ten minutes.
constexpr std::size_t kMaxQueuedGraphs = 64;
// Bounds the wait in close(), and with it the part of stop() that depends on the network.
constexpr auto kCloseLimit = std::chrono::milliseconds(1500);

}  // namespace

std::filesystem::path outboxFileIn(const std::filesystem::path& disk) { return disk / "Telemetry" / "outbox.db"; }

// Lives on the telemetry thread's stack and refers to the owner's configuration, sources and log,
// so the owner has to join the thread before those go away.
class Telemetry::Worker {
public:
    // Members are initialised in the order of their declaration. The owner and the configuration
    // must stay declared ahead of the outbox and the topics, which are built from them.
    explicit Worker(Telemetry& owner)
        : owner_(owner),
          config_(owner.config_),
          timing_(owner.config_.timing),
          handover_(owner.handover_),
          outbox_(config_.outboxFile, config_.outboxLimit, [this](const std::string& notice) { say(notice); }),
          availabilityTopic_(mqtt::dryerTopic(config_.dryerId, mqtt::kAvailabilityTopic)),
          stateTopic_(mqtt::dryerTopic(config_.dryerId, mqtt::kStateTopic)),
          warningTopic_(mqtt::dryerTopic(config_.dryerId, mqtt::kWarningTopic)),
          historyTopic_(mqtt::dryerTopic(config_.dryerId, mqtt::kHistoryTopic)),
          graphTopic_(mqtt::dryerTopic(config_.dryerId, mqtt::kGraphLogTopic)),
          backoff_(timing_.backoffMin)
    {
    }

    void run();

private:
    // Waiting lasts until nextAttempt_; Connecting lasts until Paho's event tells the outcome, and
    // no second attempt starts meanwhile.
    enum class Connection { Waiting, Connecting, Connected };

    void say(const std::string& line) { owner_.log_(line); }
    bool makeSession();
    void handleEvents(SteadyClock::time_point now);
    void connected(SteadyClock::time_point now);
    void disconnected(SteadyClock::time_point now, const std::string& why, bool lost);
    void connectIfDue(SteadyClock::time_point now);
    void lookAtState();
    // A broker that keeps the connection but acknowledges nothing: what
    // waits for acknowledgement is sent again now and then.
    void resendIfStalled(SteadyClock::time_point now);
    void publishState(SteadyClock::time_point now);
    void publishDiscovery();
    void fillWindow();
    void queue(const std::vector<OutboxMessage>& messages, std::optional<std::int64_t> historySeq = std::nullopt);
    void syncHistory();
    // Waits for the next tick or a hand-over; false once stopping.
    bool wait(std::deque<logging::GraphRecordWritten>& graphs, bool& history);

    Telemetry& owner_;
    const TelemetryConfig& config_;
    const TelemetryTiming& timing_;
    std::shared_ptr<Handover> handover_;
    Outbox outbox_;
    // Set once, when the outbox opens. While it is false the state is still published, but nothing
    // is queued, read from the history or sent from the outbox.
    bool outboxUsable_ = false;
    // Keeps a run of failed writes to one log line; the next write that succeeds clears it.
    bool outboxFailureSaid_ = false;
    std::unique_ptr<PahoSession> session_;

    const std::string availabilityTopic_;
    const std::string stateTopic_;
    const std::string warningTopic_;
    const std::string historyTopic_;
    const std::string graphTopic_;

    Connection connection_ = Connection::Waiting;
    // The initial value lies in the past, so the first attempt is due at once.
    SteadyClock::time_point nextAttempt_ {};
    std::chrono::milliseconds backoff_;
    // The reason last logged for a failed connect. Repeats of it stay silent until a connection is
    // made or lost.
    std::string lastFailureSaid_;
    bool everConnected_ = false;

    // The view last computed, whether or not it has been published. Empty until there is something
    // to tell.
    std::optional<StateView> view_;
    std::uint32_t viewSequence_ = 0;
    bool viewLost_ = false;
    bool viewMetric_ = false;
    bool stateDirty_ = false;
    // At most one state message waits for acknowledgement. Changes in the meantime gather in view_
    // and go out together in the next one.
    bool stateInFlight_ = false;
    // Empty means that no state was sent on this connection, which publishState() treats as long
    // overdue.
    std::optional<SteadyClock::time_point> lastStateAt_;
    // The plenum count last announced. -1 equals no real count, so it forces the announcement.
    int discoveryPlenums_ = -1;

    SteadyClock::time_point lastProgress_ {};  // the last acknowledgement, or the connect
    bool stallSaid_ = false;                   // once per connection
    std::set<std::int64_t> inFlight_;
    // The outbox is read from behind this id; 0 starts again at the oldest message kept.
    std::int64_t lastSent_ = 0;
    // The outbox may hold messages not yet sent: it is read only then.
    bool unsent_ = true;
    // The history sequence number up to which records were handed to the outbox. Empty until
    // syncHistory() has read or set it.
    std::optional<std::int64_t> historyLast_;
};

void Telemetry::Worker::run()
{
    if (const std::string problem = outbox_.open(); problem.empty()) {
        outboxUsable_ = true;
    } else {
        say("outbox " + config_.outboxFile.string() + " cannot be used (" + problem +
            "): warning, history and graph messages are not sent");
    }
    if (!makeSession()) return;
    say("publishing dryer '" + config_.dryerId + "' to " + config_.broker.url.text());
    // What the history got while the panel was off, before anything else.
    syncHistory();

    std::deque<logging::GraphRecordWritten> graphs;
    bool history = false;
    for (;;) {
        const auto now = SteadyClock::now();
        // Events come first: they settle whether there is a connection and free places in the
        // window, and the steps below depend on both.
        handleEvents(now);
        if (history) syncHistory();
        // Graph records go into the outbox whether or not there is a connection, in one write for
        // all that arrived since the last pass.
        if (!graphs.empty()) {
            std::vector<OutboxMessage> messages;
            for (const auto& g : graphs) messages.push_back({0, MessageKind::Graph, graphTopic_, graphJson(g.record, g.at)});
            graphs.clear();
            queue(messages);
        }
        // Done without a connection too, so that a warning raised or cleared meanwhile is queued
        // and reaches the broker later.
        lookAtState();
        connectIfDue(now);
        if (connection_ == Connection::Connected) {
            resendIfStalled(now);
            publishState(now);
            fillWindow();
        }
        if (!wait(graphs, history)) break;
    }
    // A broker drops the will after a proper disconnect, so "offline" has to be published here.
    // Without a connection the topic is left empty.
    session_->close(connection_ == Connection::Connected ? availabilityTopic_ : std::string(), std::string(mqtt::kOffline),
                    kCloseLimit);
    session_.reset();
    owner_.connected_ = false;
}

bool Telemetry::Worker::makeSession()
{
    mqtt::SessionSettings session;
    session.clientId = mqtt::clientIdFor("pelarin-panel", config_.dryerId);
    session.cleanSession = true;  // what is not acknowledged is sent again from the outbox
    session.keepAlive = timing_.keepAlive;
    session.connectTimeout = timing_.connectTimeout;
    // Sent by the broker when the connection breaks without a disconnect. It is retained on the
    // same topic as the "online" from connected(), so it replaces that value for later subscribers
    // as well.
    session.will = mqtt::WillMessage {availabilityTopic_, std::string(mqtt::kOffline), 1, true};
    // Paho's threads may call the wake function late. The weak pointer makes such a call do
    // nothing once the Handover is gone, and the function does not touch the Worker at all.
    std::weak_ptr<Handover> weak = handover_;
    try {
        session_ = std::make_unique<PahoSession>(config_.broker, session, [weak] {
            if (auto h = weak.lock()) {
                {
                    std::lock_guard lock(h->mutex);
                    // Set under the mutex, so that a wake falling between the worker's test and
                    // its sleep is not missed.
                    h->wakeRequested = true;
                }
                h->wake.notify_one();
            }
        });
        return true;
    } catch (const std::exception& e) {
        say(std::string("cannot use the broker address ") + config_.broker.url.text() + ": " + e.what());
        return false;
    }
}

// Returns after one tick even if nobody woke it, because changes of the dryer's state are found by
// looking and not announced.
bool Telemetry::Worker::wait(std::deque<logging::GraphRecordWritten>& graphs, bool& history)
{
    std::unique_lock lock(handover_->mutex);
    handover_->wake.wait_for(lock, timing_.tick, [&] { return handover_->stopping || handover_->wakeRequested; });
    handover_->wakeRequested = false;
    // The caller's queue must be empty, as it is handed over in exchange. Swapping keeps the lock
    // short; the JSON is made after it is released.
    graphs.swap(handover_->graphs);
    history = std::exchange(handover_->historyChanged, false);
    return !handover_->stopping;
}

void Telemetry::Worker::handleEvents(SteadyClock::time_point now)
{
    // Collected during the loop and removed in one call. An id acknowledged just before a Lost
    // event in the same batch is still removed, although disconnected() clears inFlight_.
    std::vector<std::int64_t> delivered;
    for (const PahoSession::Event& e : session_->takeEvents()) {
        using T = PahoSession::Event::Type;
        switch (e.type) {
        case T::Connected: connected(now); break;
        case T::ConnectFailed: disconnected(now, e.text, false); break;
        case T::Lost: disconnected(now, e.text, true); break;
        case T::Delivered:
            lastProgress_ = now;
            if (e.id == kStateMessageId) {
                stateInFlight_ = false;
                break;
            }
            inFlight_.erase(e.id);
            delivered.push_back(e.id);
            break;
        case T::PublishFailed:
            if (e.id == kStateMessageId) {
                stateInFlight_ = false;
                break;
            }
            // Sent again, in order, with the next fill.
            if (inFlight_.erase(e.id) != 0) lastSent_ = std::min(lastSent_, e.id - 1);
            unsent_ = true;
            break;
        }
    }
    if (!delivered.empty()) {
        outbox_.remove(delivered);
        owner_.delivered_ += delivered.size();
    }
}

void Telemetry::Worker::connected(SteadyClock::time_point now)
{
    // Paho may tell a connect's success more than once.
    if (connection_ == Connection::Connected) return;
    connection_ = Connection::Connected;
    lastProgress_ = now;
    stallSaid_ = false;
    owner_.connected_ = true;
    backoff_ = timing_.backoffMin;
    lastFailureSaid_.clear();
    everConnected_ = true;
    say("connected to " + config_.broker.url.text());
    // Whatever the old connection left unacknowledged counts as not sent. Reading starts again at
    // the oldest message, so the broker may get one twice, as QoS 1 allows.
    inFlight_.clear();
    lastSent_ = 0;
    unsent_ = true;
    stateInFlight_ = false;
    // Id 0 asks for no event, so this message takes no place in the window.
    session_->publish(availabilityTopic_, std::string(mqtt::kOnline), 1, true, 0);
    // If there is no view yet, the -1 makes lookAtState() publish the discovery messages as soon
    // as the first one is made.
    discoveryPlenums_ = -1;
    if (view_) publishDiscovery();
    // The retained state goes out again at once.
    stateDirty_ = true;
    lastStateAt_.reset();
}

// Handles a lost connection, a failed attempt and an attempt Paho refused to start. A loss goes
// back to the shortest wait; repeated failures wait longer each time.
void Telemetry::Worker::disconnected(SteadyClock::time_point now, const std::string& why, bool lost)
{
    const bool wasConnected = connection_ == Connection::Connected;
    connection_ = Connection::Waiting;
    owner_.connected_ = false;
    inFlight_.clear();
    lastSent_ = 0;
    stateInFlight_ = false;
    if (lost || wasConnected) {
        backoff_ = timing_.backoffMin;
        say("connection to " + config_.broker.url.text() + " lost (" + why + "); connecting again");
        lastFailureSaid_.clear();
    } else if (why != lastFailureSaid_) {
        say("cannot connect to " + config_.broker.url.text() + ": " + why + "; trying again, waiting up to " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timing_.backoffMax).count()) +
            " s between attempts");
        lastFailureSaid_ = why;
    }
    nextAttempt_ = now + backoff_;
    // Doubles the wait for the next failure up to the limit. With a minimum of 1 s and a maximum
    // of 5 s the waits are 1, 2, 4, 5 and 5 s.
    backoff_ = std::min(backoff_ * 2, timing_.backoffMax);
}

void Telemetry::Worker::connectIfDue(SteadyClock::time_point now)
{
    if (connection_ != Connection::Waiting || now < nextAttempt_) return;
    std::string error;
    if (session_->connect(error)) {
        connection_ = Connection::Connecting;
        return;
    }
    // No event follows an attempt that did not start, so it is counted as a failure here.
    // Otherwise the next pass would try again without waiting.
    disconnected(now, error, false);
}

void Telemetry::Worker::lookAtState()
{
    const link::DryerState& state = owner_.sources_.state;
    const std::uint32_t sequence = state.shadowSequence();
    const bool lost = owner_.sources_.link.isLost();
    const bool metric = state.panel.metricUnits.load(std::memory_order_relaxed) != 0;
    // Nothing to tell before the first frame, unless the link is already lost.
    if (sequence == 0 && !lost) return;
    // Spares the snapshot and the texts when none of the three inputs has changed.
    if (view_ && sequence == viewSequence_ && lost == viewLost_ && metric == viewMetric_) return;

    const link::ShadowSnapshot shadow = state.snapshot();
    StateView view = makeStateView(shadow, metric, lost);
    // Taken from the snapshot, not from the number read above: a frame may have arrived between
    // the two, and the number has to belong to the view that is kept.
    viewSequence_ = shadow.sequence;
    viewLost_ = lost;
    viewMetric_ = metric;

    // Compared before view_ is replaced below. On the first look there is no earlier warning, so
    // one that is already active is reported as raised.
    const std::optional<WarningView>& before = view_ ? view_->warning : std::nullopt;
    if (view.warning != before) {
        const auto at = std::chrono::system_clock::now();
        std::vector<OutboxMessage> messages;
        // A change straight from one warning to another gives two messages with the same time, the
        // cleared one first.
        if (before) messages.push_back({0, MessageKind::Warning, warningTopic_, warningJson(*before, WarningEvent::Cleared, at)});
        if (view.warning)
            messages.push_back({0, MessageKind::Warning, warningTopic_, warningJson(*view.warning, WarningEvent::Raised, at)});
        queue(messages);
    }
    // A new frame with the same published values does not mark the state as changed.
    if (!view_ || view != *view_) stateDirty_ = true;
    view_ = std::move(view);
    if (connection_ == Connection::Connected && static_cast<int>(view_->plenums.size()) != discoveryPlenums_) publishDiscovery();
}

void Telemetry::Worker::resendIfStalled(SteadyClock::time_point now)
{
    // Four keep-alive periods: with 30 s the resend comes after 120 s without an acknowledgement.
    const auto limit = 4 * std::chrono::duration_cast<std::chrono::milliseconds>(timing_.keepAlive);
    if ((!stateInFlight_ && inFlight_.empty()) || now - lastProgress_ < limit) return;
    if (!stallSaid_)
        say("the broker has acknowledged nothing for " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s; sending again");
    stallSaid_ = true;
    // Starts the count again, so the next resend is a full limit away and not in the next pass.
    lastProgress_ = now;
    stateInFlight_ = false;
    stateDirty_ = true;
    inFlight_.clear();
    lastSent_ = 0;
    unsent_ = true;
}

void Telemetry::Worker::publishState(SteadyClock::time_point now)
{
    if (!view_ || stateInFlight_) return;
    // A state never sent on this connection counts as infinitely old and passes both tests below.
    const auto since = lastStateAt_ ? now - *lastStateAt_ : SteadyClock::duration::max();
    // A change waits for the minimum interval and an unchanged state for the heartbeat. With 1 s
    // and 60 s, a change 0.4 s after the last message stays marked and goes out in a later pass.
    const bool due = (stateDirty_ && since >= timing_.minStateInterval) || since >= timing_.heartbeat;
    if (!due) return;
    // When Paho refuses the message no flag is touched, so the next pass tries again.
    if (!session_->publish(stateTopic_, stateJson(config_.dryerId, *view_, std::chrono::system_clock::now()), 1, true,
                           kStateMessageId))
        return;
    // Setting this after publish() is soon enough even if the acknowledgement is quick, because
    // events are taken on this same thread in a later pass. The same holds for inFlight_ in
    // fillWindow().
    stateInFlight_ = true;
    stateDirty_ = false;
    lastStateAt_ = now;
    ++owner_.stateMessages_;
}

void Telemetry::Worker::publishDiscovery()
{
    // An empty prefix turns discovery off.
    if (config_.discoveryPrefix.empty() || !view_) return;
    discoveryPlenums_ = static_cast<int>(view_->plenums.size());
    for (const DiscoveryMessage& m : discoveryMessages(config_.discoveryPrefix, config_.dryerId, discoveryPlenums_))
        session_->publish(m.topic, m.payload, 1, true, 0);
}

// Hands outbox messages to Paho in the order of their ids until the window is full. They stay in
// the outbox until handleEvents() sees them acknowledged.
void Telemetry::Worker::fillWindow()
{
    if (!outboxUsable_ || !unsent_) return;
    while (inFlight_.size() < timing_.window) {
        const std::size_t room = timing_.window - inFlight_.size();
        const auto batch = outbox_.next(lastSent_, room);
        // Fewer messages than asked for means the outbox holds no more. With a window of 10 and 7
        // in flight it asks for 3; if 2 come, they are sent and the outbox is not read in later
        // passes until something sets unsent_ again.
        if (batch.size() < room) unsent_ = false;
        if (batch.empty()) return;
        for (const OutboxMessage& m : batch) {
            if (!session_->publish(m.topic, m.payload, 1, false, m.id)) {
                // The short-batch test may just have cleared this. lastSent_ still names the
                // message before the refused one, so the next fill resumes there.
                unsent_ = true;
                return;
            }
            inFlight_.insert(m.id);
            lastSent_ = m.id;
        }
    }
}

// Writes the messages and the history position in one append. With a position and no messages it
// just moves the position.
void Telemetry::Worker::queue(const std::vector<OutboxMessage>& messages, std::optional<std::int64_t> historySeq)
{
    if (!outboxUsable_ || (messages.empty() && !historySeq)) return;
    if (outbox_.append(messages, historySeq)) {
        outboxFailureSaid_ = false;
        if (!messages.empty()) unsent_ = true;
        return;
    }
    if (!outboxFailureSaid_) say("outbox " + config_.outboxFile.string() + " cannot be written: messages are lost");
    outboxFailureSaid_ = true;
}

void Telemetry::Worker::syncHistory()
{
    warnings::ShutdownRecorder* recorder = owner_.sources_.recorder;
    if (!recorder || !outboxUsable_) return;
    const warnings::SequenceNumber last = recorder->lastSequence();
    // The position stays as it was, so the next call tries again from the same place.
    if (!last.result.ok()) return;
    if (!historyLast_) historyLast_ = outbox_.historySeq();
    if (!historyLast_) {
        // The first start with telemetry: records from before it are not sent.
        historyLast_ = last.seq;
        queue({}, last.seq);
        return;
    }
    // Sequence numbers in one store go up. If the outbox remembers 120 and the store's last is 3,
    // the store is a new one and reading starts from 0.
    if (last.seq < *historyLast_) {
        say("the shutdown history store was started anew: its records are sent from its first");
        historyLast_ = 0;
    }
    // 250 records are read as 100, 100 and 50, and the short batch ends the loop. With exactly
    // 200, a third read that finds nothing ends it.
    for (;;) {
        const warnings::RecordList list = recorder->readRecordsAfter(*historyLast_, kHistoryBatch);
        if (!list.result.ok() || list.records.empty()) return;
        std::vector<OutboxMessage> messages;
        for (const warnings::HistoryRecord& r : list.records)
            messages.push_back({0, MessageKind::History, historyTopic_, historyJson(r)});
        const std::int64_t newest = list.records.back().seq;
        queue(messages, newest);
        historyLast_ = newest;
        if (list.records.size() < kHistoryBatch) return;
    }
}

Telemetry::Telemetry(TelemetryConfig config, TelemetrySources sources, LogSink log)
    : config_(std::move(config)), sources_(sources), log_(std::move(log)), handover_(std::make_shared<Handover>())
{
    // Calling an empty std::function throws, so a sink that does nothing takes its place and say()
    // needs no test.
    if (!log_) log_ = [](const std::string&) {};
}

// The thread uses this object's members, so it has to end before they are destroyed. Destroying a
// thread that is still joinable would also terminate the program.
Telemetry::~Telemetry() { stop(); }

void Telemetry::start()
{
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
        // Paho's threads, started from this one, take its name too.
        pthread_setname_np(pthread_self(), "telemetry");
        // Made inside the thread, so the outbox and the session are opened, used and closed on
        // this one thread.
        Worker worker(*this);
        worker.run();
    });
}

// Blocks until the worker has finished its pass and closed the session. A second call finds no
// thread to join and returns.
void Telemetry::stop()
{
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(handover_->mutex);
        handover_->stopping = true;
    }
    handover_->wake.notify_one();
    thread_.join();
}

void Telemetry::Handover::addGraph(const logging::GraphRecordWritten& record)
{
    {
        std::lock_guard lock(mutex);
        // One every ten seconds at most; a worker that fell this far behind loses the oldest.
        if (graphs.size() >= kMaxQueuedGraphs) graphs.pop_front();
        graphs.push_back(record);
        wakeRequested = true;
    }
    // Notified after the lock is released, so the woken worker does not run straight into a held
    // mutex.
    wake.notify_one();
}

void Telemetry::Handover::historyChangedNow()
{
    {
        std::lock_guard lock(mutex);
        // A flag is enough, not a count: one syncHistory() reads every record after its position,
        // however many calls came before it.
        historyChanged = true;
        wakeRequested = true;
    }
    wake.notify_one();
}

void Telemetry::graphRecordWritten(const logging::GraphRecordWritten& record) { handover_->addGraph(record); }

void Telemetry::historyRecorded() { handover_->historyChangedNow(); }

// The hook holds the Handover itself and not this object, so it can still be called after
// Telemetry is gone. Records then gather in the queue up to its limit.
std::function<void(const logging::GraphRecordWritten&)> Telemetry::graphHook() const
{
    return [h = handover_](const logging::GraphRecordWritten& record) { h->addGraph(record); };
}

std::function<void()> Telemetry::historyHook() const
{
    return [h = handover_] { h->historyChangedNow(); };
}

// The three values are read one after the other and need not belong to the same moment. Delivered
// counts outbox messages; state messages are counted when Paho takes them.
Telemetry::Figures Telemetry::figures() const { return {connected_.load(), stateMessages_.load(), delivered_.load()}; }

}  // namespace pelarin::telemetry
