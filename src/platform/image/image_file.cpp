#include "platform/image/image_file.h"

#include "platform/core/bounded_file.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace kestrova::platform {

namespace {

// Decodes the picture in the file `file` was opened as, from that descriptor.
QImage readImage(const FileDescriptor& opened, const std::filesystem::path& file, int allocationLimitMegabytes) {
    QFile device;
    if (!device.open(opened.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    // The name's extension hints at the format, as it would for a name.
    QImageReader reader(&device, QByteArray::fromStdString(file.extension().string()).mid(1).toLower());
    reader.setAllocationLimit(std::min(allocationLimitMegabytes, kImageAllocationLimitMegabytes));
    reader.setAutoTransform(true);
    return reader.read();
}

QImage readImageFile(const std::filesystem::path& file, const std::optional<std::filesystem::path>& insideFolder,
                     int allocationLimitMegabytes) {
    try {
        return readImage(openRegularFile({file, insideFolder}), file, allocationLimitMegabytes);
    } catch (const FileReadException&) {
        return {};
    }
}

}  // namespace

QImage readImageFileInside(const std::filesystem::path& file, const std::filesystem::path& folder,
                           int allocationLimitMegabytes) {
    return readImageFile(file, folder, allocationLimitMegabytes);
}

QImage readImageFile(const std::filesystem::path& file, int allocationLimitMegabytes) {
    return readImageFile(file, std::nullopt, allocationLimitMegabytes);
}

}  // namespace kestrova::platform
