#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrova {

class CameraFrameReader;

// The camera readers of one renderer: one per camera file, made on first use
// and kept for the renderer's life, all reading with the same tolerance.
// Belongs to one thread at a time.
class CameraFrameCache {
public:
    // Camera files inside `packageFolder` are read only from inside it.
    CameraFrameCache(double tolerance, std::optional<std::filesystem::path> packageFolder);
    ~CameraFrameCache();
    CameraFrameCache(const CameraFrameCache&) = delete;
    CameraFrameCache& operator=(const CameraFrameCache&) = delete;

    // The reader of `file`; null when the file cannot be opened as a movie
    // (remembered with why, so a missing file is not tried again on every
    // frame), and then `whyNot`, when given, tells why.
    CameraFrameReader* reader(const std::filesystem::path& file, std::string* whyNot = nullptr);

private:
    struct Opened {
        std::unique_ptr<CameraFrameReader> reader;
        std::string error;
    };

    double tolerance_;
    std::optional<std::filesystem::path> packageFolder_;
    std::map<std::filesystem::path, Opened> readers_;
};

}  // namespace kestrova
