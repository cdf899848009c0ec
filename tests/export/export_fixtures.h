#pragma once

// Recordings to export and ways to read back what an export wrote: its
// packets' hashes and its decoded frames.

#include "platform/media/frame.h"
#include "platform/media/video_frame_reader.h"
#include "rendering/export_settings.h"
#include "support/ffprobe.h"
#include "support/generated_media.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::testing {

// Points TMPDIR, and with it the exports' "KestrovaExports", at a folder of
// the test's own for the object's lifetime; the earlier value comes back after.
class ScopedTemporaryFolder {
public:
    explicit ScopedTemporaryFolder(const std::filesystem::path& folder) {
        if (const char* saved = std::getenv("TMPDIR")) saved_ = saved;
        moveTo(folder);
    }
    ~ScopedTemporaryFolder() {
        if (saved_) {
            setenv("TMPDIR", saved_->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

    void moveTo(const std::filesystem::path& folder) {
        folder_ = folder;
        std::filesystem::create_directories(folder);
        setenv("TMPDIR", folder.c_str(), 1);
    }
    std::filesystem::path exportFolder() const { return folder_ / "KestrovaExports"; }
    // What exports left in their folder.
    std::vector<std::filesystem::path> exportLeftovers() const {
        std::vector<std::filesystem::path> files;
        if (!std::filesystem::exists(exportFolder())) return files;
        for (const auto& entry : std::filesystem::directory_iterator(exportFolder())) files.push_back(entry.path());
        return files;
    }

private:
    std::filesystem::path folder_;
    std::optional<std::string> saved_;
};

// The MD5 of every video packet, in file order.
inline std::vector<std::string> videoPacketHashes(const std::filesystem::path& file) {
    const nlohmann::json probe =
        ffprobe(file, {"-select_streams", "v:0", "-show_packets", "-show_data_hash", "MD5"});
    std::vector<std::string> hashes;
    for (const nlohmann::json& packet : probe["packets"]) hashes.push_back(packet["data_hash"]);
    return hashes;
}

// Every frame of a movie, decoded upright.
inline std::vector<platform::VideoFrame> decodedFrames(const std::filesystem::path& file) {
    platform::VideoFrameReader reader(file);
    std::vector<platform::VideoFrame> frames;
    while (std::optional<platform::VideoFrame> frame = reader.next()) frames.push_back(*frame);
    return frames;
}

// The colour of a BGRA frame at a pixel, as 0xAARRGGBB.
inline uint32_t pixelAt(const platform::VideoFrame& frame, int x, int y) {
    return *reinterpret_cast<const uint32_t*>(frame.data() + size_t(y) * size_t(frame.stride()) + 4 * size_t(x));
}

// The largest mean difference per channel over the 8 × 8 blocks of two
// frames of one size: small for the same picture through an encoder, large
// where any part of the picture differs.
inline double worstBlockDifference(const platform::VideoFrame& a, const platform::VideoFrame& b) {
    double worst = 0;
    for (int by = 0; by + 8 <= a.height(); by += 8) {
        for (int bx = 0; bx + 8 <= a.width(); bx += 8) {
            double sum = 0;
            for (int y = by; y < by + 8; ++y) {
                for (int x = bx; x < bx + 8; ++x) {
                    const uint32_t p = pixelAt(a, x, y);
                    const uint32_t q = pixelAt(b, x, y);
                    for (int shift : {0, 8, 16}) sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
                }
            }
            worst = std::max(worst, sum / (3 * 64));
        }
    }
    return worst;
}

// A mouse track of a `width` × `height` recording: the pointer still at
// `position` from 0 to `seconds`, sampled 60 times a second.
inline MouseTrackData stillPointer(double width, double height, QPointF position, double seconds) {
    MouseTrackData track;
    track.frameWidth = width;
    track.frameHeight = height;
    track.sourceKind = MouseTrackSourceKind::screen;
    for (int i = 0; i <= int(seconds * 60); ++i) track.positions.push_back({i / 60.0, position, std::nullopt});
    return track;
}

inline TimelineClip keptClip(double start, double end, double speed = 1) {
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.startTime = start;
    clip.endTime = end;
    clip.speed = speed;
    return clip;
}

inline EditSegment zoomSegment(double start, double end, double level, double centerX = 0.5, double centerY = 0.5) {
    EditSegment segment;
    segment.id = QUuid::createUuid();
    segment.type = SegmentType::zoom;
    segment.startTime = start;
    segment.endTime = end;
    segment.zoomLevel = level;
    segment.centerX = centerX;
    segment.centerY = centerY;
    return segment;
}

}  // namespace kestrova::testing
