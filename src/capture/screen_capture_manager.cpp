/*
 * Implements the capture gateway. refreshAvailableContent() pulls displays, windows and
 * applications from a replaceable source, filters the windows and publishes all three to AppState.
 * Each start method turns its target into a CaptureContentFilter and a source size.
 * configureAndStartStream() then computes the geometry, builds a ScreenCaptureStream that feeds
 * the shared receivers through a fresh CaptureStreamOutput, and marks the manager capturing.
 * stopCapture() and a stream's own error report both return to idle, and each state change emits
 * changed().
 */
#include "capture/screen_capture_manager.h"

#include "capture/capture_stream_config.h"
#include "capture/screen_capture_stream.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/log.h"
#include "platform/screen/screenshot.h"
#include "platform/vision/text_recognizer.h"
#include "records/app_state.h"

#include <QPointer>

namespace kestrova {

namespace {
// X11 has no backing scale: a point is a pixel on every display.
constexpr double xBackingScale = 1.0;

// An empty intersection gives 0. For example, 100x100 squares at (0,0) and (50,50) overlap in
// 50x50, giving 2500.
double overlapArea(const QRectF& a, const QRectF& b) {
    const QRectF common = a.intersected(b);
    return common.isEmpty() ? 0 : common.width() * common.height();
}
}  // namespace

QString captureErrorMessage(CaptureError error) {
    switch (error) {
    case CaptureError::permissionDenied: return QStringLiteral("Screen recording permission was denied");
    case CaptureError::streamCreationFailed: return QStringLiteral("Failed to create screen capture stream");
    case CaptureError::captureStartFailed: return QStringLiteral("Failed to start screen capture");
    }
    // Reached only for a value outside the enumerators; it yields an empty message.
    return {};
}

CaptureErrorException::CaptureErrorException(CaptureError error)
    : error_(error), message_(captureErrorMessage(error).toStdString()) {}

ScreenCaptureManager& ScreenCaptureManager::shared() {
    static ScreenCaptureManager* instance = new ScreenCaptureManager;
    return *instance;
}

ScreenCaptureManager::ScreenCaptureManager(QObject* parent)
    : QObject(parent),
      receivers_(std::make_shared<CaptureReceivers>()),
      contentSource_(platform::ShareableContent::current),
      screenshotter_([](const platform::ShareableWindow& window) {
          return platform::captureWindowScreenshot(window.windowID);
      }),
      textReader_([](const platform::VideoFrame& frame) {
          // A recognizer for English is built anew on each call.
          platform::TextRecognizer recognizer(QStringLiteral("eng"));
          return recognizer.recognizeLines(frame);
      }) {}

ScreenCaptureManager::~ScreenCaptureManager() {
    // The returned future is discarded, so destruction does not wait for the capture threads.
    if (stream_) stream_->stop();
}

void ScreenCaptureManager::handOnHeldAudio() {
    if (stream_) stream_->handOnHeldAudio();
}

platform::CaptureStreamStatistics ScreenCaptureManager::streamStatistics() const {
    return stream_ ? stream_->statistics() : platform::CaptureStreamStatistics{};
}

std::optional<QSize> ScreenCaptureManager::streamFrameSize() const {
    if (!stream_) return std::nullopt;
    // Taken from the configuration built at start, which is the geometry's pixel size.
    return QSize(stream_->configuration().width, stream_->configuration().height);
}

void ScreenCaptureManager::setContentSource(ContentSource source) {
    // A null function restores the default source, unlike the two setters below, which store
    // whatever they are given.
    contentSource_ = source ? std::move(source) : ContentSource(platform::ShareableContent::current);
}
void ScreenCaptureManager::setWindowScreenshotter(WindowScreenshotter screenshotter) {
    screenshotter_ = std::move(screenshotter);
}
void ScreenCaptureManager::setTextReader(TextReader reader) { textReader_ = std::move(reader); }

void ScreenCaptureManager::refreshAvailableContent() {
    platform::ShareableContent content;
    try {
        content = contentSource_();
    } catch (const std::exception& error) {
        // A std::exception from the source is treated as missing permission. AppState's flag drops
        // to false before changed() reaches listeners, and the permission check runs last.
        platform::logLine(QStringLiteral("Failed to get shareable content: ") + QString::fromUtf8(error.what()));
        captureError_ = QString::fromUtf8(error.what());
        AppState::shared().setHasScreenRecordingPermission(false);
        emit changed();
        ScreenRecordingPermission::shared().ensurePermission();
        return;
    }
    availableDisplays_ = content.displays;
    allWindows_ = content.windows;
    availableWindows_.clear();
    for (const platform::ShareableWindow& window : allWindows_) {
        // The title must be present and non-empty, and both sides must be strictly over 100, so a
        // window exactly 100 wide is left out.
        if (window.title && !window.title->isEmpty() && window.frame.width() > 100 && window.frame.height() > 100)
            availableWindows_.push_back(window);
    }
    availableRunningApps_ = content.applications;

    AppState& state = AppState::shared();
    state.setAvailableScreens(content.displays);
    std::vector<CaptureWindow> windows;
    for (const platform::ShareableWindow& window : availableWindows_)
        windows.push_back(CaptureWindow{window.windowID, window.title, window.frame.toRect()});
    state.setAvailableWindows(std::move(windows));
    std::vector<AppCaptureTarget> apps;
    for (const platform::ShareableApplication& app : availableRunningApps_) {
        // An empty bundle identifier is published as none.
        apps.push_back(AppCaptureTarget{app.processID,
                                        app.bundleIdentifier.isEmpty() ? std::nullopt
                                                                       : std::optional<QString>(app.bundleIdentifier),
                                        app.applicationName});
    }
    state.setAvailableApps(std::move(apps));
    state.setHasScreenRecordingPermission(true);
    emit changed();
}

void ScreenCaptureManager::startDisplayCapture(const platform::DisplayInfo& display, const RecordingSettings& settings,
                                               std::optional<QRectF> region) {
    CaptureContentFilter filter;
    filter.display = display;
    // With a region, its size is the source size; otherwise the whole display frame is.
    const QSizeF sourceSize = region ? region->size() : QSizeF(display.frame.size());
    configureAndStartStream(filter, settings, region, sourceSize, xBackingScale);
}

void ScreenCaptureManager::startWindowCapture(const platform::ShareableWindow& window,
                                              const RecordingSettings& settings, std::optional<QRectF> region) {
    CaptureContentFilter filter;
    filter.kind = CaptureContentFilter::Kind::window;
    filter.window = window;
    const QSizeF sourceSize = region ? region->size() : window.frame.size();
    configureAndStartStream(filter, settings, region, sourceSize, xBackingScale);
}

void ScreenCaptureManager::startApplicationCapture(int32_t processID, const platform::DisplayInfo& display,
                                                   const RecordingSettings& settings, std::optional<QRectF> region) {
    // The application's largest window on that display wins and is captured whole, ignoring the
    // region. Otherwise the display is captured with every other listed application excluded.
    if (std::optional<platform::ShareableWindow> window = findAppWindowOnDisplay(processID, display.id)) {
        startWindowCapture(*window, settings, std::nullopt);
        return;
    }
    CaptureContentFilter filter;
    filter.display = display;
    for (const platform::ShareableApplication& app : availableRunningApps_) {
        if (app.processID != processID) filter.excludingApplications.push_back(app);
    }
    const QSizeF sourceSize = region ? region->size() : QSizeF(display.frame.size());
    configureAndStartStream(filter, settings, region, sourceSize, xBackingScale);
}

std::optional<platform::ShareableWindow> ScreenCaptureManager::findAppWindowOnDisplay(int32_t processID,
                                                                                      uint32_t displayID) const {
    const std::optional<platform::DisplayInfo> screen = platform::displayWithID(displayID);
    if (!screen) return std::nullopt;
    std::optional<platform::ShareableWindow> best;
    // Starting at 1.0 means a window must overlap the display by more than one square point.
    // Windows that only touch an edge, or that have no owner, never match. The search covers
    // allWindows_, not the filtered list.
    double bestArea = 1.0;
    for (const platform::ShareableWindow& window : allWindows_) {
        if (!window.owningApplication || window.owningApplication->processID != processID) continue;
        const double area = overlapArea(window.frame, QRectF(screen->frame));
        if (area > bestArea) {
            best = window;
            bestArea = area;
        }
    }
    return best;
}

void ScreenCaptureManager::configureAndStartStream(const CaptureContentFilter& filter,
                                                   const RecordingSettings& settings, std::optional<QRectF> region,
                                                   QSizeF sourceSize, double scale) {
    // One stream at a time: the previous one stops delivering before the new
    // one starts, so frames of two sources never interleave.
    if (stream_) stopCapture();

    contentFilter_ = filter;
    const std::optional<CaptureStreamGeometry> geometry =
        captureStreamGeometry(sourceSize, scale, region, aspectRatioValue(settings.captureAspectRatio));
    // No usable geometry for the source size, region and aspect ratio is reported as a
    // stream-creation failure.
    if (!geometry) throw CaptureErrorException(CaptureError::streamCreationFailed);
    // The frame rate is truncated to an integer before the minimum interval is derived.
    const int frameRate = int(settings.frameRate);

    platform::CaptureStreamConfiguration configuration;
    configuration.width = geometry->pixelSize.width();
    configuration.height = geometry->pixelSize.height();
    configuration.minimumFrameInterval = minimumFrameInterval(frameRate);
    configuration.queueDepth = 5;
    configuration.showsCursor = false;
    if (geometry->sourceRect) {
        const QRectF& rect = *geometry->sourceRect;
        // The source rectangle is scaled from points into pixels. For example, with scale 2,
        // (10,20,300,200) becomes (20,40,600,400).
        configuration.sourceRect = QRectF(rect.x() * geometry->scale, rect.y() * geometry->scale,
                                          rect.width() * geometry->scale, rect.height() * geometry->scale);
    }
    platform::logLine(streamConfiguredLine(*geometry, frameRate));

    // Each stream gets its own output bound to the shared receivers.
    streamOutput_ = std::make_shared<CaptureStreamOutput>(receivers_);
    const platform::CaptureTarget target = filter.kind == CaptureContentFilter::Kind::display
                                               ? platform::CaptureTarget::display(filter.display.frame)
                                               : platform::CaptureTarget::window(filter.window.windowID);
    // The error callback may fire after the manager is gone; the guarded pointer turns it into a
    // no-op then.
    QPointer<ScreenCaptureManager> self(this);
    auto stream = std::make_unique<ScreenCaptureStream>(target, configuration, settings.recordSystemAudio,
                                                        streamOutput_, [self](const QString& message) {
                                                            if (self) self->didStopWithError(message);
                                                        });
    // stream_ takes ownership before start() runs, so the stream is already held by the manager
    // while it starts.
    ScreenCaptureStream* started = stream.get();
    stream_ = std::move(stream);
    started->start();
    setCapturing(true);
}

QFuture<void> ScreenCaptureManager::stopCapture() {
    // With no stream, nothing changes and changed() is not emitted.
    if (!stream_) return QtFuture::makeReadyFuture();
    // The stop is requested before the stream is released, and the returned future still reports
    // when its threads end.
    QFuture<void> stopped = stream_->stop();
    stream_.reset();
    streamOutput_.reset();
    contentFilter_.reset();
    setCapturing(false);
    return stopped;
}

void ScreenCaptureManager::didStopWithError(const QString& message) {
    // stream_ is kept here, so hasStream() stays true until stopCapture() runs.
    captureError_ = message;
    setCapturing(false);
}

void ScreenCaptureManager::setCapturing(bool capturing) {
    isCapturing_ = capturing;
    // changed() is emitted even when the flag does not change.
    emit changed();
}

}  // namespace kestrova
