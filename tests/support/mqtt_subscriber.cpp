/*
 * Subscribes to the test broker through the Paho client and collects what arrives. The client's
 * callback appends each message under the mutex and then signals the condition variable; the
 * waiting methods test the same list under the same mutex. The constructor returns only after the
 * broker has answered the subscription, so a test may publish right afterwards.
 */
#include "mqtt_subscriber.h"

#include <mqtt/async_client.h>

#include <atomic>
#include <stdexcept>
#include <unistd.h>

namespace pelarin::test {

namespace {
std::atomic<int> subscriberCount {0};
}

struct MqttSubscriber::Callback : public ::mqtt::callback {
    explicit Callback(MqttSubscriber& owner) : owner_(owner) {}
    void message_arrived(::mqtt::const_message_ptr msg) override
    {
        {
            // The lock covers only the append. It is released before the notify, so a woken waiter
            // can take it at once.
            std::lock_guard lock(owner_.mutex_);
            owner_.messages_.push_back({msg->get_topic(), msg->to_string(), msg->is_retained(), msg->get_qos()});
        }
        owner_.arrived_.notify_all();
    }
    MqttSubscriber& owner_;
};

MqttSubscriber::MqttSubscriber(const MosquittoBroker& broker, const std::string& filter, const std::string& persistentName)
{
    const std::string scheme = broker.url().starts_with("mqtts") ? "ssl://" : "tcp://";
    const std::string uri = scheme + "127.0.0.1:" + std::to_string(broker.port());
    // Process id and counter keep generated ids apart, within a test program and between programs.
    // A broker drops the older connection when a second client arrives with the same id.
    const std::string id = persistentName.empty()
                               ? "test-subscriber-" + std::to_string(::getpid()) + "-" + std::to_string(subscriberCount++)
                               : persistentName;
    client_ = std::make_unique<::mqtt::async_client>(uri, id);
    callback_ = std::make_unique<Callback>(*this);
    // Set before connecting, since a kept session may deliver its queued messages as soon as the
    // connection stands.
    client_->set_callback(*callback_);
    ::mqtt::connect_options options;
    // A clean session is forgotten by the broker on disconnect. Only a named subscriber asks for
    // its subscription and queued messages to be kept.
    options.set_clean_session(persistentName.empty());
    if (!persistentName.empty()) options.set_automatic_reconnect(1, 2);
    options.set_user_name(broker.user());
    options.set_password(broker.password());
    options.set_connect_timeout(5);
    if (broker.url().starts_with("mqtts")) {
        ::mqtt::ssl_options ssl;
        ssl.set_trust_store(broker.caFile().string());
        options.set_ssl(ssl);
    }
    client_->connect(options)->wait();
    client_->subscribe(filter, 1)->wait();
}

MqttSubscriber::~MqttSubscriber()
{
    // A destructor must not throw, and the broker may already be stopped: errors are swallowed and
    // the wait ends after two seconds.
    try {
        if (client_->is_connected()) client_->disconnect()->wait_for(std::chrono::seconds(2));
    } catch (const std::exception&) {
    }
}

std::vector<ReceivedMessage> MqttSubscriber::messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<ReceivedMessage> MqttSubscriber::messagesOn(const std::string& topic) const
{
    std::vector<ReceivedMessage> out;
    for (const auto& m : messages())
        if (m.topic == topic) out.push_back(m);
    return out;
}

// The predicate runs with the mutex held, so it must not call messages(), messagesOn() or clear()
// on this object; that would deadlock.
bool MqttSubscriber::waitFor(const std::function<bool(const std::vector<ReceivedMessage>&)>& done,
                             std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return done(messages_); });
}

std::optional<ReceivedMessage> MqttSubscriber::waitForMessage(const std::string& topic, std::chrono::milliseconds timeout,
                                                              std::size_t after)
{
    std::optional<ReceivedMessage> found;
    waitFor(
        [&](const std::vector<ReceivedMessage>& all) {
            // Counted afresh on each wakeup, because the predicate gets the whole list again. With
            // after = 1 the first match compares 0 and is passed over, and the second compares 1
            // and is returned.
            std::size_t seen = 0;
            for (const auto& m : all) {
                if (m.topic != topic) continue;
                if (seen++ == after) {
                    found = m;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

void MqttSubscriber::clear()
{
    std::lock_guard lock(mutex_);
    messages_.clear();
}

}  // namespace pelarin::test
