#pragma once
// Checks passwords on a thread of its own: an Argon2id check takes a second
// and 256 MiB, which the server thread must not spend. One check at a time,
// a short queue; the answer comes back on the server thread.

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace pelarin::web {

class PasswordChecker {
public:
    using Answer = std::function<void(bool matches)>;

    // `context` lives on the server thread; answers are delivered there.
    explicit PasswordChecker(QObject* context, std::size_t maxQueued = 16);
    ~PasswordChecker();
    PasswordChecker(const PasswordChecker&) = delete;
    PasswordChecker& operator=(const PasswordChecker&) = delete;

    // False when the queue is full (answer never called). An empty hash (no
    // such user) is checked against a hash of a random password, so the
    // answer takes as long as for a user who exists.
    bool check(std::string hash, std::string password, Answer answer);

private:
    struct Job {
        std::string hash;
        std::string password;
        Answer answer;
    };
    void run();

    QPointer<QObject> context_;
    std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::string standIn_;  // worker thread only
    std::thread worker_;
};

}  // namespace pelarin::web
