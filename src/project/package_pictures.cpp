#include "project/package_pictures.h"

#include "platform/image/image_file.h"

#include <algorithm>
#include <system_error>

namespace kestrova {

namespace fs = std::filesystem;

PackagePictures::PackagePictures(fs::path package, std::uintmax_t budgetBytes)
    : package_(std::move(package)), budgetLeft_(budgetBytes) {}

std::optional<QImage> PackagePictures::picture(const fs::path& file) {
    // Names that lead to one file (through a link, or "a/../b") share it.
    std::error_code error;
    const fs::path key = fs::weakly_canonical(file, error);
    const fs::path& where = error ? file : key;
    if (const auto known = byFile_.find(where); known != byFile_.end()) return known->second;

    // A picture larger than what is left of the budget is refused before
    // its pixels are allocated.
    std::optional<QImage> decoded;
    const int megabytesLeft = int(std::min<std::uintmax_t>(budgetLeft_ >> 20, platform::kImageAllocationLimitMegabytes));
    if (megabytesLeft > 0) {
        QImage image = platform::readImageFileInside(file, package_, megabytesLeft);
        ++decodedCount_;
        if (!image.isNull()) {
            budgetLeft_ -= std::min(budgetLeft_, std::uintmax_t(image.sizeInBytes()));
            decoded = std::move(image);
        }
    }
    byFile_.emplace(where, decoded);
    return decoded;
}

}  // namespace kestrova
