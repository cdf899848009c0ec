/*
 * Keeps the shared latest camera frame behind a mutex for the capture and recording threads.
 */
#include "capture/camera_buffer_storage.h"

namespace kestrova {

CameraBufferStorage& CameraBufferStorage::shared() {
    static CameraBufferStorage instance;
    return instance;
}

platform::VideoFrame CameraBufferStorage::buffer() const {
    std::lock_guard guard(lock_);
    return buffer_;
}

void CameraBufferStorage::setBuffer(platform::VideoFrame frame) {
    platform::VideoFrame previous;
    {
        std::lock_guard guard(lock_);
        // The swap happens in one step under the lock, and buffer() copies under the same lock, so
        // a reader never sees a half-replaced frame.
        previous = std::exchange(buffer_, std::move(frame));
    }
    // The old picture is released outside the lock.
}

}  // namespace kestrova
