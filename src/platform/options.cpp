/*
 * Merges environment, arguments and defaults into one ProgramOptions, checks its folders and
 * passes them on to a child. parseOptions applies the environment first, lets arguments overwrite
 * it, and fills in folders that are still empty last. It creates nothing; prepareFolders does that
 * and must run before the folders are used. passedOnEnvironment writes the result under the same
 * variable names parseOptions reads, so a started program that gets no options of its own ends up
 * with the same folders and port.
 */
#include "platform/options.h"

#include <system_error>
#include <unistd.h>

namespace pelarin::platform {

namespace fs = std::filesystem;

namespace {

// An XDG variable already names the right kind of folder, so the fallback is added only below
// HOME. An empty variable counts as unset at each step.
fs::path defaultBase(const EnvLookup& env, const char* xdgVar, const char* fallback)
{
    if (const char* x = env(xdgVar); x && *x) return fs::path(x) / "pelarin";
    if (const char* home = env("HOME"); home && *home) return fs::path(home) / fallback / "pelarin";
    return fs::temp_directory_path() / "pelarin";
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args, const EnvLookup& env, bool allowFullscreen,
                         std::size_t maxPositional, bool allowFileManager)
{
    ProgramOptions o;
    // A variable that is set but empty is ignored, so it cannot blank out the default port.
    if (const char* v = env("PELARIN_PORT"); v && *v) o.port = v;
    if (const char* v = env("PELARIN_DISK"); v && *v) o.disk = v;
    if (const char* v = env("PELARIN_USB"); v && *v) o.usb = v;
    if (const char* v = env("PELARIN_CONFIG"); v && *v) o.config = v;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string name = a;
        std::optional<std::string> value;
        // The first '=' divides, so --disk=/a=b gives the value /a=b.
        if (a.starts_with("--") && a.find('=') != std::string::npos) {
            name = a.substr(0, a.find('='));
            value = a.substr(a.find('=') + 1);
        }
        auto take = [&]() -> std::optional<std::string> {
            if (value) return value;
            // Taking the next argument moves the loop's own index on, so the value is not parsed
            // again as an option.
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        const bool takesValue = name == "--port" || name == "--disk" || name == "--usb" || name == "--config" ||
                                (name == "--file-manager" && allowFileManager);
        if (takesValue) {
            const auto v = take();
            // Covers both an option at the end of the line and an empty value such as "--port=".
            if (!v || v->empty()) return {std::nullopt, name + " needs a value"};
            if (name == "--port") o.port = *v;
            else if (name == "--disk") o.disk = *v;
            else if (name == "--usb") o.usb = *v;
            else if (name == "--config") o.config = *v;
            else o.fileManager = *v;
        } else if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else if (name == "--fullscreen" && allowFullscreen) {
            o.fullscreen = true;
        } else if (!a.starts_with("-") && o.positional.size() < maxPositional) {
            // Anything starting with a dash is never positional. Once maxPositional words are
            // held, one more is refused as unknown.
            o.positional.push_back(a);
        } else {
            return {std::nullopt, "unknown option '" + a + "' (see --help)"};
        }
    }
    // Defaults come last so that they apply only where neither source gave a folder. With
    // HOME=/home/panel and no XDG_DATA_HOME, the disk is
    // /home/panel/.local/share/pelarin/HardDisk.
    if (o.disk.empty()) o.disk = defaultBase(env, "XDG_DATA_HOME", ".local/share") / "HardDisk";
    if (o.usb.empty()) o.usb = "/media/usb0";
    if (o.config.empty()) o.config = defaultBase(env, "XDG_CONFIG_HOME", ".config");
    return {o, {}};
}

std::string prepareFolders(const ProgramOptions& options)
{
    for (const auto& [what, dir] : {std::pair {"--disk", options.disk}, std::pair {"--config", options.config}}) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        // The error from creating the folder is not looked at, since this test decides: the folder
        // must exist and be usable, whoever made it. X_OK is needed to reach files inside it.
        if (!fs::is_directory(dir, ec) || access(dir.c_str(), R_OK | W_OK | X_OK) != 0)
            return std::string(what) + " folder '" + dir.string() + "' is not a writable folder";
    }
    std::error_code ec;
    // A missing USB folder passes, but a file of that name could never become the drive's folder.
    if (fs::exists(options.usb, ec) && !fs::is_directory(options.usb, ec))
        return "--usb '" + options.usb.string() + "' is not a folder";
    return {};
}

std::vector<std::pair<std::string, std::string>> passedOnEnvironment(const ProgramOptions& options)
{
    auto absolute = [](const fs::path& p) {
        std::error_code ec;
        const fs::path a = fs::absolute(p, ec);
        // Normalizing works on the text alone, so a USB folder that is absent now is still passed
        // on. If no absolute path can be made, the path goes on as given.
        return (ec ? p : a).lexically_normal().string();
    };
    return {
        {"PELARIN_DISK", absolute(options.disk)},
        {"PELARIN_USB", absolute(options.usb)},
        {"PELARIN_PORT", options.port},
        {"PELARIN_CONFIG", absolute(options.config)},
    };
}

std::string usageText(const std::string& program, const std::string& summary, bool allowFullscreen,
                      const std::string& positionalHelp, bool fileManager)
{
    std::string text = "Usage: " + program + " [options]" + (positionalHelp.empty() ? "" : " " + positionalHelp) + "\n" +
                       summary + "\n\n" +
                       "  --port DEV         serial device of the dryer link (default /dev/ttyS0; PELARIN_PORT)\n"
                       "  --disk DIR         the panel's local disk (\\Hard Disk; PELARIN_DISK)\n"
                       "  --usb DIR          the USB drive (\\Hard Disk2), present while the folder exists (PELARIN_USB)\n"
                       "  --config DIR       settings store (PELARIN_CONFIG; default $XDG_CONFIG_HOME/pelarin)\n";
    if (fileManager) text += "  --file-manager CMD program that opens folders (default xdg-open)\n";
    if (allowFullscreen) text += "  --fullscreen       fill the screen (on the panel)\n";
    text += "  --help, --version\n";
    return text;
}

}  // namespace pelarin::platform
