/*
 * Turns a recovery manifest left by an interrupted recording into a report and applies it while
 * the coordinator is idle. forManifest keeps only files that still exist.
 * recoverInterruptedRecordingIfNeeded copies those paths into the shared app state, shows the
 * message and clears the stored manifest, so each manifest is reported once.
 */
#include "recording/recording_recovery_report.h"

#include "platform/core/log.h"
#include "recording/recording_coordinator.h"
#include "records/app_state.h"

#include <QFile>
#include <QLocale>

#include <system_error>

namespace kestrova {

namespace {

// With an error_code, a failed existence check returns false, so a file that cannot be checked is
// reported as missing rather than causing a throw.
std::optional<std::filesystem::path> existingFile(const std::optional<QString>& path) {
    if (!path) return std::nullopt;
    const std::filesystem::path file(path->toStdString());
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    return file;
}

}  // namespace

// The main video is reported as the iOS device movie only when the manifest names a Mac screen
// movie; the Mac path itself need not still exist.
std::optional<std::filesystem::path> interruptedIOSDeviceRecordingURL(const RecordingRecoveryManifest& manifest) {
    if (!manifest.macScreenVideoPath) return std::nullopt;
    return existingFile(manifest.mainVideoPath);
}

// The stored time is converted to local time and formatted with the system locale, for example
// "Mar 4, 2024, 3:05 PM" in a US locale.
QString interruptedRecordingDateText(const QDateTime& date) {
    const QLocale locale = QLocale::system();
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

InterruptedRecordingReport InterruptedRecordingReport::forManifest(const RecordingRecoveryManifest& manifest) {
    InterruptedRecordingReport report;
    const std::vector<std::filesystem::path> surviving = manifest.recoverableFileURLs();
    if (surviving.empty()) {
        report.message =
            QStringLiteral("Kestrova found an interrupted recording, but no video file was written before it stopped.");
        return report;
    }
    // The first surviving file is reported as the recording and named in the message; the other
    // paths are checked one by one.
    report.lastRecordingURL = surviving.front();
    report.lastCameraRecordingURL = existingFile(manifest.cameraVideoPath);
    report.lastMacScreenRecordingURL = existingFile(manifest.macScreenVideoPath);
    report.lastIOSDeviceRecordingURL = interruptedIOSDeviceRecordingURL(manifest);
    report.message = QStringLiteral("Kestrova recovered an interrupted recording from ") +
                     interruptedRecordingDateText(manifest.startedAt) +
                     QStringLiteral(". The file is still on disk at: ") + QFile::decodeName(surviving.front().c_str());
    return report;
}

void RecordingCoordinator::recoverInterruptedRecordingIfNeeded() {
    if (lifecycleState_ != RecordingLifecycleState::idle) return;
    // Earlier manifest work (a clear that is still queued) comes first.
    manifestQueue_.waitUntilIdle();
    // A missing, unreadable or undecodable manifest is left as it is, unreported.
    const std::optional<RecordingRecoveryManifest> manifest = services_.recoveryStore->loadManifest();
    if (!manifest) return;
    const InterruptedRecordingReport report = InterruptedRecordingReport::forManifest(*manifest);
    // App state changes only when a file survived; when none did, only the message reaches the
    // user.
    if (report.lastRecordingURL) {
        AppState& state = AppState::shared();
        state.setLastRecordingURL(report.lastRecordingURL);
        state.setLastCameraRecordingURL(report.lastCameraRecordingURL);
        state.setLastMacScreenRecordingURL(report.lastMacScreenRecordingURL);
        state.setLastIOSDeviceRecordingURL(report.lastIOSDeviceRecordingURL);
    }
    // The message is shown in both cases, and the manifest is cleared right after, so the next
    // launch does not report it again.
    setError(report.message);
    // Idle with the queue drained: no other manifest work can come in between.
    services_.recoveryStore->clear();
}

}  // namespace kestrova
