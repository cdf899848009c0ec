#pragma once

// What the files of the recording coordinator share
// (recording_coordinator*.cpp). Internal to the recording engine.

#include "recording/recording_coordinator.h"

#include <QString>

#include <exception>
#include <filesystem>
#include <optional>

namespace kestrova::coordinator_internal {

using State = RecordingCoordinator::RecordingLifecycleState;

QString pathText(const std::filesystem::path& path);

// An error in its diagnostic form: the case with its values for our own
// errors, the message for everything else.
QString errorDescription(const std::exception& error);

bool isIOSDevice(const std::optional<CaptureSource>& source);

}  // namespace kestrova::coordinator_internal
