/*
 * Turns the command line into a WebOptions or a one-line error, and holds the help text. One pass
 * over the arguments fills in the fields; defaults that depend on other options, and checks that
 * involve more than one, wait until the pass is over, so the order of the options does not matter.
 * A repeated option takes its last value. No file is opened here: a path that does not exist is
 * found out by the code that uses it.
 */
#include "web/web_options.h"

#include <QHostAddress>
#include <QString>

#include <algorithm>
#include <charconv>

namespace pelarin::web {

namespace {

// The whole text must be a number within low and high, both included. from_chars takes no leading
// space or plus sign and reports overflow, and the pointer check refuses anything left over, so
// "10s" fails although it starts with 10.
std::optional<int> wholeNumber(const std::string& text, int low, int high)
{
    int v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || v < low || v > high) return std::nullopt;
    return v;
}

// 127.0.0.1:8080, 0.0.0.0:8080, [::1]:8080, [::]:8080
bool parseListen(const std::string& text, std::string* address, std::uint16_t* port)
{
    // The last colon is the one before the port: [::1]:8080 splits into [::1] and 8080.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = text.substr(0, colon);
    // An IPv6 address must stand in brackets, which are removed here. Without them its last group
    // would pass for a port: "::1" would be read as host ":" and port 1, so a bare host with a
    // colon is refused.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string::npos) return false;
    // Only a literal address is accepted, since setAddress looks up no names; "localhost:8080" is
    // refused.
    QHostAddress parsed;
    if (!parsed.setAddress(QString::fromStdString(host))) return false;
    // Port 0 is out of range, so the system is never asked to pick a port. The outputs are written
    // only after this last check and stay as they were on failure.
    const auto p = wholeNumber(text.substr(colon + 1), 1, 65535);
    if (!p) return false;
    *address = host;
    *port = static_cast<std::uint16_t>(*p);
    return true;
}

}  // namespace

WebOptionsResult parseWebOptions(const std::vector<std::string>& args, const std::string& dataHome)
{
    WebOptions o;
    auto fail = [](std::string error) { return WebOptionsResult {std::nullopt, std::move(error)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Splits at the first "=", so a value may contain more of them: --data=/srv/a=b gives
        // /srv/a=b.
        if (name.starts_with("--") && name.find('=') != std::string::npos) {
            value = name.substr(name.find('=') + 1);
            name = name.substr(0, name.find('='));
        }
        // Gives the text after "=", or else the next argument, whatever it starts with. The second
        // case moves i on so that the loop does not read the value as an option; call it just once
        // for an option.
        auto take = [&]() -> std::optional<std::string> {
            if (value) return value;
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        // The pass goes on after --help and --version, so an unknown option beside them is still
        // reported.
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name == "--version") {
            o.version = true;
            continue;
        }
        // Every option that takes a value is listed here and also has a branch below. A name left
        // out here is refused as unknown; one listed without a branch would have its value taken
        // and dropped in silence.
        static const std::vector<std::string> kValued {
            "--broker",    "--mqtt-user", "--mqtt-password-file", "--mqtt-ca",         "--mqtt-client-id",
            "--listen",    "--data",      "--users",              "--tls-cert",        "--tls-key",
            "--chart-js",  "--help-texts", "--stats-interval",    "--max-connections", "--max-connections-per-address",
            "--add-user",  "--remove-user"};
        if (std::find(kValued.begin(), kValued.end(), name) == kValued.end())
            return fail("unknown option " + name + " (see --help)");
        const auto v = take();
        // An empty value, as in "--data=", is refused. That lets the checks after the loop take an
        // empty field to mean that the option was not given.
        if (!v || v->empty()) return fail(name + " needs a value");
        if (name == "--broker") o.broker = *v;
        else if (name == "--mqtt-user") o.mqttUser = *v;
        else if (name == "--mqtt-password-file") o.mqttPasswordFile = *v;
        else if (name == "--mqtt-ca") o.mqttCa = *v;
        else if (name == "--mqtt-client-id") {
            if (v->size() > 64) return fail("--mqtt-client-id: at most 64 characters");
            o.clientId = *v;
        } else if (name == "--listen") {
            if (!parseListen(*v, &o.listenAddress, &o.listenPort))
                return fail("--listen: give ADDRESS:PORT, e.g. 127.0.0.1:8080, 0.0.0.0:8443 or [::1]:8080");
        } else if (name == "--data") o.data = *v;
        else if (name == "--users") o.users = *v;
        else if (name == "--tls-cert") o.tlsCert = *v;
        else if (name == "--tls-key") o.tlsKey = *v;
        else if (name == "--chart-js") o.chartJs = *v;
        else if (name == "--help-texts") o.helpTexts = std::filesystem::path(*v);
        else if (name == "--stats-interval") {
            // 0 is allowed here, unlike in the two connection limits, because it turns the stats
            // line off.
            const auto n = wholeNumber(*v, 0, 86400);
            if (!n) return fail("--stats-interval: seconds from 0 (none) to 86400");
            o.statsSeconds = *n;
        } else if (name == "--max-connections") {
            const auto n = wholeNumber(*v, 1, 100000);
            if (!n) return fail("--max-connections: a whole number from 1 to 100000");
            o.maxConnections = *n;
        } else if (name == "--max-connections-per-address") {
            const auto n = wholeNumber(*v, 1, 100000);
            if (!n) return fail("--max-connections-per-address: a whole number from 1 to 100000");
            o.maxPerAddress = *n;
        } else if (name == "--add-user") o.addUser = *v;
        else if (name == "--remove-user") o.removeUser = *v;
    }
    // Returned before the checks below, so --help works without a broker or a data folder.
    if (o.help || o.version) return {o, {}};
    if (o.data.empty()) {
        if (dataHome.empty()) return fail("--data: give the folder for pelarin-web's store");
        o.data = std::filesystem::path(dataHome) / "pelarin-web";
    }
    // Has to follow the default for data, from which it is derived: --data /srv/p alone puts the
    // users in /srv/p/users.
    if (o.users.empty()) o.users = o.data / "users";
    if (!o.addUser.empty() && !o.removeUser.empty()) return fail("--add-user and --remove-user: one at a time");
    // The two tests differ when exactly one of the pair is given; both or neither is fine.
    if (o.tlsCert.empty() != o.tlsKey.empty()) return fail("--tls-cert and --tls-key go together");
    // Changing the users file needs no broker, so only the server itself insists on one.
    const bool managingUsers = !o.addUser.empty() || !o.removeUser.empty();
    if (!managingUsers && o.broker.empty()) return fail("--broker: give the broker's address, mqtt://HOST[:PORT] or mqtts://HOST[:PORT]");
    return {o, {}};
}

std::string webUsage()
{
    return R"(Usage: pelarin-web --broker URL [options]
       pelarin-web --users FILE --add-user NAME      (password on standard input)
       pelarin-web --users FILE --remove-user NAME

Shows every dryer that publishes to the broker on a web page, behind a sign-in.

  --broker URL                 mqtt://HOST[:PORT] or mqtts://HOST[:PORT] (TLS)
  --mqtt-user NAME             the broker login
  --mqtt-password-file FILE    its password, alone in a file only its owner can read
  --mqtt-ca FILE               certificate authority of an mqtts:// broker
  --mqtt-client-id ID          the client id the broker keeps our session under
                               (default pelarin-web-<host name>)
  --listen ADDRESS:PORT        where the pages are served (default 127.0.0.1:8080)
  --tls-cert FILE --tls-key FILE
                               serve HTTPS with this certificate and key (PEM);
                               without them plain HTTP: put it behind TLS on any
                               network but the farm's own
  --data DIR                   the store (default $XDG_DATA_HOME/pelarin-web)
  --users FILE                 the users (default DIR/users)
  --chart-js FILE              Chart.js (default /usr/share/javascript/chart.js/chart.min.js)
  --help-texts DIR             the panel's warning help texts (NID_nn_WARNING_ID_nn.txt),
                               shown with a warning
  --stats-interval SECONDS     a line of figures every SECONDS (default 300, 0: none)
  --max-connections N          connections at once (default 1024)
  --max-connections-per-address N
                               from one address (default 64; behind a proxy all
                               come from the proxy)
  --add-user NAME              add NAME, or give NAME a new password, and exit
  --remove-user NAME           remove NAME and exit
  --help, --version
)";
}

}  // namespace pelarin::web
