#pragma once

#include "platform/screen/display_list.h"
#include "records/capture_source.h"
#include "records/recording_settings.h"
#include "records/recording_state.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>

#include <filesystem>
#include <optional>
#include <vector>

class QTimer;

namespace kestrova {

// The recorder's shared state: what it shows and what a recording produces.
// A main-thread object. Every setter publishes: it emits the property's own
// signal and then changed(), also when the value is unchanged.
class AppState : public QObject {
    Q_OBJECT
public:
    // The one instance, created on first use (safe from any thread) with the
    // stored recording settings.
    static AppState& shared();

    explicit AppState(QObject* parent = nullptr);
    ~AppState() override;

    const RecordingState& recordingState() const { return recordingState_; }
    void setRecordingState(RecordingState value);
    // Seconds since the duration timer was last started, refreshed every 0.1 s.
    double recordingDuration() const { return recordingDuration_; }
    void setRecordingDuration(double value);
    QPointF currentMousePosition() const { return currentMousePosition_; }
    void setCurrentMousePosition(QPointF value);
    const std::vector<platform::DisplayInfo>& availableScreens() const { return availableScreens_; }
    void setAvailableScreens(std::vector<platform::DisplayInfo> value);
    const std::vector<CaptureWindow>& availableWindows() const { return availableWindows_; }
    void setAvailableWindows(std::vector<CaptureWindow> value);
    const std::vector<AppCaptureTarget>& availableApps() const { return availableApps_; }
    void setAvailableApps(std::vector<AppCaptureTarget> value);
    const std::optional<CaptureSource>& selectedSource() const { return selectedSource_; }
    void setSelectedSource(std::optional<CaptureSource> value);
    const RecordingSettings& settings() const { return settings_; }
    void setSettings(RecordingSettings value);
    const std::optional<std::filesystem::path>& lastRecordingURL() const { return lastRecordingURL_; }
    void setLastRecordingURL(std::optional<std::filesystem::path> value);
    const std::optional<std::filesystem::path>& lastCameraRecordingURL() const { return lastCameraRecordingURL_; }
    void setLastCameraRecordingURL(std::optional<std::filesystem::path> value);
    const std::optional<CaptureSource>& secondarySource() const { return secondarySource_; }
    void setSecondarySource(std::optional<CaptureSource> value);
    bool isDualRecordingMode() const { return isDualRecordingMode_; }
    void setDualRecordingMode(bool value);
    const std::optional<std::filesystem::path>& lastMacScreenRecordingURL() const { return lastMacScreenRecordingURL_; }
    void setLastMacScreenRecordingURL(std::optional<std::filesystem::path> value);
    const std::optional<std::filesystem::path>& lastIOSDeviceRecordingURL() const { return lastIOSDeviceRecordingURL_; }
    void setLastIOSDeviceRecordingURL(std::optional<std::filesystem::path> value);
    bool hasScreenRecordingPermission() const { return hasScreenRecordingPermission_; }
    void setHasScreenRecordingPermission(bool value);
    bool hasCameraPermission() const { return hasCameraPermission_; }
    void setHasCameraPermission(bool value);
    bool hasMicrophonePermission() const { return hasMicrophonePermission_; }
    void setHasMicrophonePermission(bool value);

    // The duration timer while it runs; null otherwise.
    QTimer* recordingTimer() const { return recordingTimer_; }
    const std::optional<QDateTime>& recordingStartTime() const { return recordingStartTime_; }

    // Starts counting from now. A timer that is still running is stopped
    // first, so there is never more than one.
    void startRecordingTimer();
    // Stops the timer; the duration and start time keep their values.
    void pauseRecordingTimer();
    // Stops the timer and resets the duration to 0 and the start time to none.
    void stopRecordingTimer();

signals:
    void changed();
    void recordingStateChanged();
    void recordingDurationChanged();
    void currentMousePositionChanged();
    void availableScreensChanged();
    void availableWindowsChanged();
    void availableAppsChanged();
    void selectedSourceChanged();
    void settingsChanged();
    void lastRecordingURLChanged();
    void lastCameraRecordingURLChanged();
    void secondarySourceChanged();
    void isDualRecordingModeChanged();
    void lastMacScreenRecordingURLChanged();
    void lastIOSDeviceRecordingURLChanged();
    void hasScreenRecordingPermissionChanged();
    void hasCameraPermissionChanged();
    void hasMicrophonePermissionChanged();

private:
    template <typename T, typename Signal>
    void publish(T& member, T value, Signal signal);
    void discardTimer();
    void tick();

    RecordingState recordingState_;
    double recordingDuration_ = 0;
    QPointF currentMousePosition_;
    std::vector<platform::DisplayInfo> availableScreens_;
    std::vector<CaptureWindow> availableWindows_;
    std::vector<AppCaptureTarget> availableApps_;
    std::optional<CaptureSource> selectedSource_;
    RecordingSettings settings_;
    std::optional<std::filesystem::path> lastRecordingURL_;
    std::optional<std::filesystem::path> lastCameraRecordingURL_;
    std::optional<CaptureSource> secondarySource_;
    bool isDualRecordingMode_ = false;
    std::optional<std::filesystem::path> lastMacScreenRecordingURL_;
    std::optional<std::filesystem::path> lastIOSDeviceRecordingURL_;
    bool hasScreenRecordingPermission_ = false;
    bool hasCameraPermission_ = false;
    bool hasMicrophonePermission_ = false;

    QTimer* recordingTimer_ = nullptr;
    std::optional<QDateTime> recordingStartTime_;
};

}  // namespace kestrova
