#pragma once

// The state of one stop of a recording, shared by the stop proper
// (recording_coordinator_stop.cpp) and its completion
// (recording_completion.cpp). Internal to the recording engine.

#include "recording/recording_coordinator.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"

#include <QPromise>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace kestrova {

struct RecordingCoordinator::StopRun : std::enable_shared_from_this<StopRun> {
    explicit StopRun(RecordingCoordinator& coordinator, bool cancelling)
        : coordinator(coordinator), cancelling(cancelling) {}

    RecordingCoordinator& coordinator;
    // A cancel: nothing is mixed or published, and every file is deleted.
    const bool cancelling;
    QPromise<std::optional<std::filesystem::path>> promise;

    int64_t frameCount = 0;
    int mainAudioTrackCount = 0;
    // The movies this recording was to write, noted before anything is cleared.
    std::vector<std::filesystem::path> recordingMovies;
    // The removal of a main writer that never got a frame.
    QFuture<void> discardedMainWriter;
    std::shared_ptr<ReleasedRecording> released;

    std::optional<std::filesystem::path> mainResult;
    std::optional<std::filesystem::path> macScreenResult;
    std::optional<std::filesystem::path> cameraResult;
    std::exception_ptr mainError;
    std::exception_ptr stopError;
    bool dual = false;

    // The stop (recording_coordinator_stop.cpp).
    QFuture<std::optional<std::filesystem::path>> begin();
    void afterRelease();
    void exitWithoutFrames();
    void finishMainWriter();
    void finishMacScreenWriter();
    void handOver();

    // The completion (recording_completion.cpp).
    void finishCameraWriter();
    void complete();
    void finishWithResult();
    // Stops the captures of the recorded source; with stopMacDisplay also the
    // Mac display's capture of a dual recording.
    QFuture<void> stopCaptures(bool stopMacDisplay);
    void clearCaptureFields();
    void deleteRecordingFiles();
    void settle(std::optional<std::filesystem::path> result, std::exception_ptr error);
};

// Stops a source's trackers and writes their side files beside `movie` off
// the main thread (nothing is written without a movie); macScreen words the
// messages for the Mac display of a dual recording.
QFuture<void> stopTrackersAndWriteSideFiles(std::unique_ptr<MouseEventTracking> mouse,
                                            std::unique_ptr<KeyboardEventTracker> keyboard,
                                            const std::optional<std::filesystem::path>& movie, bool macScreen);

}  // namespace kestrova
