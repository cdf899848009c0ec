/*
 * Opens camera readers lazily, one per path, each restricted to packageFolder_ when one is set.
 * Failures are cached alongside successes.
 */
#include "rendering/camera_frame_cache.h"

#include "platform/media/media_error.h"
#include "rendering/camera_frame_reader.h"

namespace kestrova {

CameraFrameCache::CameraFrameCache(double tolerance, std::optional<std::filesystem::path> packageFolder)
    : tolerance_(tolerance), packageFolder_(std::move(packageFolder)) {}

CameraFrameCache::~CameraFrameCache() = default;

CameraFrameReader* CameraFrameCache::reader(const std::filesystem::path& file, std::string* whyNot) {
    auto found = readers_.find(file);
    if (found == readers_.end()) {
        Opened opened;
        try {
            // Only a MediaError is caught and recorded; any other exception propagates to the
            // caller.
            opened.reader = std::make_unique<CameraFrameReader>(platform::ReadableFile::within(file, packageFolder_), tolerance_);
        } catch (const platform::MediaError& error) {
            // An unreadable camera file shows no camera; the frame goes on.
            opened.error = error.what();
        }
        // The entry is stored even on failure, so later calls return null with the same message
        // without reopening the file.
        found = readers_.emplace(file, std::move(opened)).first;
    }
    // whyNot is written only on failure and left untouched when a reader exists.
    if (!found->second.reader && whyNot) *whyNot = found->second.error;
    return found->second.reader.get();
}

}  // namespace kestrova
