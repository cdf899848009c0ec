/*
 * Forwards each RecorderLink query and the crash-recovery request unchanged to the referenced
 * RecordingCoordinator, so the shell depends only on the RecorderLink interface.
 */
#include "app_shell/coordinator_recorder_link.h"

#include "recording/recording_coordinator.h"

namespace kestrova {

bool CoordinatorRecorderLink::isRecording() const { return coordinator_.isRecording(); }
bool CoordinatorRecorderLink::isPaused() const { return coordinator_.isPaused(); }
bool CoordinatorRecorderLink::isPreviewing() const { return coordinator_.isPreviewing(); }
void CoordinatorRecorderLink::recoverInterruptedRecordingIfNeeded() {
    coordinator_.recoverInterruptedRecordingIfNeeded();
}

}  // namespace kestrova
