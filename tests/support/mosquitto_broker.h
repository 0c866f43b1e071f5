#pragma once
// A real mosquitto for tests: on a free port of 127.0.0.1, with a password
// file made for the test (the password never on a command line), plain or
// with TLS from certificates the test makes with openssl. It stops with the
// object; stop() and start() take it away and bring it back on the same port.

#include "child_process.h"
#include "temp_dir.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace pelarin::test {

// A certificate authority and a server certificate signed by it, made with
// openssl in `dir`: ca.crt, server.crt, server.key. The server certificate
// names `serverName` (DNS) and, with `loopbackIp`, 127.0.0.1 (IP).
struct TestCertificates {
    std::filesystem::path caFile;
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
};
TestCertificates makeTestCertificates(const std::filesystem::path& dir, const std::string& serverName = "localhost",
                                      bool loopbackIp = true);

// Runs a program (absolute path) with arguments and waits for it; its exit
// code, or -1 when it did not end within `timeout`. Its output goes to `output`.
int runProgram(const std::string& program, const std::vector<std::string>& args, std::string* output = nullptr,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
std::uint16_t freeLoopbackPort();

class MosquittoBroker {
public:
    struct Options {
        std::string user = "panel";
        std::string password = "s3cret-Pässword with blanks";
        bool tls = false;
        std::string serverName = "localhost";  // the name in the TLS certificate
        bool certificateNamesLoopback = true;  // the certificate also names 127.0.0.1
        // Sessions and queued messages kept across stop() and start().
        bool persistence = false;
    };

    MosquittoBroker();
    explicit MosquittoBroker(Options options);
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    // Starts it (again) and waits until it takes connections.
    void start();
    void stop();
    bool running() const { return process_ != nullptr; }

    std::uint16_t port() const { return port_; }
    // mqtt://127.0.0.1:PORT or mqtts://127.0.0.1:PORT
    std::string url() const;
    const std::string& user() const { return options_.user; }
    const std::string& password() const { return options_.password; }
    // A file with the password alone (mode 600), for --mqtt-password-file.
    const std::filesystem::path& passwordFile() const { return clientPasswordFile_; }
    // TLS only: the certificate authority of the broker's certificate.
    const std::filesystem::path& caFile() const { return certificates_.caFile; }
    const std::filesystem::path& folder() const { return dir_.path(); }
    // mosquitto's own log so far.
    std::string log() const;

private:
    Options options_;
    TempDir dir_;
    std::uint16_t port_ = 0;
    std::filesystem::path config_;
    std::filesystem::path clientPasswordFile_;
    TestCertificates certificates_;
    std::unique_ptr<ChildProcess> process_;
};

// A TCP listener on 127.0.0.1 that accepts connections and never answers:
// a broker that has hung. Its own thread; stops with the object.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    std::uint16_t port() const { return port_; }
    int acceptedCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
};

}  // namespace pelarin::test
