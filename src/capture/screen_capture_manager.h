#pragma once

#include "capture/capture_stream_output.h"
#include "platform/screen/capture_stream.h"
#include "platform/screen/shareable_content.h"
#include "records/recording_settings.h"

#include <QFuture>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

class ScreenCaptureStream;

enum class CaptureError { permissionDenied, streamCreationFailed, captureStartFailed };

QString captureErrorMessage(CaptureError error);

class CaptureErrorException : public std::exception {
public:
    explicit CaptureErrorException(CaptureError error);
    CaptureError error() const { return error_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    CaptureError error_;
    std::string message_;
};

// What one stream captures: a display (minus some applications' windows), or
// one window on its own.
struct CaptureContentFilter {
    enum class Kind { display, window };
    Kind kind = Kind::display;
    platform::DisplayInfo display;
    platform::ShareableWindow window;
    std::vector<platform::ShareableApplication> excludingApplications;
};

// The phone's screen inside the mirroring window (in window points) and
// whether the window shows the "not connected" notice instead.
struct MirroringInspection {
    std::optional<QRectF> screenRect;
    bool looksNotConnected = false;
};

// The gateway to screen capture: the lists of what can be captured, one
// capture stream at a time for a display, a region, a window or an
// application, and the receivers of its frames and system audio. A
// main-thread object; frames and audio reach the receivers on capture threads.
class ScreenCaptureManager : public QObject {
    Q_OBJECT
public:
    using ContentSource = std::function<platform::ShareableContent()>;
    using WindowScreenshotter = std::function<platform::VideoFrame(const platform::ShareableWindow&)>;
    using TextReader = std::function<std::vector<QString>(const platform::VideoFrame&)>;

    static ScreenCaptureManager& shared();
    explicit ScreenCaptureManager(QObject* parent = nullptr);
    ~ScreenCaptureManager() override;

    const std::vector<platform::DisplayInfo>& availableDisplays() const { return availableDisplays_; }
    // Titled windows larger than 100 by 100 points.
    const std::vector<platform::ShareableWindow>& availableWindows() const { return availableWindows_; }
    const std::vector<platform::ShareableWindow>& allWindows() const { return allWindows_; }
    const std::vector<platform::ShareableApplication>& availableRunningApps() const { return availableRunningApps_; }
    bool isCapturing() const { return isCapturing_; }
    const std::optional<QString>& captureError() const { return captureError_; }
    const std::optional<CaptureContentFilter>& contentFilter() const { return contentFilter_; }
    bool hasStream() const { return stream_ != nullptr; }
    // Counters of the running stream (zero without one).
    platform::CaptureStreamStatistics streamStatistics() const;
    // Delivers now the running stream's system audio that is held back while
    // its timing is told apart, for a recording that ends.
    void handOnHeldAudio();
    // The size of every frame the running stream delivers; none without one.
    std::optional<QSize> streamFrameSize() const;

    // Receivers of screen frames and system-audio buffers; may be exchanged
    // while a stream runs.
    void setOnFrame(CaptureReceivers::FrameReceiver receiver) { receivers_->setOnFrame(std::move(receiver)); }
    void setOnAudioFrame(CaptureReceivers::AudioReceiver receiver) {
        receivers_->setOnAudioFrame(std::move(receiver));
    }

    // Reads what can be captured; a failure keeps the lists, publishes the
    // error and runs the screen-recording permission check. Never throws.
    void refreshAvailableContent();

    // Start a stream; a stream that runs is stopped first. Throw
    // CaptureErrorException, platform::CaptureStreamException or
    // platform::AudioException.
    void startDisplayCapture(const platform::DisplayInfo& display, const RecordingSettings& settings,
                             std::optional<QRectF> region = std::nullopt);
    void startWindowCapture(const platform::ShareableWindow& window, const RecordingSettings& settings,
                            std::optional<QRectF> region = std::nullopt);
    void startApplicationCapture(int32_t processID, const platform::DisplayInfo& display,
                                 const RecordingSettings& settings, std::optional<QRectF> region = std::nullopt);
    std::optional<platform::ShareableWindow> findAppWindowOnDisplay(int32_t processID, uint32_t displayID) const;
    void configureAndStartStream(const CaptureContentFilter& filter, const RecordingSettings& settings,
                                 std::optional<QRectF> region, QSizeF sourceSize, double scale);

    // Ends the stream at once (no delivery starts after it returns; one under
    // way finishes on its capture thread) and returns to idle; the future
    // finishes when its threads have ended.
    QFuture<void> stopCapture();

    // The mirroring window of a phone: the best-scoring window for the hint
    // (the device's name) and the expected aspect ratio.
    std::optional<platform::ShareableWindow> findIPhoneMirroringWindow(std::optional<QString> hint,
                                                                       std::optional<double> expectedRatio) const;
    MirroringInspection inspectMirroringWindow(const platform::ShareableWindow& window,
                                               std::optional<double> expectedRatio);
    QRectF detectMirroringScreenCrop(const platform::ShareableWindow& window, std::optional<double> expectedRatio);

    // Where the lists, the screenshots and the recognised text come from
    // (the X server and Tesseract unless replaced).
    void setContentSource(ContentSource source);
    void setWindowScreenshotter(WindowScreenshotter screenshotter);
    void setTextReader(TextReader reader);

signals:
    void changed();

private:
    void didStopWithError(const QString& message);
    void setCapturing(bool capturing);
    bool mirroringLooksNotConnected(const platform::VideoFrame& screenshot);

    std::vector<platform::DisplayInfo> availableDisplays_;
    std::vector<platform::ShareableWindow> availableWindows_;
    std::vector<platform::ShareableWindow> allWindows_;
    std::vector<platform::ShareableApplication> availableRunningApps_;
    bool isCapturing_ = false;
    std::optional<QString> captureError_;
    std::unique_ptr<ScreenCaptureStream> stream_;
    std::shared_ptr<CaptureStreamOutput> streamOutput_;
    std::optional<CaptureContentFilter> contentFilter_;
    std::shared_ptr<CaptureReceivers> receivers_;
    ContentSource contentSource_;
    WindowScreenshotter screenshotter_;
    TextReader textReader_;
};

}  // namespace kestrova
