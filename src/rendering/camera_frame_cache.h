#pragma once

#include <filesystem>
#include <map>
#include <memory>

namespace kestrova {

class CameraFrameReader;

// The camera readers of one renderer: one per camera file, made on first use
// and kept for the renderer's life, all reading with the same tolerance.
// Belongs to one thread at a time.
class CameraFrameCache {
public:
    explicit CameraFrameCache(double tolerance);
    ~CameraFrameCache();
    CameraFrameCache(const CameraFrameCache&) = delete;
    CameraFrameCache& operator=(const CameraFrameCache&) = delete;

    // The reader of `file`; null when the file cannot be opened as a movie
    // (remembered, so a missing file is not tried again on every frame).
    CameraFrameReader* reader(const std::filesystem::path& file);

private:
    double tolerance_;
    std::map<std::filesystem::path, std::unique_ptr<CameraFrameReader>> readers_;
};

}  // namespace kestrova
