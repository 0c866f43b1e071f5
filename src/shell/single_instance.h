#pragma once
// One running copy per data folder: the lock decides, and a local socket lets
// a second copy ask the first to come to the front.

#include "platform/instance_lock.h"

#include <QLocalServer>
#include <QObject>
#include <filesystem>
#include <functional>

namespace pelarin::shell {

class SingleInstance : public QObject {
public:
    // True when this is the only copy on `dataFolder`. Otherwise the running
    // copy has been asked to come to the front.
    bool claim(const std::string& program, const std::filesystem::path& dataFolder);
    // Called in the first copy each time a second copy starts.
    void onActivate(std::function<void()> handler) { activate_ = std::move(handler); }

private:
    platform::InstanceLock lock_;
    QLocalServer server_;
    std::function<void()> activate_;
};

}  // namespace pelarin::shell
