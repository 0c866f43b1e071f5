#pragma once
// A test's window on a broker: subscribes to a topic filter with the broker's
// login and keeps every message that arrives, for the test to wait for and read.

#include "mosquitto_broker.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mqtt {
class async_client;
}

namespace pelarin::test {

struct ReceivedMessage {
    std::string topic;
    std::string payload;
    bool retained = false;
    int qos = 0;
};

class MqttSubscriber {
public:
    // Connects with the broker's user and password (and its authority with
    // TLS) and subscribes to `filter` at QoS 1; throws when that fails.
    // A `persistentName` gives a kept session under that client id that
    // reconnects by itself: the broker queues its messages while it is away.
    MqttSubscriber(const MosquittoBroker& broker, const std::string& filter, const std::string& persistentName = {});
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    std::vector<ReceivedMessage> messages() const;
    std::vector<ReceivedMessage> messagesOn(const std::string& topic) const;
    // Waits until `done` holds for the messages so far; true when it did.
    bool waitFor(const std::function<bool(const std::vector<ReceivedMessage>&)>& done, std::chrono::milliseconds timeout);
    // Waits for a message on `topic` (after `after` messages on it); the message, or none.
    std::optional<ReceivedMessage> waitForMessage(const std::string& topic, std::chrono::milliseconds timeout,
                                                  std::size_t after = 0);
    void clear();

private:
    struct Callback;
    std::unique_ptr<::mqtt::async_client> client_;
    std::unique_ptr<Callback> callback_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<ReceivedMessage> messages_;
};

}  // namespace pelarin::test
