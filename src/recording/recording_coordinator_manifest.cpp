/*
 * Keeps the recording recovery manifest up to date by submitting each save, update and clear to
 * manifestQueue_ and returning that task's future. Each task captures the store pointer and its
 * values by copy, so it reads no coordinator members while it runs.
 */
#include "recording/recording_coordinator.h"

#include "platform/core/log.h"
#include "recording/recording_coordinator_internal.h"

#include <QUuid>

namespace kestrova {

using namespace coordinator_internal;

QFuture<void> RecordingCoordinator::createRecoveryManifest(const std::optional<CaptureSource>& source,
                                                           const std::filesystem::path& outputURL) {
    RecordingRecoveryManifest manifest;
    // A new manifest gets a fresh id, preparing status and zero frames; startedAt and updatedAt
    // share one timestamp.
    manifest.id = QUuid::createUuid();
    manifest.status = RecordingRecoveryManifest::Status::preparing;
    manifest.sourceName = source ? source->displayName() : QStringLiteral("Unknown Source");
    manifest.startedAt = QDateTime::currentDateTimeUtc();
    manifest.updatedAt = manifest.startedAt;
    manifest.mainVideoPath = pathText(outputURL);
    manifest.frameCount = 0;
    RecordingRecoveryStore* store = services_.recoveryStore;
    return manifestQueue_.submit([store, manifest] { store->save(manifest); });
}

QFuture<void> RecordingCoordinator::updateRecoveryManifest(std::function<void(RecordingRecoveryManifest&)> change) {
    RecordingRecoveryStore* store = services_.recoveryStore;
    return manifestQueue_.submit([store, change = std::move(change)] {
        // Update failures are logged rather than propagated, so the returned future finishes
        // normally. Save and clear do not catch errors here.
        try {
            store->update(change);
        } catch (const std::exception& error) {
            platform::logLine(QStringLiteral("Failed to update recording recovery manifest: ") +
                              QString::fromUtf8(error.what()));
        }
    });
}

QFuture<void> RecordingCoordinator::clearRecoveryManifest() {
    RecordingRecoveryStore* store = services_.recoveryStore;
    return manifestQueue_.submit([store] { store->clear(); });
}

void RecordingCoordinator::refreshManifestFrameCount(int64_t count) {
    // Every refresh also sets the status to recording. The returned future is not kept.
    updateRecoveryManifest([count](RecordingRecoveryManifest& manifest) {
        manifest.status = RecordingRecoveryManifest::Status::recording;
        manifest.frameCount = count;
    });
}

}  // namespace kestrova
