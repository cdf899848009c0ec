#pragma once

#include "capture/capture_stream_output.h"
#include "platform/screen/capture_stream.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

namespace kestrova {

// One running screen capture: the video stream of the platform layer and,
// when asked, the system audio (the monitor of the default PulseAudio sink at
// 48 kHz stereo) on its own thread. Both deliver to one output.
class ScreenCaptureStream {
public:
    // `didStop` runs on the main thread with the message of an error that
    // ended the capture on its own.
    ScreenCaptureStream(platform::CaptureTarget target, platform::CaptureStreamConfiguration configuration,
                        bool capturesAudio, std::shared_ptr<CaptureStreamOutput> output,
                        std::function<void(const QString&)> didStop);
    ~ScreenCaptureStream();
    ScreenCaptureStream(const ScreenCaptureStream&) = delete;
    ScreenCaptureStream& operator=(const ScreenCaptureStream&) = delete;

    // Starts video, then audio. Throws platform::CaptureStreamException or
    // platform::AudioException; a failed start leaves nothing running.
    void start();
    // Nothing is delivered once stop() returns; the threads end off the
    // calling thread and the future finishes after them.
    QFuture<void> stop();
    // Delivers now the system audio held back while its timing is told apart.
    void handOnHeldAudio();

    const platform::CaptureStreamConfiguration& configuration() const;
    platform::CaptureStreamStatistics statistics() const;

private:
    struct Audio;
    std::unique_ptr<platform::CaptureStream> video_;
    std::shared_ptr<Audio> audio_;
    std::shared_ptr<CaptureStreamOutput> audioOutput_;
    std::optional<QFuture<void>> stopped_;
};

}  // namespace kestrova
