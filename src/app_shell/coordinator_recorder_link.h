/*
 * Declares the RecorderLink adapter over one RecordingCoordinator. Only a reference is stored, so
 * the coordinator must outlive the link.
 */
#pragma once

#include "app_shell/recorder_link.h"

namespace kestrova {

class RecordingCoordinator;

// The recording coordinator as the shell sees it.
class CoordinatorRecorderLink : public RecorderLink {
public:
    explicit CoordinatorRecorderLink(RecordingCoordinator& coordinator) : coordinator_(coordinator) {}

    bool isRecording() const override;
    bool isPaused() const override;
    bool isPreviewing() const override;
    void recoverInterruptedRecordingIfNeeded() override;

private:
    RecordingCoordinator& coordinator_;
};

}  // namespace kestrova
