#pragma once
// Stands in for the panel's registry: keys holding named binary values, kept
// as one small file per key under the configuration folder and replaced
// atomically (temporary file, then rename) on every write.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Empty when the key or value is missing or the key file cannot be read.
    std::optional<std::vector<std::uint8_t>> read(RegistryRoot root, std::string_view key, std::string_view name) const;
    // Creates the key when missing. False when it cannot be written.
    bool write(RegistryRoot root, std::string_view key, std::string_view name, const std::vector<std::uint8_t>& value);

    bool writeDword(RegistryRoot root, std::string_view key, std::string_view name, std::uint32_t value);

    std::filesystem::path keyFile(RegistryRoot root, std::string_view key) const;

private:
    std::filesystem::path folder_;
};

}  // namespace pelarin::platform
