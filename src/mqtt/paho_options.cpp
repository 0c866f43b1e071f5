#include "mqtt/paho_options.h"

#include <MQTTAsync.h>
#include <mqtt/ssl_options.h>
#include <mqtt/will_options.h>

namespace pelarin::mqtt {

std::string clientIdFor(std::string_view program, std::string_view dryerId)
{
    std::string id(program);
    id += '-';
    id += dryerId;
    // The cut falls on the end of the dryer id. A 32-character id stays whole with a program name
    // of up to 31 characters: 31 + 1 + 32 = 64.
    if (id.size() > kMaxClientIdLength) id.resize(kMaxClientIdLength);
    return id;
}

::mqtt::connect_options makeConnectOptions(const BrokerSettings& broker, const SessionSettings& session)
{
    ::mqtt::connect_options options;
    options.set_mqtt_version(MQTTVERSION_3_1_1);
    options.set_clean_session(session.cleanSession);
    options.set_keep_alive_interval(session.keepAlive);
    options.set_connect_timeout(session.connectTimeout);
    options.set_max_inflight(session.maxInflight);
    // Login fields are left unset when empty, so the connect carries none rather than an empty
    // name or password.
    if (!broker.user.empty()) options.set_user_name(broker.user);
    if (!broker.password.empty()) options.set_password(broker.password.reveal());
    if (session.will) {
        const WillMessage& w = *session.will;
        options.set_will(::mqtt::will_options(w.topic, w.payload, w.qos, w.retained));
    }
    if (broker.url.tls) {
        ::mqtt::ssl_options ssl;
        // Both checks: the chain up to a trusted authority, and the
        // certificate's name against the host we asked for.
        ssl.set_enable_server_cert_auth(true);
        ssl.set_verify(true);
        if (!broker.caFile.empty()) ssl.set_trust_store(broker.caFile.string());
        options.set_ssl(std::move(ssl));
    }
    if (session.automaticReconnect) options.set_automatic_reconnect(session.reconnectMin, session.reconnectMax);
    else options.set_automatic_reconnect(false);
    return options;
}

std::unique_ptr<::mqtt::async_client> makeClient(const BrokerSettings& broker, const std::string& clientId)
{
    // The typed null picks the constructor that takes a persistence object and tells Paho to keep
    // none.
    return std::make_unique<::mqtt::async_client>(broker.url.pahoUri(), clientId,
                                                  ::mqtt::create_options(MQTTVERSION_3_1_1),
                                                  static_cast<::mqtt::iclient_persistence*>(nullptr));
}

std::string failureText(int returnCode, std::string_view message)
{
    // The broker's answers to a connect (MQTT 3.1.1 CONNACK).
    switch (returnCode) {
    case 1: return "the broker refused the protocol version";
    case 2: return "the broker refused the client id";
    case 3: return "the broker is unavailable";
    case 4: return "the broker refused the login (bad user name or password)";
    case 5: return "the broker refused the login (not authorized)";
    default: break;
    }
    // Other codes land here, including Paho's own negative ones.
    std::string text = "code " + std::to_string(returnCode);
    if (!message.empty()) {
        text += ": ";
        // quoted() is used for its escaping and length limit, and its two quote marks are then
        // taken off: code -1 with message timeout gives "code -1: timeout".
        text += quoted(message, 160).substr(1);
        text.pop_back();
    }
    return text;
}

}  // namespace pelarin::mqtt
