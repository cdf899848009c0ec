/*
 * Routes capture callbacks to receivers that can be replaced while captures run. CaptureReceivers
 * keeps each receiver behind a mutex-guarded shared pointer. CaptureStreamOutput holds only a weak
 * reference to the receivers and drops empty buffers before delivering.
 */
#include "capture/capture_stream_output.h"

namespace kestrova {

void CaptureReceivers::setOnFrame(FrameReceiver receiver) {
    // The shared pointer is built outside the lock, keeping the allocation out of the critical
    // section; an empty function is stored as null, so the has* checks report false.
    auto next = receiver ? std::make_shared<const FrameReceiver>(std::move(receiver)) : nullptr;
    std::lock_guard lock(mutex_);
    onFrame_ = std::move(next);
}

void CaptureReceivers::setOnAudioFrame(AudioReceiver receiver) {
    auto next = receiver ? std::make_shared<const AudioReceiver>(std::move(receiver)) : nullptr;
    std::lock_guard lock(mutex_);
    onAudioFrame_ = std::move(next);
}

bool CaptureReceivers::hasOnFrame() const {
    std::lock_guard lock(mutex_);
    return onFrame_ != nullptr;
}

bool CaptureReceivers::hasOnAudioFrame() const {
    std::lock_guard lock(mutex_);
    return onAudioFrame_ != nullptr;
}

void CaptureReceivers::deliverFrame(const platform::VideoFrame& frame) const {
    std::shared_ptr<const FrameReceiver> receiver;
    {
        std::lock_guard lock(mutex_);
        // The pointer is copied under the lock but called after the lock is released. A slow
        // receiver therefore never blocks the setters, and a receiver replaced mid-call stays
        // alive until that call returns.
        receiver = onFrame_;
    }
    if (receiver) (*receiver)(frame);
}

void CaptureReceivers::deliverAudio(const platform::AudioBuffer& buffer) const {
    std::shared_ptr<const AudioReceiver> receiver;
    {
        std::lock_guard lock(mutex_);
        receiver = onAudioFrame_;
    }
    if (receiver) (*receiver)(buffer);
}

CaptureStreamOutput::CaptureStreamOutput(std::weak_ptr<CaptureReceivers> receivers)
    : receivers_(std::move(receivers)) {}

void CaptureStreamOutput::onVideoFrame(const platform::VideoFrame& frame) const {
    if (!frame.isValid()) return;
    // lock() fails once the owner of the receivers is destroyed, so late frames are silently
    // dropped.
    if (auto receivers = receivers_.lock()) receivers->deliverFrame(frame);
}

void CaptureStreamOutput::onAudioFrame(const platform::AudioBuffer& buffer) const {
    if (buffer.samples.empty()) return;
    if (auto receivers = receivers_.lock()) receivers->deliverAudio(buffer);
}

}  // namespace kestrova
