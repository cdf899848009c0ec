/*
 * Implements the camera and microphone permissions as one base configured with a check, a
 * publisher and a settings pane. A request runs the check on Qt's thread pool. Then, on the
 * application object's thread, it writes the answer into AppState and returns it through the
 * future. Each subclass is a function-local static singleton that binds its platform check to its
 * AppState setter.
 */
#include "capture/capture_device_permission.h"

#include "platform/permissions/access_checks.h"
#include "platform/permissions/settings_pane.h"
#include "records/app_state.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace kestrova {

CaptureDevicePermission::CaptureDevicePermission(std::function<bool()> check, std::function<void(bool)> publish,
                                                 platform::SettingsPane pane)
    : check_(std::move(check)), publish_(std::move(publish)), pane_(pane) {}

QFuture<bool> CaptureDevicePermission::requestPermissionIfNeeded() {
    // The continuation captures a copy of publish_ rather than this, and its context is the
    // application object, so it runs on the main thread.
    return QtConcurrent::run(check_).then(QCoreApplication::instance(), [publish = publish_](bool granted) {
        publish(granted);
        return granted;
    });
}

void CaptureDevicePermission::openSystemSettings() {
    platform::openSettingsPane(pane_);
}

CameraPermission& CameraPermission::shared() {
    static CameraPermission instance;
    return instance;
}

CameraPermission::CameraPermission()
    : CaptureDevicePermission([] { return platform::isCameraAccessAllowed(); },
                              [](bool granted) { AppState::shared().setHasCameraPermission(granted); },
                              platform::SettingsPane::camera) {}

MicrophonePermission& MicrophonePermission::shared() {
    static MicrophonePermission instance;
    return instance;
}

MicrophonePermission::MicrophonePermission()
    : CaptureDevicePermission([] { return platform::isMicrophoneAccessAllowed(); },
                              [](bool granted) { AppState::shared().setHasMicrophonePermission(granted); },
                              platform::SettingsPane::microphone) {}

}  // namespace kestrova
