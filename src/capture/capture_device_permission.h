#pragma once

#include "platform/permissions/settings_pane.h"

#include <QFuture>

#include <functional>

namespace kestrova {

// Access to a capture device kind (camera or microphone). Linux asks nobody:
// access is authorized unless the system refuses it, so "requesting" checks
// again, off the main thread, and the answer arrives on the main thread.
class CaptureDevicePermission {
public:
    // Checks access, publishes the answer on the shared AppState and returns
    // it. The future finishes on the main thread, after AppState is written.
    QFuture<bool> requestPermissionIfNeeded();
    // Opens the desktop's settings page for the device kind (best effort).
    void openSystemSettings();

protected:
    CaptureDevicePermission(std::function<bool()> check, std::function<void(bool)> publish,
                            platform::SettingsPane pane);

private:
    std::function<bool()> check_;
    std::function<void(bool)> publish_;
    platform::SettingsPane pane_;
};

// Camera access: refused when a video device refuses to open for us.
// Publishes AppState's hasCameraPermission.
class CameraPermission : public CaptureDevicePermission {
public:
    static CameraPermission& shared();

private:
    CameraPermission();
};

// Microphone access: refused when the audio server refuses our connection.
// Publishes AppState's hasMicrophonePermission.
class MicrophonePermission : public CaptureDevicePermission {
public:
    static MicrophonePermission& shared();

private:
    MicrophonePermission();
};

}  // namespace kestrova
