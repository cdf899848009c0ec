/*
 * Implements the shared recorder state: one process-wide instance holds every property, and each
 * setter stores its value through publish, which emits the property's signal and then changed().
 * startRecordingTimer creates a 100 ms timer whose ticks write the elapsed seconds through
 * setRecordingDuration. Pause and stop both tear the timer down, but only stop clears the duration
 * and the start time.
 */
#include "records/app_state.h"

#include "platform/core/dispatch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace kestrova {

AppState& AppState::shared() {
    // The function-local static is initialised once even when first calls race, and the instance
    // is never deleted. Moving it to the application's thread makes its timers and signals belong
    // there; with no application yet, it stays on the creating thread.
    static AppState* state = [] {
        auto* created = new AppState;
        if (auto* app = QCoreApplication::instance()) created->moveToThread(app->thread());
        return created;
    }();
    return *state;
}

// Settings are loaded from storage once, here; later changes go through setSettings.
AppState::AppState(QObject* parent) : QObject(parent), settings_(RecordingSettings::load()) {}

AppState::~AppState() = default;

template <typename T, typename Signal>
void AppState::publish(T& member, T value, Signal signal) {
    member = std::move(value);
    // Invokes the pointer-to-member signal on this object. The per-property signal fires before
    // changed(), and neither is skipped when the new value equals the old one.
    emit(this->*signal)();
    emit changed();
}

void AppState::setRecordingState(RecordingState value) {
    publish(recordingState_, std::move(value), &AppState::recordingStateChanged);
}
void AppState::setRecordingDuration(double value) {
    publish(recordingDuration_, value, &AppState::recordingDurationChanged);
}
void AppState::setCurrentMousePosition(QPointF value) {
    publish(currentMousePosition_, value, &AppState::currentMousePositionChanged);
}
void AppState::setAvailableScreens(std::vector<platform::DisplayInfo> value) {
    publish(availableScreens_, std::move(value), &AppState::availableScreensChanged);
}
void AppState::setAvailableWindows(std::vector<CaptureWindow> value) {
    publish(availableWindows_, std::move(value), &AppState::availableWindowsChanged);
}
void AppState::setAvailableApps(std::vector<AppCaptureTarget> value) {
    publish(availableApps_, std::move(value), &AppState::availableAppsChanged);
}
void AppState::setSelectedSource(std::optional<CaptureSource> value) {
    publish(selectedSource_, std::move(value), &AppState::selectedSourceChanged);
}
void AppState::setSettings(RecordingSettings value) {
    publish(settings_, std::move(value), &AppState::settingsChanged);
}
void AppState::setLastRecordingURL(std::optional<std::filesystem::path> value) {
    publish(lastRecordingURL_, std::move(value), &AppState::lastRecordingURLChanged);
}
void AppState::setLastCameraRecordingURL(std::optional<std::filesystem::path> value) {
    publish(lastCameraRecordingURL_, std::move(value), &AppState::lastCameraRecordingURLChanged);
}
void AppState::setSecondarySource(std::optional<CaptureSource> value) {
    publish(secondarySource_, std::move(value), &AppState::secondarySourceChanged);
}
void AppState::setDualRecordingMode(bool value) {
    publish(isDualRecordingMode_, value, &AppState::isDualRecordingModeChanged);
}
void AppState::setLastMacScreenRecordingURL(std::optional<std::filesystem::path> value) {
    publish(lastMacScreenRecordingURL_, std::move(value), &AppState::lastMacScreenRecordingURLChanged);
}
void AppState::setLastIOSDeviceRecordingURL(std::optional<std::filesystem::path> value) {
    publish(lastIOSDeviceRecordingURL_, std::move(value), &AppState::lastIOSDeviceRecordingURLChanged);
}
void AppState::setHasScreenRecordingPermission(bool value) {
    publish(hasScreenRecordingPermission_, value, &AppState::hasScreenRecordingPermissionChanged);
}
void AppState::setHasCameraPermission(bool value) {
    publish(hasCameraPermission_, value, &AppState::hasCameraPermissionChanged);
}
void AppState::setHasMicrophonePermission(bool value) {
    publish(hasMicrophonePermission_, value, &AppState::hasMicrophonePermissionChanged);
}

void AppState::startRecordingTimer() {
    // A second start without a stop or pause in between would otherwise leave
    // the first timer ticking on with nothing holding it.
    discardTimer();
    // Resuming after a pause also restarts from now, so the duration counts from this call rather
    // than adding to the earlier run.
    recordingStartTime_ = QDateTime::currentDateTimeUtc();
    recordingTimer_ = new QTimer(this);
    recordingTimer_->setInterval(100);
    // The QPointer lets the callback skip tick if the AppState has been destroyed before the
    // callback runs.
    connect(recordingTimer_, &QTimer::timeout, this, [weak = QPointer<AppState>(this)] {
        platform::runOnMain([weak] {
            if (weak) weak->tick();
        });
    });
    recordingTimer_->start();
}

void AppState::pauseRecordingTimer() {
    discardTimer();
}

void AppState::stopRecordingTimer() {
    discardTimer();
    // The duration is published as 0 before the start time is cleared.
    setRecordingDuration(0);
    recordingStartTime_.reset();
}

void AppState::discardTimer() {
    if (recordingTimer_ == nullptr) return;
    recordingTimer_->stop();
    delete recordingTimer_;
    recordingTimer_ = nullptr;
}

void AppState::tick() {
    // A tick queued before a stop finds no start time and changes nothing.
    if (!recordingStartTime_) return;
    // Elapsed milliseconds divided by 1000, so 2,500 ms gives 2.5 seconds.
    setRecordingDuration(double(recordingStartTime_->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0);
}

}  // namespace kestrova
