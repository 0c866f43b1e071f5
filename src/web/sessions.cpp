/*
 * Keeps signed-in sessions and slows down password guessing, both in plain in-memory maps. A
 * session is filed under the digest of its token, so a lookup by token goes through keyOf first
 * and then shares the path of userByKey, which also drops an expired session it meets. The
 * throttle works in two steps: admit says when an attempt may be checked and reserves that moment,
 * then failed or succeeded reports the outcome. Nothing here locks, so one object must not be used
 * from several threads at once.
 */
#include "web/sessions.h"

#include "web/crypto.h"

#include <algorithm>

namespace pelarin::web {

namespace {

constexpr std::size_t kTokenBytes = 32;

bool isLowerHex(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

SessionTable::SessionTable(ClockFunction clock, std::chrono::seconds lifetime, std::size_t maxSessions)
    : clock_(std::move(clock)), lifetime_(lifetime), maxSessions_(maxSessions)
{
}

// The format check comes before the hash, so a token of another length or with capital letters is
// turned away without a lookup.
std::optional<std::string> SessionTable::keyOf(std::string_view token)
{
    if (token.size() != kTokenBytes * 2 || !isLowerHex(token)) return std::nullopt;
    return digest(token);
}

std::string SessionTable::create(const std::string& user)
{
    const auto now = clock_();
    if (sessions_.size() >= maxSessions_) expire();
    if (sessions_.size() >= maxSessions_) {
        // Full of live sessions: the one closest to its end makes room.
        auto oldest = std::min_element(sessions_.begin(), sessions_.end(),
                                       [](const auto& a, const auto& b) { return a.second.expires < b.second.expires; });
        sessions_.erase(oldest);
    }
    const std::string token = randomHex(kTokenBytes);
    // The result of keyOf is dereferenced unchecked: randomHex has to return 64 lowercase hex
    // digits for the 32 bytes.
    sessions_[*keyOf(token)] = Session {user, now + lifetime_};
    return token;
}

std::optional<std::string> SessionTable::user(std::string_view token)
{
    const auto key = keyOf(token);
    if (!key) return std::nullopt;
    return userByKey(*key);
}

std::optional<std::string> SessionTable::userByKey(const std::string& key)
{
    const auto it = sessions_.find(key);
    if (it == sessions_.end()) return std::nullopt;
    // The end is exclusive, as in expire(), and a lookup does not extend the session.
    if (clock_() >= it->second.expires) {
        sessions_.erase(it);
        return std::nullopt;
    }
    return it->second.user;
}

void SessionTable::remove(std::string_view token)
{
    if (const auto key = keyOf(token)) sessions_.erase(*key);
}

void SessionTable::removeUsersExcept(const std::function<bool(const std::string&)>& keep)
{
    std::erase_if(sessions_, [&](const auto& entry) { return !keep(entry.second.user); });
}

void SessionTable::expire()
{
    const auto now = clock_();
    std::erase_if(sessions_, [&](const auto& entry) { return now >= entry.second.expires; });
}

SignInThrottle::Entry& SignInThrottle::entry(std::map<std::string, Entry>& table, const std::string& key,
                                             Clock::time_point now)
{
    Entry& e = table[key];
    if (e.failures > 0 && now - e.lastFailure > kForgetAfter) e.failures = 0;
    return e;
}

SignInThrottle::Decision SignInThrottle::admit(const std::string& name, const std::string& address,
                                               Clock::time_point now)
{
    // Comes before the references below are taken, since pruning may erase the very entries they
    // would point to.
    prune(now);
    Entry& byName = entry(names_, name, now);
    Entry& byAddress = entry(addresses_, address, now);
    auto earliest = [&](const Entry& e) {
        if (e.failures < kFreeAttempts) return now;
        // With 5 failures the next attempt starts 1 s after lastAttempt, with 6 failures 2 s after
        // it. lastAttempt may already lie ahead: three attempts sent together right after the 5th
        // failure get 1 s, 2 s and 3 s.
        return std::max(now, e.lastAttempt + std::chrono::seconds(e.failures - kFreeAttempts + 1));
    };
    const auto start = std::max(earliest(byName), earliest(byAddress));
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(start - now);
    // A refused attempt reserves nothing, so repeated tries do not push the wait further out.
    if (wait > kLongestHold) return {Decision::Kind::Refuse, wait};
    byName.lastAttempt = start;
    byAddress.lastAttempt = start;
    return {wait.count() > 0 ? Decision::Kind::Wait : Decision::Kind::Now, wait};
}

void SignInThrottle::failed(const std::string& name, const std::string& address, Clock::time_point now)
{
    for (Entry* e : {&entry(names_, name, now), &entry(addresses_, address, now)}) {
        ++e->failures;
        e->lastFailure = now;
        // Keeps a turn already reserved in the future; plain `now` would let the next attempt jump
        // that queue.
        e->lastAttempt = std::max(e->lastAttempt, now);
    }
}

void SignInThrottle::succeeded(const std::string& name)
{
    // The address keeps its count: one good account must not buy an address
    // more guesses at the others.
    names_.erase(name);
}

void SignInThrottle::prune(Clock::time_point now)
{
    if (names_.size() + addresses_.size() < maxEntries_) return;
    auto stale = [&](const auto& kv) {
        return now - kv.second.lastFailure > kForgetAfter && now - kv.second.lastAttempt > kForgetAfter;
    };
    std::erase_if(names_, stale);
    std::erase_if(addresses_, stale);
    // Still full (an attack from many addresses): forget the longest quiet.
    while (names_.size() + addresses_.size() >= maxEntries_) {
        auto& table = names_.size() > addresses_.size() ? names_ : addresses_;
        table.erase(std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
            return a.second.lastAttempt < b.second.lastAttempt;
        }));
    }
}

}  // namespace pelarin::web
