#pragma once

#include "platform/media/frame.h"

#include <functional>
#include <memory>
#include <mutex>

namespace kestrova {

// The receivers of screen frames and system-audio buffers. They are installed,
// exchanged and cleared on the main thread while captures deliver on their
// own threads; each delivery uses either the old or the new receiver, whole.
class CaptureReceivers {
public:
    using FrameReceiver = std::function<void(const platform::VideoFrame&)>;
    using AudioReceiver = std::function<void(const platform::AudioBuffer&)>;

    void setOnFrame(FrameReceiver receiver);
    void setOnAudioFrame(AudioReceiver receiver);
    bool hasOnFrame() const;
    bool hasOnAudioFrame() const;

    // Pass a buffer to the receiver installed at this moment, if any.
    void deliverFrame(const platform::VideoFrame& frame) const;
    void deliverAudio(const platform::AudioBuffer& buffer) const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const FrameReceiver> onFrame_;
    std::shared_ptr<const AudioReceiver> onAudioFrame_;
};

// The sample receiver of one stream: forwards every buffer to the receivers
// of the manager as they are at that moment, and nothing once the manager is
// gone. Buffers are handed on as they come: not copied, retimed or reordered;
// an empty frame or buffer is dropped.
class CaptureStreamOutput {
public:
    explicit CaptureStreamOutput(std::weak_ptr<CaptureReceivers> receivers);

    void onVideoFrame(const platform::VideoFrame& frame) const;
    void onAudioFrame(const platform::AudioBuffer& buffer) const;

private:
    std::weak_ptr<CaptureReceivers> receivers_;
};

}  // namespace kestrova
