#pragma once
// The users of pelarin-web: a file of "name:hash" lines, the hash an Argon2id
// string from libsodium (crypto_pwhash_str), never a password. The file is
// replaced atomically and kept readable by its owner only.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace pelarin::web {

// 1 to 64 characters of A-Z a-z 0-9 . _ @ -
bool isUserName(std::string_view name);

inline constexpr std::size_t kMinPasswordLength = 8;
inline constexpr std::size_t kMaxPasswordLength = 1024;

// Empty when the password may be used, else why not.
std::string passwordProblem(std::string_view password);

// Argon2id's cost: libsodium's moderate limits (256 MiB, about a second), or
// its least, for tests of everything around the hash.
enum class PasswordCost { Moderate, Least };

// An Argon2id hash string; empty on failure (out of memory).
std::string hashPassword(std::string_view password, PasswordCost cost = PasswordCost::Moderate);
// Constant time in the password; false for a malformed hash.
bool verifyPassword(const std::string& hash, std::string_view password);

struct UserList {
    std::map<std::string, std::string> hashes;  // name -> hash
    std::string error;                          // why the file could not be read, if it could not
};

// A missing file is an empty list, not an error.
UserList loadUsers(const std::filesystem::path& file);

// Add (or give a new password to) a user; remove one. Empty on success, else
// one line saying what went wrong. The file is written to a temporary file
// beside it (mode 600), synced and renamed over the old one.
std::string addUser(const std::filesystem::path& file, const std::string& name, std::string_view password,
                    PasswordCost cost = PasswordCost::Moderate);
std::string removeUser(const std::filesystem::path& file, const std::string& name);

}  // namespace pelarin::web
