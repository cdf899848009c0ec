#pragma once

#include "project/project_folder_authorization.h"

#include <QObject>

#include <functional>

namespace kestrova {

// Whether the application holds everything it needs: one flag per
// permission and the projects folder. The onboarding window shows the flags
// and calls the requests; each request asks, and a fixed time later the flags
// are read again. Only refreshStatus() writes the flags. Main thread.
class PermissionsOnboardingManager : public QObject {
    Q_OBJECT
public:
    // How each permission is checked (the real checks unless replaced).
    struct Checks {
        std::function<bool()> screenRecording;
        std::function<bool()> camera;
        std::function<bool()> microphone;
        std::function<bool()> accessibility;
        std::function<bool()> inputMonitoring;
    };
    static Checks systemChecks();

    static PermissionsOnboardingManager& shared();
    // Reads the states at once.
    explicit PermissionsOnboardingManager(Checks checks = systemChecks(), QObject* parent = nullptr);

    bool screenRecordingGranted() const { return screenRecordingGranted_; }
    bool cameraGranted() const { return cameraGranted_; }
    bool microphoneGranted() const { return microphoneGranted_; }
    bool accessibilityGranted() const { return accessibilityGranted_; }
    bool inputMonitoringGranted() const { return inputMonitoringGranted_; }
    bool projectsFolderGranted() const { return projectsFolderGranted_; }

    // Reads the six states, publishes them and mirrors three into AppState.
    void refreshStatus();
    bool allPermissionsGranted() const;
    // refreshStatus() on the main thread after `seconds`.
    void scheduleRefresh(double seconds);

    void requestScreenRecording();
    void requestCamera();
    void requestMicrophone();
    void requestAccessibility();
    // Shows the folder panel for the projects folder.
    void requestProjectsFolder(const ProjectFolderAuthorization::FolderPanel& panel);

signals:
    void changed();

private:
    Checks checks_;
    bool screenRecordingGranted_ = false;
    bool cameraGranted_ = false;
    bool microphoneGranted_ = false;
    bool accessibilityGranted_ = false;
    bool inputMonitoringGranted_ = false;
    bool projectsFolderGranted_ = false;
};

}  // namespace kestrova
