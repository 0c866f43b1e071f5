/*
 * Settles the upload pace from the command line, the environment or the settings store. An empty
 * PaceChoice means that neither of the first two named a pace, which leaves the caller free to ask
 * the store.
 */
#include "bootloader/upload_pace.h"

namespace pelarin::bootloader {

// The match is exact and minds case: "Fast" gives nothing.
std::optional<UploadPace> parseUploadPace(std::string_view word)
{
    if (word == "fast") return UploadPace::Fast;
    if (word == "original") return UploadPace::Original;
    return std::nullopt;
}

std::string_view uploadPaceName(UploadPace pace) { return pace == UploadPace::Fast ? "fast" : "original"; }

PaceChoice takeUploadPaceOption(std::vector<std::string>& args, const platform::EnvLookup& env)
{
    constexpr std::string_view name = "--upload-pace";
    std::optional<std::string> value;
    // Goes through all the arguments, so each occurrence is removed and the last value wins.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::size_t taken = 0;
        if (a == name) {
            if (i + 1 >= args.size()) {
                // Built up in place: GCC 12 warns falsely on string + literal here.
                std::string message(name);
                message += " needs a value: fast or original";
                return {std::nullopt, message};
            }
            value = args[i + 1];
            taken = 2;
        } else if (a.starts_with(std::string(name) + "=")) {
            value = a.substr(name.size() + 1);
            taken = 1;
        } else {
            continue;
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + taken));
        // The next argument has moved into this place. With the option at 1 and its value at 2,
        // the old argument 3 is now at 1. At i = 0 the unsigned index wraps and ++i brings it back
        // to 0.
        --i;
    }
    std::string from = std::string(name);
    if (!value) {
        const char* v = env(kUploadPaceVariable);
        // An empty variable counts as unset, whereas an empty `--upload-pace=` is an error.
        if (!v || !*v) return {};
        value = v;
        from = kUploadPaceVariable;
    }
    if (const auto pace = parseUploadPace(*value)) return {pace, {}};
    std::string message = from;
    message.append(" '").append(*value).append("' is neither fast nor original");
    return {std::nullopt, message};
}

UploadPace LoadUploadPace(const platform::RegistryStore& store, bool* odd)
{
    if (odd) *odd = false;
    const auto value = store.read(platform::RegistryRoot::CurrentUser, kLoaderSettingsKey, kUploadPaceValue);
    if (!value) return UploadPace::Fast;
    // Just the single bytes 0 and 1 are valid; a 2 or a longer value sets `odd` and falls back to
    // fast.
    if (value->size() == 1 && (*value)[0] <= 1) return (*value)[0] == 1 ? UploadPace::Original : UploadPace::Fast;
    if (odd) *odd = true;
    return UploadPace::Fast;
}

bool StoreUploadPace(platform::RegistryStore& store, UploadPace pace)
{
    return store.write(platform::RegistryRoot::CurrentUser, kLoaderSettingsKey, kUploadPaceValue,
                       {static_cast<std::uint8_t>(pace == UploadPace::Original ? 1 : 0)});
}

}  // namespace pelarin::bootloader
