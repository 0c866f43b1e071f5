/*
 * Wraps libsodium for random hex strings and hashes; both run the one-time start first and throw
 * if it failed.
 */
#include "web/crypto.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace pelarin::web {

void ensureSodium()
{
    static std::once_flag once;
    static bool ready = false;
    // sodium_init gives 0 or 1 on success and -1 on failure; the result is kept, so later calls
    // throw too.
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    if (!ready) throw std::runtime_error("libsodium could not start");
}

std::string randomHex(std::size_t bytes)
{
    ensureSodium();
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    // One more character for the terminator sodium_bin2hex writes: 16 bytes need 33.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    sodium_memzero(raw.data(), raw.size());
    hex.pop_back();
    return hex;
}

std::string digest(std::string_view data)
{
    ensureSodium();
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

}  // namespace pelarin::web
