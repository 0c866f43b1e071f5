/*
 * Runs a real mosquitto as a child process for tests, and a listener that takes connections and
 * stays silent. The broker's constructor picks a port, writes the password files, the certificates
 * for TLS and the config into its temporary folder, and then calls start(), which probes the port
 * until a connection succeeds. stop() drops only the process object, so a later start() reuses the
 * same port, config and folder. The silent listener accepts on its own thread, and a pipe wakes
 * that thread when the object is destroyed.
 */
#include "mosquitto_broker.h"

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pelarin::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMosquitto = "/usr/sbin/mosquitto";
constexpr const char* kMosquittoPasswd = "/usr/bin/mosquitto_passwd";
constexpr const char* kOpenssl = "/usr/bin/openssl";

// The inner block closes the stream before the mode is set. Without an explicit mode the file ends
// up readable and writable by its owner alone.
void writeFile(const fs::path& file, const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write)
{
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
    fs::permissions(file, perms);
}

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A bare TCP connect that is closed at once: it shows that something listens on the port, not that
// an MQTT login would succeed.
bool acceptsConnections(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_in a = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// A listening socket on 127.0.0.1 with a port of the kernel's choice.
int listenOnLoopback(std::uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    // Port 0 lets the kernel choose. getsockname() then overwrites the address with the real port,
    // which is why the result is read from it below.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& args, std::string* output,
               std::chrono::milliseconds timeout)
{
    ChildProcess child(program, args);
    const auto code = child.wait(timeout);
    if (output) *output = child.output();
    return code ? *code : -1;
}

// The listener is closed again before the return, so the number is not reserved. Callers should
// bind it soon.
std::uint16_t freeLoopbackPort()
{
    std::uint16_t port = 0;
    ::close(listenOnLoopback(port));
    return port;
}

TestCertificates makeTestCertificates(const fs::path& dir, const std::string& serverName, bool loopbackIp)
{
    TestCertificates c {dir / "ca.crt", dir / "server.crt", dir / "server.key"};
    const fs::path caKey = dir / "ca.key";
    const fs::path csr = dir / "server.csr";
    const fs::path ext = dir / "server.ext";
    // For localhost with the loopback address this gives
    // subjectAltName=DNS:localhost,IP:127.0.0.1. The IP entry matters to clients that check the
    // certificate against the address in url().
    writeFile(ext, "subjectAltName=DNS:" + serverName + (loopbackIp ? ",IP:127.0.0.1" : "") +
                       "\nbasicConstraints=CA:FALSE\n");
    // The order is fixed: the first step makes the authority, the second the server's key and
    // signing request, and the third signs that request with the files of the other two. -nodes
    // leaves the keys without a passphrase, so neither openssl nor mosquitto has to ask for one.
    const std::vector<std::vector<std::string>> steps {
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", caKey.string(),
         "-out", c.caFile.string(), "-days", "2", "-subj", "/CN=Pelarin test authority"},
        {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", c.keyFile.string(),
         "-out", csr.string(), "-subj", "/CN=" + serverName},
        {"x509", "-req", "-in", csr.string(), "-CA", c.caFile.string(), "-CAkey", caKey.string(), "-CAcreateserial",
         "-out", c.certFile.string(), "-days", "2", "-extfile", ext.string()},
    };
    for (const auto& args : steps) {
        std::string out;
        // A timeout arrives here as -1 and so counts as a failure too. The first failed step ends
        // the run, with openssl's own output in the exception.
        if (runProgram(kOpenssl, args, &out) != 0) throw std::runtime_error("openssl failed: " + out);
    }
    return c;
}

MosquittoBroker::MosquittoBroker() : MosquittoBroker(Options {}) {}

MosquittoBroker::MosquittoBroker(Options options) : options_(std::move(options))
{
    // Chosen once and written into the config, which is why a restarted broker comes back under
    // the same url().
    port_ = freeLoopbackPort();
    const fs::path passwd = dir_ / "passwd";
    // Written in the clear and hashed in place: the password is never an argument.
    writeFile(passwd, options_.user + ":" + options_.password + "\n");
    std::string out;
    if (runProgram(kMosquittoPasswd, {"-U", passwd.string()}, &out) != 0)
        throw std::runtime_error("mosquitto_passwd failed: " + out);
    // A second copy that stays in the clear for clients, because the file above now holds a hash
    // instead of the password.
    clientPasswordFile_ = dir_ / "client-password";
    writeFile(clientPasswordFile_, options_.password + "\n");

    std::ostringstream conf;
    // Run as root (a container), mosquitto would switch to its own user,
    // which cannot read the test's folder: it stays who the test is.
    const struct passwd* me = ::getpwuid(::geteuid());
    // getpwuid() gives null for a user id without an account entry; the line is then left out.
    if (me) conf << "user " << me->pw_name << "\n";
    conf << "listener " << port_ << " 127.0.0.1\n"
         << "allow_anonymous false\n"
         << "password_file " << passwd.string() << "\n"
         << "persistence " << (options_.persistence ? "true" : "false") << "\n"
         << "persistence_location " << dir_.path().string() << "/\n"
         << "log_dest file " << (dir_ / "mosquitto.log").string() << "\n"
         << "log_type all\n";
    if (options_.tls) {
        // The certificates have to exist before mosquitto starts, since the config names their
        // paths. Without TLS the paths in certificates_ stay empty.
        certificates_ = makeTestCertificates(dir_.path(), options_.serverName, options_.certificateNamesLoopback);
        conf << "cafile " << certificates_.caFile.string() << "\n"
             << "certfile " << certificates_.certFile.string() << "\n"
             << "keyfile " << certificates_.keyFile.string() << "\n";
    }
    config_ = dir_ / "mosquitto.conf";
    writeFile(config_, conf.str());
    start();
}

MosquittoBroker::~MosquittoBroker() { stop(); }

void MosquittoBroker::start()
{
    // A second call while a process object exists does nothing, even if that process has already
    // exited; stop() has to come first.
    if (process_) return;
    process_ = std::make_unique<ChildProcess>(kMosquitto, std::vector<std::string> {"-c", config_.string()});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!acceptsConnections(port_)) {
        // Checking the process as well as the clock ends the wait early when mosquitto exits by
        // itself, for instance over a bad config line, instead of using up the ten seconds.
        if (!process_->running() || std::chrono::steady_clock::now() > end) {
            // The output is copied before reset() destroys the object that holds it. After the
            // reset the broker counts as stopped, so start() may be tried again.
            const std::string out = process_->output();
            process_.reset();
            throw std::runtime_error("mosquitto did not start: " + out + log());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Resetting an empty pointer is harmless, so the destructor may follow an explicit stop().
void MosquittoBroker::stop() { process_.reset(); }

std::string MosquittoBroker::url() const
{
    return std::string(options_.tls ? "mqtts" : "mqtt") + "://127.0.0.1:" + std::to_string(port_);
}

std::string MosquittoBroker::log() const
{
    // A log file that does not exist yet yields an empty string, not an error.
    std::ifstream in(dir_ / "mosquitto.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// While the thread runs, it alone touches the accepted list; the destructor reads the list after
// the join. The count is atomic because tests read it from their own thread meanwhile.
struct SilentListener::Impl {
    int listenFd = -1;
    int wakeFd[2] {-1, -1};
    std::vector<int> accepted;
    std::atomic<int> count {0};
    std::thread thread;

    void run()
    {
        for (;;) {
            pollfd fds[2] {{listenFd, POLLIN, 0}, {wakeFd[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            // The wake pipe is looked at before the listener, so shutdown wins over connections
            // that are still waiting.
            if (fds[1].revents != 0) return;
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Kept open and never read or written: the client waits for an answer that never comes.
            accepted.push_back(fd);
            ++count;
        }
    }
};

SilentListener::SilentListener() : impl_(std::make_unique<Impl>())
{
    impl_->listenFd = listenOnLoopback(port_);
    if (::pipe2(impl_->wakeFd, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    // Started last, because run() uses the listener and the pipe at once.
    impl_->thread = std::thread([this] { impl_->run(); });
}

SilentListener::~SilentListener()
{
    // One byte makes the pipe readable and ends the endless poll(). The join has to come before
    // the closes, or the thread could still be using descriptors that are already gone.
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(impl_->wakeFd[1], &c, 1);
    impl_->thread.join();
    for (const int fd : impl_->accepted) ::close(fd);
    ::close(impl_->listenFd);
    ::close(impl_->wakeFd[0]);
    ::close(impl_->wakeFd[1]);
}

int SilentListener::acceptedCount() const { return impl_->count.load(); }

}  // namespace pelarin::test
