#pragma once
// The broker password, read from a file that only its owner (and group) can
// read, and the certificate authority file for mqtts://. A Secret never
// prints: its text is reached only through reveal(), and it is wiped when it
// goes.

#include "mqtt/checked.h"

#include <filesystem>
#include <string>

namespace pelarin::mqtt {

class Secret {
public:
    Secret() = default;
    explicit Secret(std::string text) : text_(std::move(text)) {}
    Secret(const Secret& other) : text_(other.text_) {}
    Secret& operator=(const Secret& other);
    Secret(Secret&& other) noexcept;
    Secret& operator=(Secret&& other) noexcept;
    ~Secret();

    const std::string& reveal() const { return text_; }
    bool empty() const { return text_.empty(); }

private:
    void wipe() noexcept;
    std::string text_;
};

// Largest password file taken (MQTT allows far more; a longer file is a mistake).
inline constexpr std::size_t kMaxPasswordFileSize = 1024;
// Largest certificate authority file taken.
inline constexpr std::size_t kMaxCaFileSize = 1024 * 1024;

// Reads the password: the whole file, less one line ending at its end. It
// must be a regular file that others can neither read nor write and its
// group cannot write (a group may read it: a service's group usually does);
// one line, not empty. A failure names the file and the rule, never any of
// its content.
Checked<Secret> readPasswordFile(const std::filesystem::path& file);

// The certificate authority file: a readable regular file holding at least
// one PEM certificate. Its content is checked by TLS itself when connecting.
Checked<std::filesystem::path> checkCaFile(const std::filesystem::path& file);

}  // namespace pelarin::mqtt
