/*
 * Keeps one recording's writer slots and first-frame times behind one mutex, and ties a session's
 * lifetime to its released() future. Getters copy a shared pointer or optional under the lock and
 * return it, so callers use their own reference without holding the lock.
 */
#include "recording/recording_session.h"

namespace kestrova {

RecordingWriters::Main RecordingWriters::main() const {
    std::lock_guard lock(mutex_);
    return main_;
}

void RecordingWriters::setMain(Main main) {
    std::lock_guard lock(mutex_);
    main_ = std::move(main);
}

std::shared_ptr<VideoEncoder> RecordingWriters::camera() const {
    std::lock_guard lock(mutex_);
    return camera_;
}

void RecordingWriters::setCamera(std::shared_ptr<VideoEncoder> encoder) {
    std::lock_guard lock(mutex_);
    camera_ = std::move(encoder);
}

std::shared_ptr<VideoEncoder> RecordingWriters::macScreen() const {
    std::lock_guard lock(mutex_);
    return macScreen_;
}

void RecordingWriters::setMacScreen(std::shared_ptr<VideoEncoder> encoder) {
    std::lock_guard lock(mutex_);
    macScreen_ = std::move(encoder);
}

double RecordingWriters::noteVideoSessionStart(double time) {
    std::lock_guard lock(mutex_);
    // Only the first call stores a time; later calls get it back, so calls with 2.5 then 2.6 both
    // return 2.5.
    if (!videoSessionStart_) videoSessionStart_ = time;
    return *videoSessionStart_;
}

std::optional<double> RecordingWriters::videoSessionStart() const {
    std::lock_guard lock(mutex_);
    return videoSessionStart_;
}

double RecordingWriters::noteMacScreenSessionStart(double time) {
    std::lock_guard lock(mutex_);
    if (!macScreenSessionStart_) macScreenSessionStart_ = time;
    return *macScreenSessionStart_;
}

RecordingSession::RecordingSession(Config config, std::shared_ptr<RecordingWriters> writers)
    : config(std::move(config)), writers(std::move(writers)) {
    // Started here and finished in the destructor, so released() completes only when the session
    // object is destroyed.
    released_.start();
}

RecordingSession::~RecordingSession() { released_.finish(); }

}  // namespace kestrova
