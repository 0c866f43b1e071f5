#pragma once
// Signed-in sessions and the brake on guessing passwords. Both live in memory
// only: a restart of pelarin-web signs everyone out.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pelarin::web {

using Clock = std::chrono::steady_clock;
using ClockFunction = std::function<Clock::time_point()>;

inline constexpr std::chrono::hours kSessionLifetime {12};

// A session is known by a 256-bit random token that only the browser holds (in
// its cookie); the table keeps a hash of it, so neither a memory dump nor a
// timing of the lookup gives a usable token away.
class SessionTable {
public:
    explicit SessionTable(ClockFunction clock, std::chrono::seconds lifetime = kSessionLifetime,
                          std::size_t maxSessions = 10000);

    // A new session; its token (64 hex digits) for the cookie.
    std::string create(const std::string& user);
    // The user of a live session, or nothing for an unknown, malformed or
    // expired token.
    std::optional<std::string> user(std::string_view token);
    void remove(std::string_view token);
    // What the table knows a session by (a hash of its token), for holders
    // that must not keep the token itself.
    static std::optional<std::string> keyOf(std::string_view token);
    std::optional<std::string> userByKey(const std::string& key);
    // Every session of users `keep` says no to (removed from the users file).
    void removeUsersExcept(const std::function<bool(const std::string&)>& keep);
    void expire();
    std::size_t size() const { return sessions_.size(); }
    std::chrono::seconds lifetime() const { return lifetime_; }

private:
    struct Session {
        std::string user;
        Clock::time_point expires;
    };
    ClockFunction clock_;
    std::chrono::seconds lifetime_;
    std::size_t maxSessions_;
    std::unordered_map<std::string, Session> sessions_;  // hash of the token -> session
};

// After 5 failed sign-ins for a user name or from an address, each further
// attempt for it waits a second longer than the one before: the 6th waits 1 s
// after the 5th, the 7th 2 s after the 6th, and so on. Failures are forgotten
// 15 minutes after the last one, and a name's after its successful sign-in.
class SignInThrottle {
public:
    static constexpr int kFreeAttempts = 5;
    static constexpr std::chrono::minutes kForgetAfter {15};
    // Longer waits than this are not held open: the attempt is refused at once
    // and the browser told when to try again.
    static constexpr std::chrono::seconds kLongestHold {30};

    struct Decision {
        enum class Kind { Now, Wait, Refuse } kind = Kind::Now;
        std::chrono::milliseconds wait {0};
    };

    explicit SignInThrottle(std::size_t maxEntries = 20000) : maxEntries_(maxEntries) {}

    // When the attempt may be checked. Wait reserves its turn, so attempts
    // sent side by side queue one behind the other.
    Decision admit(const std::string& name, const std::string& address, Clock::time_point now);
    void failed(const std::string& name, const std::string& address, Clock::time_point now);
    void succeeded(const std::string& name);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point lastFailure {};
        Clock::time_point lastAttempt {};  // when the latest attempt was (or will be) checked
    };
    Entry& entry(std::map<std::string, Entry>& table, const std::string& key, Clock::time_point now);
    void prune(Clock::time_point now);

    std::size_t maxEntries_;
    std::map<std::string, Entry> names_;
    std::map<std::string, Entry> addresses_;
};

}  // namespace pelarin::web
