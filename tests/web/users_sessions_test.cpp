/*
 * Covers signing in from the stored password to the running session. The user file keeps one
 * password hash per name and is rewritten on each change, the session table hands out tokens that
 * expire, and the throttle slows down repeated failures by name and by address. User file tests
 * work on real files in a temporary directory. Sessions and throttle get their time from the test,
 * so hours pass without waiting.
 */
#include "web/sessions.h"
#include "web/user_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace pelarin::web {
namespace {

using namespace std::chrono_literals;

// The file's handling does not depend on the hash's cost.
constexpr PasswordCost kCheap = PasswordCost::Least;

// Reads the raw contents, so tests can compare what is really on disk without going through
// loadUsers. A file that can't be opened reads as empty.
std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(UserFile, AddsChecksAndRemovesUsers)
{
    test::TempDir dir;
    const auto file = dir / "users";
    // A file that does not exist yet means no users and is not an error, so the first addUser can
    // create it.
    EXPECT_TRUE(loadUsers(file).hashes.empty());
    EXPECT_TRUE(loadUsers(file).error.empty());

    // addUser and removeUser return an error text, and no text means success.
    ASSERT_EQ(addUser(file, "anna", "correct horse", kCheap), "");
    ASSERT_EQ(addUser(file, "ben.k@farm", "battery staple", kCheap), "");
    const UserList users = loadUsers(file);
    ASSERT_EQ(users.hashes.size(), 2u);
    EXPECT_TRUE(users.hashes.at("anna").starts_with("$argon2id$"));
    EXPECT_TRUE(verifyPassword(users.hashes.at("anna"), "correct horse"));
    EXPECT_FALSE(verifyPassword(users.hashes.at("anna"), "correct horsE"));
    // A stored value that is not a hash simply fails to match.
    EXPECT_FALSE(verifyPassword("not a hash", "correct horse"));
    EXPECT_EQ(readFile(file).find("correct horse"), std::string::npos);

    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A new password replaces the old one.
    ASSERT_EQ(addUser(file, "anna", "new password", kCheap), "");
    EXPECT_TRUE(verifyPassword(loadUsers(file).hashes.at("anna"), "new password"));

    ASSERT_EQ(removeUser(file, "anna"), "");
    EXPECT_EQ(loadUsers(file).hashes.count("anna"), 0u);
    EXPECT_NE(removeUser(file, "anna"), "");
    // Nothing left behind beside the file.
    int entries = 0;
    // Counts what is in the directory: a leftover temporary file would make it two.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(UserFile, AChangeKeepsTheModeAServiceReadsItBy)
{
    test::TempDir dir;
    const auto file = dir / "web-users";
    ASSERT_EQ(addUser(file, "anna", "correct horse", kCheap), "");
    // As an administrator sets it up: readable by the service's group.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // The change must not fall back to the 0600 of a new file, or the service's group could no
    // longer read it.
    ASSERT_EQ(addUser(file, "ben", "battery staple", kCheap), "");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Never readable by others, whatever the old file allowed.
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(removeUser(file, "ben"), "");
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // From 0666 only the bits for others are removed, which leaves 0660; the group keeps its write
    // permission.
    EXPECT_EQ(st.st_mode & 0777, 0660u);
}

TEST(UserFile, PasswordsAreHashedWithModerateArgon2id)
{
    const std::string hash = hashPassword("correct horse");
    // Without a cost argument the full one applies: m is in KiB, so 262144 is 256 MiB, with three
    // passes and one lane. The other tests use kCheap to avoid paying this each time.
    EXPECT_TRUE(hash.starts_with("$argon2id$v=19$m=262144,t=3,p=1$")) << hash;
    EXPECT_TRUE(verifyPassword(hash, "correct horse"));
    // Two hashes of one password differ, so a password can only be checked with verifyPassword and
    // never by comparing hashes.
    EXPECT_NE(hashPassword("correct horse", kCheap), hashPassword("correct horse", kCheap));  // salted
}

TEST(UserFile, RefusesBadNamesPasswordsAndFiles)
{
    test::TempDir dir;
    const auto file = dir / "users";
    EXPECT_NE(addUser(file, "", "long enough"), "");
    EXPECT_NE(addUser(file, "an na", "long enough"), "");
    // The colon separates name and hash in the file, so a name containing one could not be read
    // back.
    EXPECT_NE(addUser(file, "anna:x", "long enough"), "");
    EXPECT_NE(addUser(file, std::string(65, 'a'), "long enough"), "");
    EXPECT_NE(addUser(file, "anna", "short"), "");
    EXPECT_NE(addUser(file, "anna", std::string(kMaxPasswordLength + 1, 'x')), "");

    // The unnamed stream closes at the end of this statement, so the line is on disk before
    // loadUsers reads it.
    std::ofstream(file) << "anna:plaintext\n";
    EXPECT_FALSE(loadUsers(file).error.empty());
    EXPECT_TRUE(loadUsers(file).hashes.empty());
    // A broken file is not overwritten by an add.
    EXPECT_NE(addUser(file, "ben", "long enough", kCheap), "");
    // Byte for byte as before. Had the add started from the empty list that loadUsers returned,
    // the existing entries would be lost.
    EXPECT_EQ(readFile(file), "anna:plaintext\n");
}

// A clock that moves only when a test changes now. The function it hands out keeps a pointer to
// this object, so the clock must outlive the table using it and is declared first.
struct FakeClock {
    Clock::time_point now = Clock::time_point {} + 1000h;
    ClockFunction function()
    {
        return [this] { return now; };
    }
};

TEST(Sessions, TokensLastTwelveHours)
{
    FakeClock clock;
    SessionTable sessions(clock.function());
    const std::string token = sessions.create("anna");
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(sessions.user(token), "anna");
    EXPECT_NE(sessions.create("anna"), token);

    EXPECT_FALSE(sessions.user(""));
    EXPECT_FALSE(sessions.user(std::string(64, 'a')));
    EXPECT_FALSE(sessions.user(token.substr(0, 63)));
    std::string upper = token;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    // A token that happens to contain only digits has no upper-case form to try.
    if (upper != token) {
        EXPECT_FALSE(sessions.user(upper));
    }

    clock.now += 12h - 1s;
    EXPECT_EQ(sessions.user(token), "anna");
    // At exactly twelve hours the token is already invalid. The successful lookup a second earlier
    // did not extend it.
    clock.now += 1s;
    EXPECT_FALSE(sessions.user(token));
}

TEST(Sessions, SignOutAndRemovedUsersEndSessions)
{
    FakeClock clock;
    SessionTable sessions(clock.function());
    const std::string a = sessions.create("anna");
    const std::string b = sessions.create("ben");
    sessions.remove(a);
    EXPECT_FALSE(sessions.user(a));
    // The predicate says who may stay: true keeps a user's sessions, and here only ben's are
    // ended.
    sessions.removeUsersExcept([](const std::string& user) { return user != "ben"; });
    EXPECT_FALSE(sessions.user(b));
    EXPECT_EQ(sessions.size(), 0u);
}

TEST(Sessions, AFullTableDropsTheOldest)
{
    FakeClock clock;
    // Room for two sessions. The second is created a second after the first, so it is clear which
    // is oldest when the third needs a place.
    SessionTable sessions(clock.function(), 12h, 2);
    const std::string first = sessions.create("a");
    clock.now += 1s;
    const std::string second = sessions.create("b");
    const std::string third = sessions.create("c");
    EXPECT_FALSE(sessions.user(first));
    EXPECT_TRUE(sessions.user(second));
    EXPECT_TRUE(sessions.user(third));
}

using Kind = SignInThrottle::Decision::Kind;

TEST(SignInThrottle, EachAttemptAfterTheFifthFailureWaitsASecondLonger)
{
    SignInThrottle throttle;
    auto now = Clock::time_point {} + 1000h;
    // The first five failures cost nothing.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(throttle.admit("anna", "10.0.0.9", now).kind, Kind::Now);
        throttle.failed("anna", "10.0.0.9", now);
    }
    // Each round waits out its delay and fails again, so the next delay is a second longer: 1
    // after five failures, 2 after six, up to 6 after ten.
    for (int wait = 1; wait <= 6; ++wait) {
        const auto d = throttle.admit("anna", "10.0.0.9", now);
        EXPECT_EQ(d.kind, Kind::Wait);
        EXPECT_EQ(d.wait, std::chrono::seconds(wait));
        now += std::chrono::seconds(wait);
        throttle.failed("anna", "10.0.0.9", now);
    }
    // Others are not held up: another name from another address.
    EXPECT_EQ(throttle.admit("ben", "10.0.0.7", now).kind, Kind::Now);
    // The same name from anywhere, and anything from that address, are.
    EXPECT_EQ(throttle.admit("anna", "10.0.0.7", now).kind, Kind::Wait);
    EXPECT_EQ(throttle.admit("carl", "10.0.0.9", now).kind, Kind::Wait);
}

TEST(SignInThrottle, AttemptsSentTogetherQueue)
{
    SignInThrottle throttle;
    const auto now = Clock::time_point {} + 1000h;
    for (int i = 0; i < 5; ++i) throttle.failed("anna", "a", now);
    // The time stands still and no failure is recorded between these calls, yet each waits a
    // second more. Asking for admission already takes a place in the queue; otherwise attempts
    // sent in parallel would all run after the same second.
    EXPECT_EQ(throttle.admit("anna", "a", now).wait, 1s);
    EXPECT_EQ(throttle.admit("anna", "a", now).wait, 2s);
    EXPECT_EQ(throttle.admit("anna", "a", now).wait, 3s);
}

TEST(SignInThrottle, LongWaitsAreRefusedAtOnceAndFailuresAreForgotten)
{
    SignInThrottle throttle;
    auto now = Clock::time_point {} + 1000h;
    for (int i = 0; i < 40; ++i) throttle.failed("anna", "a", now);
    const auto d = throttle.admit("anna", "a", now);
    EXPECT_EQ(d.kind, Kind::Refuse);
    // A refusal still says how long the wait would have been, and it is beyond the longest time a
    // request is held.
    EXPECT_GT(d.wait, SignInThrottle::kLongestHold);
    // Nothing resets the throttle here; the passing of kForgetAfter alone lets the name and
    // address in again.
    now += SignInThrottle::kForgetAfter + 1s;
    EXPECT_EQ(throttle.admit("anna", "a", now).kind, Kind::Now);
}

TEST(SignInThrottle, SuccessForgetsTheNameNotTheAddress)
{
    SignInThrottle throttle;
    const auto now = Clock::time_point {} + 1000h;
    for (int i = 0; i < 6; ++i) throttle.failed("anna", "a", now);
    throttle.succeeded("anna");
    // Asked from another address, because the six failures still count against the first one.
    // Signing in to one account therefore does not lift the delay for tries at other names from
    // the same place.
    EXPECT_EQ(throttle.admit("anna", "b", now).kind, Kind::Now);
    EXPECT_EQ(throttle.admit("ben", "a", now).kind, Kind::Wait);
}

}  // namespace
}  // namespace pelarin::web
