#pragma once
// One running copy per data folder: the lock decides, and a local socket
// beside the lock lets a second copy ask the first to come to the front.
// (A plain socket rather than Qt's network module, which would load a
// dozen more libraries at every start.)

#include "platform/instance_lock.h"

#include <QObject>
#include <filesystem>
#include <functional>

class QSocketNotifier;

namespace pelarin::shell {

class SingleInstance : public QObject {
public:
    SingleInstance() = default;
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this is the only copy on `dataFolder`. Otherwise the running
    // copy has been asked to come to the front.
    bool claim(const std::string& program, const std::filesystem::path& dataFolder);
    // Called in the first copy each time a second copy starts.
    void onActivate(std::function<void()> handler) { activate_ = std::move(handler); }

private:
    void listen();
    void takeConnections();

    platform::InstanceLock lock_;
    std::filesystem::path socketPath_;
    int listener_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> activate_;
};

}  // namespace pelarin::shell
