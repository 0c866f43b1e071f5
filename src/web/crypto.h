#pragma once
// libsodium, made ready once per process.

#include <string>
#include <string_view>

namespace pelarin::web {

// Throws std::runtime_error if libsodium cannot start (no entropy source).
void ensureSodium();

// `bytes` random bytes as lower-case hex.
std::string randomHex(std::size_t bytes);

// BLAKE2b-256 of `data`, as raw bytes.
std::string digest(std::string_view data);

}  // namespace pelarin::web
