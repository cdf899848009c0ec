#include "rendering/camera_frame_cache.h"

#include "platform/media/media_error.h"
#include "rendering/camera_frame_reader.h"

namespace kestrova {

CameraFrameCache::CameraFrameCache(double tolerance) : tolerance_(tolerance) {}

CameraFrameCache::~CameraFrameCache() = default;

CameraFrameReader* CameraFrameCache::reader(const std::filesystem::path& file) {
    const auto found = readers_.find(file);
    if (found != readers_.end()) return found->second.get();
    std::unique_ptr<CameraFrameReader> made;
    try {
        made = std::make_unique<CameraFrameReader>(file, tolerance_);
    } catch (const platform::MediaError&) {
        // An unreadable camera file shows no camera; the frame goes on.
    }
    return readers_.emplace(file, std::move(made)).first->second.get();
}

}  // namespace kestrova
