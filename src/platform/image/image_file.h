#pragma once

#include <QImage>

#include <filesystem>

namespace kestrova::platform {

// The most memory one decoded picture may take, in megabytes: a larger
// picture (or a file claiming one) is refused before it is allocated.
inline constexpr int kImageAllocationLimitMegabytes = 256;

// Decodes the picture in `file` when it is a regular file, upright (as its
// orientation tag says), within the allocation limit, opening it once and
// reading it from what was opened (platform::openRegularFile). A null image
// otherwise: a missing, unreadable or damaged file, a device or pipe, or a
// picture too large. Safe on any thread.
QImage readImageFile(const std::filesystem::path& file, int allocationLimitMegabytes = kImageAllocationLimitMegabytes);

// Decodes the picture in `file` when it is a regular file lying inside
// `folder`, opened beneath it (platform::openRegularFile: a link cannot lead
// out of it), within the allocation limit. A null image otherwise: a
// missing, unreadable or damaged file, a device or pipe, a file outside the
// folder, or a picture too large (for the default limit or a smaller one).
// Safe on any thread.
QImage readImageFileInside(const std::filesystem::path& file, const std::filesystem::path& folder,
                           int allocationLimitMegabytes = kImageAllocationLimitMegabytes);

}  // namespace kestrova::platform
