#pragma once

#include "platform/media/frame.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kestrova::platform {

class CameraFrameDecoder;

// Streams one V4L2 camera: mmap buffers, a named capture thread, MJPEG or YUYV
// decoded to BGRA. When the thread falls behind it decodes only the newest
// buffer the driver holds, so frames never pile up.
class CameraStream {
public:
    using FrameHandler = std::function<void(VideoFrame)>;  // runs on the capture thread

    // Opens the node; throws CameraException when it cannot be opened.
    explicit CameraStream(std::filesystem::path devicePath);
    ~CameraStream();
    CameraStream(const CameraStream&) = delete;
    CameraStream& operator=(const CameraStream&) = delete;

    // The node captures video and supports streaming I/O.
    bool canStream() const;
    // Keeps the node's size and picks MJPEG, else YUYV; false when it offers neither.
    bool configure();
    // Maps the buffers, starts streaming and the capture thread (its name cut
    // to the 15 characters Linux keeps). False when the driver refuses.
    bool start(FrameHandler handler, const std::string& threadName);
    // Stops the thread and streaming; safe to call at any time, repeatedly.
    void stop();
    bool isRunning() const { return running_; }

private:
    struct MappedBuffer {
        void* start = nullptr;
        size_t length = 0;
    };

    void captureLoop(FrameHandler handler);
    void releaseBuffers();

    std::filesystem::path path_;
    int fd_ = -1;
    int wakeFd_ = -1;
    bool configured_ = false;
    int width_ = 0;
    int height_ = 0;
    int bytesPerLine_ = 0;
    uint32_t fourcc_ = 0;
    std::vector<MappedBuffer> buffers_;
    std::unique_ptr<CameraFrameDecoder> decoder_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

}  // namespace kestrova::platform
