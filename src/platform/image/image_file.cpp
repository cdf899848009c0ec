#include "platform/image/image_file.h"

#include <QImageReader>

#include <system_error>

namespace kestrova::platform {

namespace {

// Whether `path` (canonical) lies inside `folder` (canonical), below it.
bool liesInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return p != path.end();
}

}  // namespace

QImage readImageFileInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path canonicalFile = std::filesystem::canonical(file, error);
    if (error) return {};
    const std::filesystem::path canonicalFolder = std::filesystem::canonical(folder, error);
    if (error || !liesInside(canonicalFile, canonicalFolder)) return {};
    return readImageFile(canonicalFile);
}

QImage readImageFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || error) return {};
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setAllocationLimit(kImageAllocationLimitMegabytes);
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace kestrova::platform
