#pragma once

#include "platform/media/frame.h"

#include <mutex>
#include <utility>

namespace kestrova {

// The latest camera picture, written by the camera's capture thread and read
// by the recording engine for each screen frame. Only the newest picture is
// kept; the lock is held just for the exchange of the reference.
class CameraBufferStorage {
public:
    static CameraBufferStorage& shared();

    // An invalid frame when there is none.
    platform::VideoFrame buffer() const;
    void setBuffer(platform::VideoFrame frame);

private:
    mutable std::mutex lock_;
    platform::VideoFrame buffer_;
};

}  // namespace kestrova
