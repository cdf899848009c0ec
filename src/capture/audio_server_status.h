#pragma once

#include <QFuture>
#include <QObject>

namespace kestrova {

// Whether the audio server (PulseAudio, or PipeWire's pulse server) answers:
// without one there is neither system audio nor a microphone to record, and
// the recorder shows both as unavailable. The answer is the latest check's;
// a check asks the server on a worker thread. Main thread only.
class AudioServerStatus : public QObject {
    Q_OBJECT
public:
    static AudioServerStatus& shared();

    // The latest check's answer; true until a check has answered.
    bool isReachable() const { return isReachable_; }
    // Asks the server again (or joins the check under way). The future gives
    // the answer on the main thread once isReachable holds it.
    QFuture<bool> check();

signals:
    void reachabilityChanged();

private:
    AudioServerStatus() = default;

    bool isReachable_ = true;
    QFuture<bool> running_;
};

}  // namespace kestrova
