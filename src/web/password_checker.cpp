/*
 * Passes password checks from the caller's thread to one worker through a bounded queue. check()
 * adds a job, run() takes jobs in order and posts each answer to the context's event loop. mutex_
 * guards the queue and stopping_, and is not held during a check, so check() never waits for one.
 */
#include "web/password_checker.h"

#include "web/crypto.h"
#include "web/user_file.h"

#include <QMetaObject>

#include <sodium.h>

namespace pelarin::web {

// worker_ is declared last in the class, so the mutex, queue and flag exist before run() starts
// using them.
PasswordChecker::PasswordChecker(QObject* context, std::size_t maxQueued)
    : context_(context), maxQueued_(maxQueued), worker_([this] { run(); })
{
}

PasswordChecker::~PasswordChecker()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Waits for a check in progress; jobs still queued are dropped without an answer.
    worker_.join();
}

bool PasswordChecker::check(std::string hash, std::string password, Answer answer)
{
    {
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= maxQueued_) {
            sodium_memzero(password.data(), password.size());
            return false;
        }
        jobs_.push_back(Job {std::move(hash), std::move(password), std::move(answer)});
    }
    wake_.notify_one();
    return true;
}

void PasswordChecker::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        bool matches = false;
        if (job.hash.empty()) {
            if (standIn_.empty()) standIn_ = hashPassword(randomHex(16));
            // The result is ignored: matches stays false.
            verifyPassword(standIn_, job.password);
        } else {
            matches = verifyPassword(job.hash, job.password);
        }
        sodium_memzero(job.password.data(), job.password.size());
        QMetaObject::invokeMethod(
            context_.data(), [answer = std::move(job.answer), matches] { answer(matches); }, Qt::QueuedConnection);
    }
    std::lock_guard lock(mutex_);
    for (Job& job : jobs_) sodium_memzero(job.password.data(), job.password.size());
}

}  // namespace pelarin::web
