/*
 * Runs V4L2 memory-mapped capture for one node on a dedicated thread. The expected order starts
 * with construction, which opens the node and an eventfd. configure then picks MJPEG or YUYV and
 * records size and stride. start maps and queues the buffers, turns streaming on, builds the
 * decoder and launches captureLoop. The loop polls the node and the eventfd and decodes only the
 * newest ready buffer for the handler. stop wakes the loop through the eventfd, joins it and
 * releases the buffers.
 */
#include "platform/camera/camera_stream.h"
#include "platform/camera/v4l2_ioctl.h"

#include "platform/camera/camera_error.h"
#include "platform/camera/camera_frame_decoder.h"
#include "platform/core/clock.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace kestrova::platform {

namespace {

// The number of buffers asked of the driver; it may grant a different number, and start maps what
// request.count comes back with.
constexpr unsigned bufferCount = 4;

bool isSupported(uint32_t fourcc) { return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_YUYV; }

// Uses the driver's capture time when it is on the monotonic clock and set, so 12 s and 500000 µs
// give 12.5; otherwise the current monotonicSeconds() value is used.
double bufferTime(const v4l2_buffer& buffer) {
    if ((buffer.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC &&
        (buffer.timestamp.tv_sec != 0 || buffer.timestamp.tv_usec != 0)) {
        return double(buffer.timestamp.tv_sec) + double(buffer.timestamp.tv_usec) * 1e-6;
    }
    return monotonicSeconds();
}

}  // namespace

CameraStream::CameraStream(std::filesystem::path devicePath) : path_(std::move(devicePath)) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw CameraException(CameraError::deviceUnavailable);
    // The eventfd lets stop() wake a poll that could otherwise sleep for up to a second; if it
    // cannot be created, start refuses to run.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CameraStream::~CameraStream() {
    stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (fd_ >= 0) ::close(fd_);
}

bool CameraStream::canStream() const {
    v4l2_capability capability{};
    if (v4l2Ioctl(fd_, VIDIOC_QUERYCAP, &capability) != 0) return false;
    const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                           : capability.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

bool CameraStream::configure() {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (v4l2Ioctl(fd_, VIDIOC_G_FMT, &format) != 0) return false;
    // The node's size is kept; only when its current pixel format is unsupported are MJPEG and
    // then YUYV tried, each accepted only if the driver reports it back unchanged.
    if (!isSupported(format.fmt.pix.pixelformat)) {
        for (uint32_t wanted : {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV}) {
            v4l2_format attempt = format;
            attempt.fmt.pix.pixelformat = wanted;
            attempt.fmt.pix.field = V4L2_FIELD_ANY;
            if (v4l2Ioctl(fd_, VIDIOC_S_FMT, &attempt) == 0 && attempt.fmt.pix.pixelformat == wanted) {
                format = attempt;
                break;
            }
        }
        if (!isSupported(format.fmt.pix.pixelformat)) return false;
    }
    fourcc_ = format.fmt.pix.pixelformat;
    width_ = int(format.fmt.pix.width);
    height_ = int(format.fmt.pix.height);
    bytesPerLine_ = int(format.fmt.pix.bytesperline);
    // A zero width or height leaves the stream unconfigured, so start then fails.
    configured_ = width_ > 0 && height_ > 0;
    return configured_;
}

bool CameraStream::start(FrameHandler handler, const std::string& threadName) {
    if (running_ || !configured_ || wakeFd_ < 0) return false;
    v4l2_requestbuffers request{};
    request.count = bufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // The driver may lower the count; zero buffers means it cannot stream this way.
    if (v4l2Ioctl(fd_, VIDIOC_REQBUFS, &request) != 0 || request.count == 0) return false;
    bool mapped = true;
    for (unsigned index = 0; index < request.count && mapped; ++index) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        void* start = MAP_FAILED;
        if (v4l2Ioctl(fd_, VIDIOC_QUERYBUF, &buffer) == 0) {
            start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
        }
        // A mapping is recorded before queueing so releaseBuffers can unmap it even when QBUF
        // fails.
        if (start != MAP_FAILED) buffers_.push_back({start, buffer.length});
        mapped = start != MAP_FAILED && v4l2Ioctl(fd_, VIDIOC_QBUF, &buffer) == 0;
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (!mapped || v4l2Ioctl(fd_, VIDIOC_STREAMON, &type) != 0) {
        releaseBuffers();
        return false;
    }
    decoder_ = std::make_unique<CameraFrameDecoder>(
        fourcc_ == V4L2_PIX_FMT_MJPEG ? CameraPixelFormat::mjpeg : CameraPixelFormat::yuyv, width_, height_,
        bytesPerLine_);
    running_ = true;
    // Names are cut to 15 characters because Linux rejects longer thread names; running_ is set
    // before the thread starts so the loop's first check passes.
    thread_ = std::thread([this, handler = std::move(handler), name = threadName.substr(0, 15)] {
        pthread_setname_np(pthread_self(), name.c_str());
        captureLoop(handler);
    });
    return true;
}

void CameraStream::captureLoop(FrameHandler handler) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    while (running_) {
        // The one-second timeout only bounds each wait; the eventfd is what ends it promptly on
        // stop.
        if (poll(fds, 2, 1000) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Any write to the eventfd means stop was called.
        if (fds[1].revents & POLLIN) break;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;  // unplugged
        if (!(fds[0].revents & POLLIN)) continue;
        // Take every filled buffer, keep only the newest.
        v4l2_buffer newest{};
        bool haveNewest = false;
        bool deviceGone = false;
        for (;;) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            // On this non-blocking descriptor DQBUF fails with EAGAIN once no filled buffer
            // remains, while ENODEV means the camera was removed.
            if (v4l2Ioctl(fd_, VIDIOC_DQBUF, &buffer) != 0) {
                deviceGone = errno == ENODEV;
                break;
            }
            // An older buffer is requeued as soon as a newer one arrives, so the driver keeps
            // buffers to fill and at most one is held here.
            if (haveNewest) v4l2Ioctl(fd_, VIDIOC_QBUF, &newest);
            newest = buffer;
            haveNewest = true;
        }
        if (haveNewest) {
            VideoFrame frame;
            if (!(newest.flags & V4L2_BUF_FLAG_ERROR) && newest.index < buffers_.size()) {
                frame = decoder_->decode(static_cast<const uint8_t*>(buffers_[newest.index].start),
                                         newest.bytesused);
            }
            // Decoding and the timestamp both finish before the buffer goes back to the driver,
            // which may then overwrite its memory with the next capture.
            const double time = bufferTime(newest);
            v4l2Ioctl(fd_, VIDIOC_QBUF, &newest);
            if (frame.isValid()) {
                frame.setTime(time);
                handler(std::move(frame));
            }
        }
        if (deviceGone) break;
    }
    // Cleared on every exit, so isRunning reports false after an unplug or a poll error even
    // before stop is called.
    running_ = false;
}

void CameraStream::stop() {
    if (thread_.joinable()) {
        // running_ is cleared and the eventfd written before joining, so the thread leaves poll at
        // once.
        running_ = false;
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
        uint64_t drained = 0;
        // Drains the eventfd counter so a later start does not see a leftover wake-up and quit
        // immediately.
        [[maybe_unused]] const auto read = ::read(wakeFd_, &drained, sizeof drained);
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        v4l2Ioctl(fd_, VIDIOC_STREAMOFF, &type);
        // STREAMOFF comes first so the driver gives up every buffer before they are unmapped and
        // freed.
        releaseBuffers();
    }
    running_ = false;
    // The decoder is dropped only after the thread has joined, since the loop uses it.
    decoder_.reset();
}

void CameraStream::releaseBuffers() {
    for (const MappedBuffer& buffer : buffers_) munmap(buffer.start, buffer.length);
    buffers_.clear();
    v4l2_requestbuffers request{};
    request.count = 0;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // A count of zero asks the driver to free its buffers, which lets the next start request them
    // again.
    v4l2Ioctl(fd_, VIDIOC_REQBUFS, &request);
}

}  // namespace kestrova::platform
