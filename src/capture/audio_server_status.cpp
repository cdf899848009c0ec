/*
 * Probes the audio server on a worker thread and records the answer on the main thread, emitting
 * reachabilityChanged only when the answer differs from the stored one.
 */
#include "capture/audio_server_status.h"

#include "platform/audio/audio_sources.h"

#include <QtConcurrent/QtConcurrentRun>

namespace kestrova {

AudioServerStatus& AudioServerStatus::shared() {
    static AudioServerStatus* instance = new AudioServerStatus;
    return *instance;
}

QFuture<bool> AudioServerStatus::check() {
    // A check still in flight is returned to the caller instead of starting a second probe.
    if (running_.isValid() && !running_.isFinished()) return running_;
    running_ = QtConcurrent::run(&platform::isAudioServerReachable).then(this, [this](bool reachable) {
        if (reachable != isReachable_) {
            isReachable_ = reachable;
            emit reachabilityChanged();
        }
        return reachable;
    });
    return running_;
}

}  // namespace kestrova
