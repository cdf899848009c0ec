/*
 * Emits videoDevicesChanged when the set of video nodes in a folder changes. The constructor
 * records the current set and watches the folder. Each directory change rescans the folder and
 * compares the result with the saved set, so changes to other entries stay silent.
 */
#include "platform/camera/video_device_watcher.h"

#include "platform/camera/camera_enumerator.h"

namespace kestrova::platform {

VideoDeviceWatcher::VideoDeviceWatcher(std::filesystem::path deviceFolder, QObject* parent)
    : QObject(parent), folder_(std::move(deviceFolder)), nodes_(currentNodes()) {
    // The starting set is read in the initializer list, before watching begins, so the first
    // change compares against the set at construction.
    watcher_.addPath(QString::fromStdString(folder_.string()));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &VideoDeviceWatcher::folderChanged);
}

std::set<std::string> VideoDeviceWatcher::currentNodes() const {
    std::set<std::string> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        std::string name = entry.path().filename().string();
        if (isVideoNodeName(name)) nodes.insert(std::move(name));
    }
    return nodes;
}

void VideoDeviceWatcher::folderChanged() {
    // /dev changes for many reasons; only the video nodes matter here.
    auto nodes = currentNodes();
    if (nodes == nodes_) return;
    nodes_ = std::move(nodes);
    emit videoDevicesChanged();
}

}  // namespace kestrova::platform
