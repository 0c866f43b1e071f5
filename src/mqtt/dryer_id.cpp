/*
 * Checks dryer ids and derives one from the host name. An id that was given is accepted or refused
 * as it stands, while a host name is reshaped until it meets the same rules.
 */
#include "mqtt/dryer_id.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace pelarin::mqtt {

namespace {

bool isIdChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

}  // namespace

bool isValidDryerId(std::string_view id)
{
    return !id.empty() && id.size() <= kMaxDryerIdLength && std::all_of(id.begin(), id.end(), isIdChar);
}

Checked<std::string> checkDryerId(std::string_view id)
{
    if (isValidDryerId(id)) return std::string(id);
    return Checked<std::string>::failure("dryer id " + quoted(id, 40) + ": use 1 to 32 characters of a-z, 0-9 and '-'");
}

std::string dryerIdFromHostName(std::string_view hostName)
{
    const std::string_view label = hostName.substr(0, hostName.find('.'));
    std::string id;
    for (const char c : label) {
        const char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        const char out = isIdChar(l) ? l : '-';
        // Drops a dash at the start or after another one: __My__Host becomes my-host.
        if (out == '-' && (id.empty() || id.back() == '-')) continue;
        id += out;
    }
    // The cut comes before the trimming because it can itself leave a dash at the end.
    if (id.size() > kMaxDryerIdLength) id.resize(kMaxDryerIdLength);
    while (!id.empty() && id.back() == '-') id.pop_back();
    return id.empty() ? "dryer" : id;
}

std::string defaultDryerId()
{
    // Zero-filled and passed one byte short, so the name stays terminated even if it is truncated.
    char name[HOST_NAME_MAX + 1] {};
    if (::gethostname(name, sizeof name - 1) != 0) return dryerIdFromHostName({});
    return dryerIdFromHostName(name);
}

}  // namespace pelarin::mqtt
