#include "platform/image/image_file.h"

#include "platform/core/package_name.h"

#include <QImageReader>

#include <algorithm>
#include <system_error>

namespace kestrova::platform {

QImage readImageFileInside(const std::filesystem::path& file, const std::filesystem::path& folder,
                           int allocationLimitMegabytes) {
    if (!resolvesInside(file, folder)) return {};
    std::error_code error;
    const std::filesystem::path canonicalFile = std::filesystem::canonical(file, error);
    if (error) return {};
    return readImageFile(canonicalFile, allocationLimitMegabytes);
}

QImage readImageFile(const std::filesystem::path& file, int allocationLimitMegabytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || error) return {};
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setAllocationLimit(std::min(allocationLimitMegabytes, kImageAllocationLimitMegabytes));
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace kestrova::platform
