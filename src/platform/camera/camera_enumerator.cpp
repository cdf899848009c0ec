/*
 * Lists V4L2 capture cameras found in a device folder and describes each from the node itself and
 * from sysfs. enumerateCameras collects video<N> names and sorts them by number. It opens each one
 * with queryCaptureNode and keeps only nodes that capture and stream. It then overlays USB details
 * that readUsbDeviceAttributes finds under the sysfs class folder. Each camera id is built from
 * the bus info, and within one call a clash is resolved by appending the node name.
 */
#include "platform/camera/camera_enumerator.h"
#include "platform/camera/v4l2_ioctl.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>

namespace kestrova::platform {

namespace fs = std::filesystem;

namespace {

// Reads the first line of a sysfs attribute, trimmed; a missing or empty file gives an empty
// string, which callers treat as unknown.
QString readAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return QString::fromStdString(line).trimmed();
}

// Skips the five characters of the video prefix, so video12 gives 12; it is only called on names
// isVideoNodeName accepted, which always have digits after the prefix.
long nodeNumber(const std::string& name) { return std::strtol(name.c_str() + 5, nullptr, 10); }

struct NodeQuery {
    QString card;
    QString driver;
    QString busInfo;
    int width = 0;
    int height = 0;
};

std::optional<NodeQuery> queryCaptureNode(const fs::path& node) {
    // A node that cannot be opened, for instance for lack of permission, is left out rather than
    // reported.
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<NodeQuery> result;
    v4l2_capability capability{};
    if (v4l2Ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0) {
        // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node alone while
        // capabilities covers the whole device, so the node's own bits decide whether it captures.
        const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                               : capability.capabilities;
        if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING)) {
            NodeQuery query;
            query.card = QString::fromUtf8(reinterpret_cast<const char*>(capability.card)).trimmed();
            query.driver = QString::fromUtf8(reinterpret_cast<const char*>(capability.driver)).trimmed();
            query.busInfo = QString::fromUtf8(reinterpret_cast<const char*>(capability.bus_info)).trimmed();
            v4l2_format format{};
            format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (v4l2Ioctl(fd, VIDIOC_G_FMT, &format) == 0) {
                query.width = int(format.fmt.pix.width);
                query.height = int(format.fmt.pix.height);
            }
            result = query;
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

bool isVideoNodeName(const std::string& fileName) {
    // Needs at least one character after video, and digits only: video0 and video12 pass, video
    // and video0a do not.
    if (fileName.size() <= 5 || fileName.compare(0, 5, "video") != 0) return false;
    return std::all_of(fileName.begin() + 5, fileName.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<UsbDeviceAttributes> readUsbDeviceAttributes(const fs::path& classNode) {
    std::error_code error;
    // canonical resolves the device link to its real place in the sysfs tree, so parent_path walks
    // the physical device hierarchy.
    fs::path folder = fs::canonical(classNode / "device", error);
    if (error) return std::nullopt;
    // The node's "device" is the USB interface; the USB device with its
    // descriptors is one or two levels above it.
    for (int level = 0; level < 3 && !folder.empty(); ++level, folder = folder.parent_path()) {
        // The first folder, among the start and up to two ancestors, that has idVendor is taken as
        // the USB device; an error from exists just counts as absent.
        if (!fs::exists(folder / "idVendor", error)) continue;
        UsbDeviceAttributes attributes;
        attributes.vendorId = readAttribute(folder / "idVendor");
        attributes.productId = readAttribute(folder / "idProduct");
        attributes.manufacturer = readAttribute(folder / "manufacturer");
        attributes.product = readAttribute(folder / "product");
        // Any value other than fixed, including an empty or unreadable file, counts as removable.
        attributes.removable = readAttribute(folder / "removable") != QLatin1String("fixed");
        return attributes;
    }
    return std::nullopt;
}

std::vector<CameraInfo> enumerateCameras(const fs::path& deviceFolder, const fs::path& sysfsClassFolder) {
    std::vector<std::string> nodes;
    std::error_code error;
    // A missing or unreadable folder sets error and the loop runs zero times, giving an empty
    // list.
    for (const auto& entry : fs::directory_iterator(deviceFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (isVideoNodeName(name)) nodes.push_back(name);
    }
    // Numeric order puts video2 before video10, which a plain string sort would reverse.
    std::sort(nodes.begin(), nodes.end(),
              [](const std::string& a, const std::string& b) { return nodeNumber(a) < nodeNumber(b); });

    std::vector<CameraInfo> cameras;
    std::set<QString> usedIds;
    for (const std::string& node : nodes) {
        const auto query = queryCaptureNode(deviceFolder / node);
        if (!query) continue;
        CameraInfo camera;
        camera.devicePath = deviceFolder / node;
        camera.name = query->card;
        camera.modelId = query->driver;
        camera.width = query->width;
        camera.height = query->height;
        if (const auto usb = readUsbDeviceAttributes(sysfsClassFolder / node)) {
            if (camera.name.isEmpty()) camera.name = usb->product;
            camera.manufacturer = usb->manufacturer;
            // USB ids replace the driver name, e.g. 046d and 082d give 046d:082d.
            camera.modelId = usb->vendorId + ':' + usb->productId;
            camera.connection = usb->removable ? CameraConnection::usb : CameraConnection::builtIn;
        }
        // The last fallback for the name is the node itself, such as video0.
        if (camera.name.isEmpty()) camera.name = QString::fromStdString(node);
        // One device can expose several capture nodes on the same bus.
        QString id = QStringLiteral("v4l2:") + (query->busInfo.isEmpty() ? QString::fromStdString(node) : query->busInfo);
        // On a clash the node name is appended, so a second node on the same bus gets
        // v4l2:<bus>:video2 while the lower-numbered node, visited first, keeps the plain id.
        if (usedIds.count(id)) id += ':' + QString::fromStdString(node);
        usedIds.insert(id);
        camera.uniqueId = id;
        cameras.push_back(std::move(camera));
    }
    return cameras;
}

}  // namespace kestrova::platform
