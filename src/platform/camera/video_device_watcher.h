#pragma once

#include <QFileSystemWatcher>
#include <QObject>

#include <filesystem>
#include <set>
#include <string>

namespace kestrova::platform {

// Tells when a video4linux node appears in or leaves the device folder (a
// camera plugged in or pulled out). Lives on the main thread.
class VideoDeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit VideoDeviceWatcher(std::filesystem::path deviceFolder = "/dev", QObject* parent = nullptr);

signals:
    // The set of "video*" nodes changed.
    void videoDevicesChanged();

private:
    std::set<std::string> currentNodes() const;
    void folderChanged();

    std::filesystem::path folder_;
    std::set<std::string> nodes_;
    QFileSystemWatcher watcher_;
};

}  // namespace kestrova::platform
