/*
 * Turns option texts into BrokerSettings and stops at the first failure, prefixed with the
 * option's name. The address is parsed first because the certificate authority check depends on
 * its tls flag. Each file is opened only after the option it depends on has passed.
 */
#include "mqtt/broker_settings.h"

#include <algorithm>

namespace pelarin::mqtt {

Checked<BrokerSettings> loadBrokerSettings(const BrokerOptionValues& values, const BrokerOptionNames& names)
{
    using Result = Checked<BrokerSettings>;
    auto fail = [](std::string_view option, const std::string& why) {
        return Result::failure(std::string(option) + ": " + why);
    };
    if (values.url.empty()) return fail(names.url, "needs the broker's address, mqtt://HOST[:PORT] or mqtts://HOST[:PORT]");
    Checked<BrokerUrl> url = parseBrokerUrl(values.url);
    if (!url) return fail(names.url, url.error());

    BrokerSettings settings;
    settings.url = *url;
    const std::string& user = values.user;
    if (user.size() > kMaxUserLength) return fail(names.user, "longer than 256 characters");
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count
    // as below 0x20.
    if (std::any_of(user.begin(), user.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return fail(names.user, "holds a control character");
    settings.user = user;

    if (!values.passwordFile.empty()) {
        // Checked before the file is read, as MQTT 3.1.1 does not allow a password without a user
        // name.
        if (user.empty()) return fail(names.passwordFile, std::string("needs ") + std::string(names.user) + " too");
        Checked<Secret> password = readPasswordFile(values.passwordFile);
        if (!password) return fail(names.passwordFile, password.error());
        settings.password = std::move(*password);
    }
    if (!values.caFile.empty()) {
        if (!settings.url.tls) return fail(names.ca, "is for mqtts:// addresses only");
        Checked<std::filesystem::path> ca = checkCaFile(values.caFile);
        if (!ca) return fail(names.ca, ca.error());
        settings.caFile = *ca;
    }
    return settings;
}

}  // namespace pelarin::mqtt
