/*
 * Carries MQTT messages from Paho's callbacks to a consumer through a bounded queue. A supervisor
 * thread connects, subscribes and reconnects; arrived() parses each message, queues it and calls
 * notify_, after which the consumer empties the queue with take(). A full queue blocks arrived()
 * until take() makes room or stop() ends the wait. mutex_ guards the queue and stats_, logMutex_
 * the logging state and sleepMutex_ the supervisor's pause; they are taken one after another,
 * never nested.
 */
#include "web/ingest.h"

#include "mqtt/checked.h"
#include "mqtt/paho_options.h"

#include <mqtt/async_client.h>

namespace pelarin::web {

namespace {

constexpr auto kRefusalLogEvery = std::chrono::seconds(10);
constexpr auto kBackoffFirst = std::chrono::seconds(1);
constexpr auto kBackoffLast = std::chrono::seconds(60);
const std::string kSubscription = "pelarin/+/#";

}  // namespace

class IngestCallback : public ::mqtt::callback {
public:
    explicit IngestCallback(Ingest& ingest) : ingest_(ingest) {}
    void message_arrived(::mqtt::const_message_ptr message) override
    {
        ingest_.arrived(message->get_topic(), message->get_payload_str());
    }
    void connection_lost(const std::string& cause) override { ingest_.connectionLost(cause); }

private:
    Ingest& ingest_;
};

Ingest::Ingest(mqtt::BrokerSettings broker, std::string clientId, std::size_t capacity, Log log,
               std::function<void()> notify)
    : broker_(std::move(broker)),
      clientId_(std::move(clientId)),
      capacity_(capacity),
      log_(std::move(log)),
      notify_(std::move(notify))
{
    client_ = mqtt::makeClient(broker_, clientId_);
    callback_ = std::make_unique<IngestCallback>(*this);
    // Set before start() connects, as a resumed session can deliver queued messages at once.
    client_->set_callback(*callback_);
}

Ingest::~Ingest() { stop(); }

void Ingest::start()
{
    if (supervisor_.joinable()) return;
    supervisor_ = std::thread([this] { supervise(); });
}

void Ingest::stop()
{
    // A repeated call ends here once the thread is joined. Nothing here resets stopping_, so a
    // thread started after stop() would end at once.
    if (stopping_.exchange(true) && !supervisor_.joinable()) return;
    {
        // Under the lock, so no waiter misses the news between its check and its wait.
        std::lock_guard lock(mutex_);
    }
    // Frees an arrived() blocked on a full queue. Paho holds its lock during that wait, so the
    // join and the disconnect below could otherwise stall.
    room_.notify_all();
    {
        std::lock_guard lock(sleepMutex_);
    }
    wake_.notify_all();
    // Joined before the disconnect, so the supervisor cannot connect again afterwards.
    if (supervisor_.joinable()) supervisor_.join();
    try {
        if (client_->is_connected()) client_->disconnect(std::chrono::milliseconds(500))->wait_for(std::chrono::seconds(2));
    } catch (const ::mqtt::exception&) {
        // Going away regardless.
    }
}

void Ingest::setState(bool connected, const std::string& line)
{
    {
        std::lock_guard lock(mutex_);
        stats_.connected = connected;
    }
    std::lock_guard lock(logMutex_);
    // Attempts that keep failing with the same text give one line, not one per attempt.
    if (line == lastStateLine_) return;
    lastStateLine_ = line;
    if (log_) log_(line);
}

void Ingest::sleepFor(std::chrono::milliseconds pause)
{
    std::unique_lock lock(sleepMutex_);
    wake_.wait_for(lock, pause, [this] { return stopping_.load(); });
}

// Paho holds its own lock while it calls arrived(), which may wait for room
// in the queue; so Paho is never called here with mutex_ held.
void Ingest::supervise()
{
    mqtt::SessionSettings session;
    session.clientId = clientId_;
    session.cleanSession = false;  // the broker keeps our subscription and queues QoS 1 messages meanwhile
    session.automaticReconnect = false;  // this loop reconnects, with its own backoff
    const ::mqtt::connect_options options = mqtt::makeConnectOptions(broker_, session);
    auto backoff = std::chrono::milliseconds(kBackoffFirst);
    // Waited for in short steps, so stop() never waits for a broker.
    auto finished = [this](const ::mqtt::token_ptr& token) {
        while (!token->wait_for(std::chrono::milliseconds(250)))
            if (stopping_) return false;
        return true;
    };
    while (!stopping_) {
        if (client_->is_connected()) {
            sleepFor(std::chrono::seconds(1));
            continue;
        }
        std::string failure;
        try {
            if (finished(client_->connect(options)) && client_->is_connected())
                finished(client_->subscribe(kSubscription, 1));
        } catch (const ::mqtt::exception& e) {
            failure = mqtt::failureText(e.get_return_code(), e.get_message());
        }
        if (stopping_) break;
        if (client_->is_connected()) {
            setState(true, "connected to the broker " + broker_.url.text() + " as " + mqtt::quoted(clientId_) +
                               ", subscribed to " + kSubscription);
            backoff = kBackoffFirst;
            continue;
        }
        if (failure.empty()) failure = "no answer";
        setState(false, "cannot reach the broker " + broker_.url.text() + ": " + failure +
                            " (trying again, at most every minute)");
        sleepFor(backoff);
        // The pauses run 1, 2, 4, 8, 16 and 32 seconds, then 60, as 64 is cut to the limit. A
        // connection sets them back to 1.
        backoff = std::min(backoff * 2, std::chrono::milliseconds(kBackoffLast));
    }
}

void Ingest::connectionLost(const std::string& cause)
{
    setState(false, "lost the broker " + broker_.url.text() + (cause.empty() ? "" : ": " + mqtt::quoted(cause)));
    {
        std::lock_guard lock(sleepMutex_);
    }
    wake_.notify_all();
}

void Ingest::logRefusal(const std::string& topic, const std::string& why)
{
    // One line per ten seconds at most, however much arrives.
    std::lock_guard lock(logMutex_);
    // Counted even when no line is written. After a line at 0 s, refusals at 3 s and 12 s give one
    // line at 12 s, for 2 messages.
    ++refusalsUnlogged_;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRefusalLog_ < kRefusalLogEvery) return;
    lastRefusalLog_ = now;
    if (log_)
        log_("dropped " + std::to_string(refusalsUnlogged_) + " message(s) that do not fit the contract; latest on " +
             mqtt::quoted(topic) + ": " + why);
    refusalsUnlogged_ = 0;
}

void Ingest::arrived(const std::string& topic, const std::string& payload)
{
    // Parsed outside the lock, so the consumer is not held up. The time is taken before any wait
    // for room, so an item's age includes that wait.
    ParseResult parsed = parseMessage(topic, payload);
    const auto now = std::chrono::steady_clock::now();
    bool notify = false;
    {
        std::unique_lock lock(mutex_);
        ++stats_.received;
        if (!parsed.message) {
            (parsed.ignored ? stats_.ignored : stats_.refused) += 1;
        } else {
            if (queue_.size() >= capacity_) {
                ++stats_.fullWaits;
                // The wait releases mutex_, which take() needs to make room. On stop the message
                // is let go, counted as received but not as accepted.
                room_.wait(lock, [this] { return queue_.size() < capacity_ || stopping_; });
                if (stopping_) return;
            }
            queue_.push_back(Item {std::move(*parsed.message), now});
            ++stats_.accepted;
            stats_.mostQueued = std::max(stats_.mostQueued, queue_.size());
            // Only the first item since the queue was last emptied asks for a call: three messages
            // before the next take() give one notification.
            notify = !notified_;
            notified_ = true;
        }
    }
    // An accepted message was moved from, but its optional still holds a value, so it does not
    // pass for a refusal.
    if (!parsed.message && !parsed.ignored) logRefusal(topic, parsed.error);
    // Called with mutex_ released, so notify_ may itself call take().
    if (notify && notify_) notify_();
}

std::size_t Ingest::take(std::vector<Item>& out, std::size_t max)
{
    std::size_t moved = 0;
    {
        std::lock_guard lock(mutex_);
        while (moved < max && !queue_.empty()) {
            out.push_back(std::move(queue_.front()));
            queue_.pop_front();
            ++moved;
        }
        // A caller that stops at max must come back by itself: with 3 queued and max 2, notified_
        // stays true and the third brings no new notification.
        if (queue_.empty()) notified_ = false;
    }
    room_.notify_all();
    return moved;
}

Ingest::Stats Ingest::stats()
{
    std::lock_guard lock(mutex_);
    Stats s = stats_;
    s.queued = queue_.size();
    // Restarts the peak at the present length, so each call reports the most since the call
    // before: after a peak of 40 with 5 left, it gives 40 and goes on from 5.
    stats_.mostQueued = queue_.size();
    return s;
}

}  // namespace pelarin::web
