// Names from a USB drive: the program-set name check and the installer's
// file-name check. Whatever the bytes, a name taken for a set has the set's
// exact form, and a file name taken as safe is one plain component that can
// never leave the folder it is joined to.

#include "installer/set_names.h"
#include "platform/program_set_name.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    using pelarin::platform::kProgramSetPrefix;

    if (pelarin::platform::isProgramSetName(name)) {
        if (name.size() != kProgramSetPrefix.size() + 3) std::abort();
        for (std::size_t i = 0; i < name.size(); ++i) {
            const auto c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c >= 0x80 || c == '/' || c == '\\' || c == '.') std::abort();
        }
    }

    if (pelarin::installer::isSafeFileName(name)) {
        if (name.empty() || name.size() > 255 || name.front() == '.') std::abort();
        if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) std::abort();
        if (name.find('\0') != std::string_view::npos) std::abort();
        // Joined to a folder it names one entry inside that folder.
        const std::filesystem::path joined = std::filesystem::path("/set") / std::string(name);
        if (joined.parent_path() != "/set" || joined.filename() != std::string(name)) std::abort();
        if (joined.lexically_normal() != joined) std::abort();
    }

    // The copy log shows every name, and never a control character.
    for (const char c : pelarin::installer::printableName(name))
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    return 0;
}
