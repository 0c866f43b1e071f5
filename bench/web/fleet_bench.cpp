// pelarin-web under a dealer's fleet: a real mosquitto, dryer-fleet-sim with
// 1000 dryers publishing a state a second each (and graph records, warnings,
// shutdowns), pelarin-web subscribed to all of it. Measured from /proc and
// from pelarin-web's own figures:
//   - taking the messages in alone: its share of one core, its queue (does a
//     backlog grow?), the longest a message waited, the store's backlog;
//   - with 20 clients loading the fleet page over and over, each on its own
//     kept-alive connection: the page's time to answer (p50, p95, p99);
//   - a shutdown published: how soon pelarin-web shows it (its API, polled);
//   - resident memory.
// Goals: keeps up, under one core, p95 under 100 ms, under 300 MB.
// PELARIN_WEB_BENCH_DRYERS, _SECONDS (per phase) and _CLIENTS change the load.

#include "child_process.h"
#include "mosquitto_broker.h"
#include "temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Unset, not a number, zero and negative all give the fallback: "250" gives 250, while "abc" reads
// as 0 and falls back.
int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// User plus system time in clock ticks. Reading starts two characters past the last ')', at field
// 3, so blanks or brackets in the command name cannot shift the count to fields 14 and 15.
long cpuTicks(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// The value is in kB and stod stops before the unit: "VmRSS: 307200 kB" gives 300. A missing file
// or key gives 0.
double statusMegabytes(int pid, const std::string& key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return 0.0;
}

// One kept-alive HTTP/1.1 connection to 127.0.0.1.
class HttpClient {
public:
    explicit HttpClient(std::uint16_t port) : port_(port) {}
    ~HttpClient() { closeSocket(); }

    // Status code and body; -1 when the connection failed.
    int request(const std::string& method, const std::string& path, const std::string& headers,
                const std::string& body, std::string* answer)
    {
        // The server may have closed a kept-alive connection since the last request. Such a
        // failure closes the socket, and the second round opens a new one and sends the request
        // again; a connect that fails ends the call at once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd_ < 0 && !open()) return -1;
            std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n" +
                              headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would end the whole benchmark. A partly sent request counts as failed too.
            if (::send(fd_, req.data(), req.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(req.size())) {
                closeSocket();
                continue;
            }
            const int status = readResponse(answer);
            if (status > 0) return status;
            closeSocket();
        }
        return -1;
    }

private:
    // Leaves fd_ at -1 when the connect fails. On success the buffer is emptied, so bytes left
    // from an earlier connection are not taken for the start of a new answer.
    bool open()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port_);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Turns off Nagle's algorithm, which could hold back small segments and add its delay to
        // the measured times.
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            closeSocket();
            return false;
        }
        buffer_.clear();
        return true;
    }
    // The -1 is what makes the next request() open a new connection; it also lets the destructor
    // call this when nothing is open.
    void closeSocket()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Appends what has arrived, blocking until there is something. False on an error and also when
    // the peer has closed, since recv then returns 0.
    bool fill()
    {
        char chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    // Takes one answer off the connection: reads up to the blank line, then as many body bytes as
    // Content-Length says. With the head ending at 100 and a length of 500 it needs 604 bytes in
    // the buffer, the 4 being the blank line. Returns -1 if the connection ends before that.
    int readResponse(std::string* answer)
    {
        std::size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) return -1;
        const std::string head = buffer_.substr(0, end);
        std::size_t length = 0;
        // Searched in exactly this spelling. Without the header the length stays 0 and only the
        // head is consumed.
        const auto at = head.find("Content-Length: ");
        if (at != std::string::npos) length = std::stoul(head.substr(at + 16));
        while (buffer_.size() < end + 4 + length)
            if (!fill()) return -1;
        // The head is handed over along with the body, because the sign-in reads its cookie from
        // there.
        if (answer) *answer = head + "\r\n\r\n" + buffer_.substr(end + 4, length);
        // Only this answer is removed; the next one on the connection must start at the front of
        // the buffer.
        buffer_.erase(0, end + 4 + length);
        // In "HTTP/1.1 200 OK" the three digits of the status start at offset 9.
        return std::stoi(head.substr(9, 3));
    }

    std::uint16_t port_;
    int fd_ = -1;
    std::string buffer_;
};

// Takes a copy, so sorting leaves the caller's order alone. With 200 values, p95 is index 190 of
// the sorted list; the min keeps 100 % on the last value. Empty input gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size())))];
}

// What a stretch of stats lines says. The received counts are running totals, with -1 for no line
// seen, so a rate comes from last minus first.
struct Figures {
    long long firstReceived = -1;
    long long lastReceived = -1;
    int lines = 0;  // one every 5 s
    std::size_t mostQueued = 0;
    double longestWaitMs = 0;
    std::size_t mostPending = 0;
    std::size_t lastQueued = 0;
};

// Reads pelarin-web's stats lines that arrived since `from`.
Figures figures(const std::string& log, std::size_t from)
{
    // Groups: 1 received in total, 2 queue now, 3 most queued, 4 longest wait, 5 most pending in
    // the store. The pattern must follow the wording of pelarin-web's line exactly; if the two
    // differ nothing matches and `lines` stays 0. Static, so it is compiled once.
    static const std::regex line(R"(received (\d+) \(refused \d+\), queue (\d+) \(most (\d+), full \d+ times\), longest queue wait (\d+) ms, store pending \d+ \(most (\d+)\))");
    Figures f;
    // The start is capped because substr throws past the end. The copy needs a name: the regex
    // iterator points into it for the whole loop.
    std::string rest = log.substr(std::min(from, log.size()));
    for (std::sregex_iterator it(rest.begin(), rest.end(), line), end; it != end; ++it) {
        if (f.firstReceived < 0) f.firstReceived = std::stoll((*it)[1]);
        f.lastReceived = std::stoll((*it)[1]);
        ++f.lines;
        // Overwritten by each line, so the value of the last one stays, while the figures below
        // keep their maximum.
        f.lastQueued = std::stoul((*it)[2]);
        f.mostQueued = std::max<std::size_t>(f.mostQueued, std::stoul((*it)[3]));
        f.longestWaitMs = std::max(f.longestWaitMs, std::stod((*it)[4]));
        f.mostPending = std::max<std::size_t>(f.mostPending, std::stoul((*it)[5]));
    }
    return f;
}

// The steps build on one another: the user must exist before the sign-in, the server must be
// connected before the fleet starts, and the session cookie serves every later request. Broker and
// directory are declared first and so outlive the processes that use them, on the early returns as
// well.
void BM_WebFleet(benchmark::State& state)
{
    const int dryers = envInt("PELARIN_WEB_BENCH_DRYERS", 1000);
    const int seconds = envInt("PELARIN_WEB_BENCH_SECONDS", 30);
    const int clients = envInt("PELARIN_WEB_BENCH_CLIENTS", 20);
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (auto _ : state) {
        pelarin::test::MosquittoBroker broker;
        pelarin::test::TempDir dir;
        const std::string data = (dir / "web").string();
        const std::string password = "bench password";
        {
            // A separate run of pelarin-web creates the user in the data directory and reads the
            // password from stdin. It has to end with 0 before the server starts on the same
            // directory.
            pelarin::test::ChildProcess add("pelarin-web", {"--data", data, "--add-user", "bench"});
            add.writeStdin(password + "\n");
            if (add.wait(60s) != 0) {
                state.SkipWithError("cannot add the user");
                return;
            }
        }
        // Chosen up front, since the server's arguments and all the clients need the same port.
        const std::uint16_t port = pelarin::test::freeLoopbackPort();
        const std::vector<std::string> brokerArgs {"--broker", broker.url(), "--mqtt-user", broker.user(),
                                                   "--mqtt-password-file", broker.passwordFile().string()};
        std::vector<std::string> webArgs {"--data", data, "--listen", "127.0.0.1:" + std::to_string(port),
                                          "--stats-interval", "5", "--mqtt-client-id", "pelarin-web-bench"};
        webArgs.insert(webArgs.end(), brokerArgs.begin(), brokerArgs.end());
        pelarin::test::ChildProcess web("pelarin-web", webArgs);
        // The fleet is launched only after this line, so the server has reached the broker before
        // the load begins.
        if (!web.waitForLine("connected to the broker", 20s)) {
            state.SkipWithError(("pelarin-web did not start: " + web.output()).c_str());
            return;
        }
        std::vector<std::string> simArgs {std::to_string(dryers), "--prefix", "bench", "--interval", "1",
                                          "--warnings-per-hour", "0.5"};
        simArgs.insert(simArgs.end(), brokerArgs.begin(), brokerArgs.end());
        pelarin::test::ChildProcess sim("dryer-fleet-sim", simArgs);

        // Every dryer in, a few stats lines for a start.
        std::this_thread::sleep_for(15s);
        web.waitForLine("\n", 1ms);  // collect what was written so far

        // Sign in once; every client uses the session.
        HttpClient signer(port);
        std::string answer;
        // In form encoding "+" stands for a blank, so this is the same password as the one stored
        // above. The Origin names the address the server listens on.
        signer.request("POST", "/login",
                       "Content-Type: application/x-www-form-urlencoded\r\nOrigin: http://127.0.0.1:" +
                           std::to_string(port) + "\r\n",
                       "username=bench&password=bench+password", &answer);
        const auto at = answer.find("Set-Cookie: ");
        if (at == std::string::npos) {
            state.SkipWithError("cannot sign in");
            return;
        }
        // Skips the 12 characters of "Set-Cookie: " and stops at the first ';', dropping the
        // attributes: "Set-Cookie: sid=abc; Path=/" becomes "Cookie: sid=abc".
        const std::string cookie = "Cookie: " + answer.substr(at + 12, answer.find(';', at) - at - 12) + "\r\n";
        // For the page loads only. The API polls below send the cookie alone, because their answer
        // is searched as plain text and must not come compressed.
        const std::string asBrowser = cookie + "Accept-Encoding: gzip, deflate, br\r\n";

        // Phase 1: taking the messages in; one look at the fleet page a
        // second, each made fresh (the fleet changed since the last).
        const std::size_t mark1 = web.output().size();
        const long web0 = cpuTicks(web.pid()), sim0 = cpuTicks(sim.pid());
        auto t0 = Clock::now();
        std::vector<double> fresh;
        // The pause comes on top of the request, so there are slightly fewer looks than seconds.
        // Answers other than 200 leave no time in the list.
        while (Clock::now() - t0 < std::chrono::seconds(seconds)) {
            const auto start = Clock::now();
            if (signer.request("GET", "/", asBrowser, "", &answer) == 200)
                fresh.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            std::this_thread::sleep_for(1s);
        }
        double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        // Collects the output again, so that the phase's latest stats lines are in the log before
        // it is parsed.
        web.waitForLine("\n", 1ms);
        const Figures quiet = figures(web.output(), mark1);
        state.counters["fresh_page_p50_ms"] = percentile(fresh, 50);
        state.counters["fresh_page_max_ms"] = fresh.empty() ? 0 : *std::max_element(fresh.begin(), fresh.end());
        // Lines come 5 s apart, so n of them span n - 1 intervals: six lines with the total going
        // from 1000 to 26000 give 25000 / 25 s = 1000 a second. A single line spans no time, hence
        // the check.
        if (quiet.lines > 1)
            state.counters["messages_per_s"] =
                static_cast<double>(quiet.lastReceived - quiet.firstReceived) / (5.0 * (quiet.lines - 1));
        state.counters["web_cpu_percent"] = (cpuTicks(web.pid()) - web0) / tick / wall * 100.0;
        state.counters["sim_cpu_percent"] = (cpuTicks(sim.pid()) - sim0) / tick / wall * 100.0;
        state.counters["queue_most"] = static_cast<double>(quiet.mostQueued);
        state.counters["queue_at_end"] = static_cast<double>(quiet.lastQueued);
        state.counters["longest_wait_ms"] = quiet.longestWaitMs;
        state.counters["store_pending_most"] = static_cast<double>(quiet.mostPending);

        // How soon a shutdown shows: raised in the simulator, polled on the API.
        std::vector<double> shows;
        for (int i = 0; i < 5; ++i) {
            char name[32];
            // The number is padded to a width that depends on the fleet's size: the first round
            // asks for bench-0010 with 1000 dryers, bench-010 with 200 and bench-10 with 50. Each
            // round takes another dryer, so the text of an earlier shutdown cannot be mistaken for
            // the new one.
            std::snprintf(name, sizeof name, "bench-%0*d", dryers >= 1000 ? 4 : dryers >= 100 ? 3 : 2, 10 + i);
            const std::string id = name;
            sim.writeStdin("warn " + id + " 2 5\n");
            // The clock starts once the command is written, so the time covers the simulator, the
            // broker, pelarin-web and the answer to the poll.
            const auto raised = Clock::now();
            // A shutdown not seen within 10 s adds no time to the list; the counter is -1 only if
            // none of the five showed. The 5 ms pause between polls limits how finely the delay is
            // resolved.
            while (Clock::now() - raised < 10s) {
                signer.request("GET", "/api/dryer/" + id, cookie, "", &answer);
                if (answer.find("0205 - BURNER #1 GRAIN OVERHEAT") != std::string::npos) {
                    shows.push_back(std::chrono::duration<double, std::milli>(Clock::now() - raised).count());
                    break;
                }
                std::this_thread::sleep_for(5ms);
            }
            sim.writeStdin("clear " + id + "\n");
        }
        state.counters["shutdown_shown_ms_max"] = shows.empty() ? -1 : *std::max_element(shows.begin(), shows.end());

        // Phase 2: the fleet page, loaded by 20 clients one request after another.
        const std::size_t mark2 = web.output().size();
        std::atomic<bool> stop {false};
        // One list per client, all made before the threads start: each thread appends only to its
        // own, so no lock is needed. The shared counters are atomic instead.
        std::vector<std::vector<double>> times(static_cast<std::size_t>(clients));
        std::atomic<long> failures {0};
        std::atomic<long long> bytes {0};
        const long web1 = cpuTicks(web.pid());
        t0 = Clock::now();
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            // `c` is copied because the loop goes on changing it; what is captured by reference
            // outlives the threads, which are joined below.
            threads.emplace_back([&, c] {
                HttpClient client(port);
                std::string page;
                while (!stop) {
                    const auto start = Clock::now();
                    // As a browser asks for it.
                    const int status = client.request("GET", "/", asBrowser, "", &page);
                    // A failed load is counted but not timed, so the percentiles describe complete
                    // pages only.
                    if (status != 200) {
                        ++failures;
                        continue;
                    }
                    bytes += static_cast<long long>(page.size());
                    times[static_cast<std::size_t>(c)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        // Clients look at the flag between requests and finish the one under way. The time is
        // taken after the joins, so those last pages fall within it, and the lists are merged only
        // when no thread writes to them any more.
        stop = true;
        for (auto& t : threads) t.join();
        wall = std::chrono::duration<double>(Clock::now() - t0).count();
        std::vector<double> all;
        for (const auto& v : times) all.insert(all.end(), v.begin(), v.end());
        web.waitForLine("\n", 1ms);
        const Figures busy = figures(web.output(), mark2);
        state.counters["busy_web_cpu_percent"] = (cpuTicks(web.pid()) - web1) / tick / wall * 100.0;
        state.counters["page_p50_ms"] = percentile(all, 50);
        state.counters["page_p95_ms"] = percentile(all, 95);
        state.counters["page_p99_ms"] = percentile(all, 99);
        state.counters["pages_per_s"] = static_cast<double>(all.size()) / wall;
        // Average size as received, with the response head included.
        state.counters["page_kb"] = all.empty() ? 0 : static_cast<double>(bytes) / static_cast<double>(all.size()) / 1024;
        state.counters["page_failures"] = static_cast<double>(failures);
        state.counters["busy_queue_most"] = static_cast<double>(busy.mostQueued);
        state.counters["busy_longest_wait_ms"] = busy.longestWaitMs;
        // VmRSS is the memory held now, VmHWM the highest since the process started. Both are read
        // before terminate(), while the process still has its /proc entry.
        state.counters["web_rss_mb"] = statusMegabytes(web.pid(), "VmRSS:");
        state.counters["web_peak_rss_mb"] = statusMegabytes(web.pid(), "VmHWM:");
        sim.terminate();
        web.terminate();
    }
}

}  // namespace

// One iteration runs all the phases; the fixed count keeps the library from repeating them to fill
// its minimum time.
BENCHMARK(BM_WebFleet)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
