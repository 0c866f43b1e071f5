#pragma once
// Small readings of requests that Qt HttpServer leaves to the program: the
// session cookie, a sign-in form, the Origin of a POST, and the page a
// sign-in returns to. Each refuses anything odd instead of guessing.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::web {

// The value of cookie `name` in Cookie header values ("a=1; b=2"), if it is
// there exactly once.
std::optional<std::string> cookieValue(const std::vector<std::string>& headerValues, std::string_view name);

// application/x-www-form-urlencoded: name=value pairs, '+' as blank, %XX
// decoded. Nothing for malformed input (a bad escape, text that is not
// UTF-8, a name given twice, more than `maxFields` fields).
std::optional<std::map<std::string, std::string>> parseForm(std::string_view body, std::size_t maxFields = 8);

// A POST is taken only from a page of this server: its Origin, when the
// browser sends one, names the host the request was sent to ("null" or
// another host is refused).
bool originAllowed(std::string_view origin, std::string_view host);

// The page to show after signing in: "/" or a dryer page, never anything a
// link could use to send the user elsewhere.
std::string safeNextPage(std::string_view next);

// hours=N for the graph: 1 to 720 (30 days); `fallback` when absent.
std::optional<int> graphHours(const std::optional<std::string>& value, int fallback);

}  // namespace pelarin::web
