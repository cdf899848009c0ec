#pragma once

#include "records/recording_recovery_store.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace kestrova {

// What the next launch tells about a recording that a crash left behind, and
// where it points the application state.
struct InterruptedRecordingReport {
    QString message;
    // Nothing when no movie of the recording survived; AppState is then left alone.
    std::optional<std::filesystem::path> lastRecordingURL;
    std::optional<std::filesystem::path> lastCameraRecordingURL;
    std::optional<std::filesystem::path> lastMacScreenRecordingURL;
    std::optional<std::filesystem::path> lastIOSDeviceRecordingURL;

    static InterruptedRecordingReport forManifest(const RecordingRecoveryManifest& manifest);
};

// The iOS device's movie of an interrupted dual recording (its main movie)
// when it exists; nothing for a single recording.
std::optional<std::filesystem::path> interruptedIOSDeviceRecordingURL(const RecordingRecoveryManifest& manifest);

// A start date as the report shows it: abbreviated date and short time in the user's locale.
QString interruptedRecordingDateText(const QDateTime& date);

}  // namespace kestrova
