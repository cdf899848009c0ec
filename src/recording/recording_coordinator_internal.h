#pragma once

// What the files of the recording coordinator share
// (recording_coordinator*.cpp). Internal to the recording engine.

#include "recording/recording_coordinator.h"

#include <QString>

#include <exception>
#include <memory>
#include <filesystem>
#include <optional>

namespace kestrova::coordinator_internal {

using State = RecordingCoordinator::RecordingLifecycleState;

QString pathText(const std::filesystem::path& path);

// An error in its diagnostic form: the case with its values for our own
// errors, the message for everything else.
QString errorDescription(const std::exception& error);

bool isIOSDevice(const std::optional<CaptureSource>& source);

// Finishes a writer that will not be used and removes its file, off the
// calling thread; the future ends once the file is gone.
QFuture<void> discardWriter(std::shared_ptr<VideoEncoder> writer);

// Makes the main writer for frames of width x height, with the audio tracks
// the settings ask for, and starts it. `main` holds the writer also when this
// throws (the writer's errors).
void startMainWriter(RecordingWriters::Main& main, const std::filesystem::path& outputURL,
                     const RecordingSettings& settings, int width, int height);

}  // namespace kestrova::coordinator_internal
