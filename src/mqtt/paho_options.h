#pragma once
// Paho's client and connect options from checked broker settings: TLS with
// the certificate authority and the host-name check on, the login, the
// will, keep-alive, and a clean or kept session. Paho keeps no persistence
// of its own here; a program that must not lose messages keeps its own.

#include "mqtt/broker_settings.h"

#include <mqtt/async_client.h>
#include <mqtt/connect_options.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelarin::mqtt {

struct WillMessage {
    std::string topic;
    std::string payload;
    int qos = 1;
    bool retained = true;
};

struct SessionSettings {
    std::string clientId;
    // true: the broker forgets the session at each connect; false: it keeps
    // the subscriptions and QoS 1 messages of this client id.
    bool cleanSession = true;
    std::chrono::seconds keepAlive {30};
    std::chrono::seconds connectTimeout {10};
    std::optional<WillMessage> will;
    // QoS 1 and 2 messages Paho lets go out before their acknowledgements.
    int maxInflight = 64;
    // Paho connects again by itself after a lost connection (not after a
    // failed first connect), waiting from `reconnectMin` doubling to `reconnectMax`.
    bool automaticReconnect = false;
    std::chrono::seconds reconnectMin {1};
    std::chrono::seconds reconnectMax {60};
};

// Longest client id made by clientIdFor.
inline constexpr std::size_t kMaxClientIdLength = 64;

// "<program>-<dryerId>", e.g. "pelarin-panel-dryer-1", cut to 64 characters.
std::string clientIdFor(std::string_view program, std::string_view dryerId);

::mqtt::connect_options makeConnectOptions(const BrokerSettings& broker, const SessionSettings& session);

// An asynchronous client for the broker with no persistence of Paho's own
// and MQTT 3.1.1.
std::unique_ptr<::mqtt::async_client> makeClient(const BrokerSettings& broker, const std::string& clientId);

// Words for a failed connect or a lost connection: the broker's refusal
// ("bad user name or password", "not authorized"), or Paho's code and
// message. Never a password (Paho's messages hold none).
std::string failureText(int returnCode, std::string_view message = {});

}  // namespace pelarin::mqtt
