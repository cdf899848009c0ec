#pragma once

#include "platform/core/bounded_file.h"
#include "platform/media/frame.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace kestrova {

namespace platform {
class MediaPlayer;
}

// The camera recording of one camera overlay, played muted and without
// sound beside the editor's own player and kept in step with its playhead
// and play state. The camera file's timeline is the recording's: camera time
// t shows the moment at t of the main recording. Its current picture is what
// the overlay shows; the canvas draws it with the export's camera paint code
// (shape, zoom and offsets).
//
// The player is made once, on `videoURL`; it opens in the background and
// starts paused at 0. Main thread only.
class SyncedCameraView {
public:
    // What one update asks of the camera player.
    struct Step {
        enum class Transport { keep, play, pause };

        // Where to seek exactly; none leaves the player where it is.
        std::optional<double> seekTo;
        Transport transport = Transport::keep;

        bool operator==(const Step&) const = default;
    };

    // The player that plays in step is left alone: it is sought only when
    // it lies more than 0.1 s from where it should be. That is the playhead,
    // held to the camera movie's `duration`, so that a playhead past the end
    // leaves the player resting on its last picture instead of seeking it on
    // every update. It follows the editor's play state, but is not started
    // at or past its end. A playhead that is not a number moves nothing.
    static Step step(double playerTime, double playerRate, double duration, double playhead, bool editorPlaying);

    explicit SyncedCameraView(platform::ReadableFile video);
    ~SyncedCameraView();
    SyncedCameraView(const SyncedCameraView&) = delete;
    SyncedCameraView& operator=(const SyncedCameraView&) = delete;

    const std::filesystem::path& videoURL() const { return videoURL_; }
    platform::MediaPlayer& player() const { return *player_; }

    // Brings the player in step with the editor's playhead and play state
    // (nothing while the file is still opening or cannot be played). Issues
    // at most one seek and one play or pause; makes nothing.
    void update(double currentTime, bool isPlaying);

    // The picture shown now; invalid before the first and for a file that
    // cannot be played.
    const platform::VideoFrame& currentFrame() const;

private:
    std::filesystem::path videoURL_;
    std::unique_ptr<platform::MediaPlayer> player_;
};

}  // namespace kestrova
