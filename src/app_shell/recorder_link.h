#pragma once

namespace kestrova {

// What the application shell needs of the recording engine: its three
// published flags, read when a menu opens or a command runs, and the report
// of a recording an earlier run left unfinished (CoordinatorRecorderLink in
// the application; fakes in tests).
class RecorderLink {
public:
    virtual ~RecorderLink() = default;

    // True while recording and while paused.
    virtual bool isRecording() const = 0;
    // True only while paused.
    virtual bool isPaused() const = 0;
    // True while a source is previewed, while a recording is prepared, runs
    // or is paused; false while idle and while a recording stops.
    virtual bool isPreviewing() const = 0;
    // Reports a recording left behind by a crash, once, and forgets it.
    virtual void recoverInterruptedRecordingIfNeeded() = 0;
};

}  // namespace kestrova
