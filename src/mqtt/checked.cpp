/*
 * Renders outside bytes as one quoted string, escaping quotes and backslashes too so that the
 * closing quote stays unambiguous.
 */
#include "mqtt/checked.h"

#include <cstdio>

namespace pelarin::mqtt {

std::string quoted(std::string_view text, std::size_t limit)
{
    std::string out = "'";
    std::size_t shown = 0;
    for (const char c : text) {
        // The limit counts input bytes, and the dots need one more: with limit 3, abc stays whole
        // and abcd becomes abc...
        if (shown++ == limit) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\'' && c != '\\') {
            out += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
            out += escaped;
        }
    }
    return out + "'";
}

}  // namespace pelarin::mqtt
