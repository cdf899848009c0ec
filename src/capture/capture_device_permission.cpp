#include "capture/capture_device_permission.h"

#include "platform/permissions/access_checks.h"
#include "platform/permissions/settings_pane.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace kestrova {

CaptureDevicePermission::CaptureDevicePermission(std::function<bool()> check, platform::SettingsPane pane)
    : check_(std::move(check)), pane_(pane) {}

QFuture<bool> CaptureDevicePermission::requestPermissionIfNeeded() {
    return QtConcurrent::run(check_).then(QCoreApplication::instance(), [](bool granted) { return granted; });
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
                              platform::SettingsPane::camera) {}

MicrophonePermission& MicrophonePermission::shared() {
    static MicrophonePermission instance;
    return instance;
}

MicrophonePermission::MicrophonePermission()
    : CaptureDevicePermission([] { return platform::isMicrophoneAccessAllowed(); },
                              platform::SettingsPane::microphone) {}

}  // namespace kestrova
