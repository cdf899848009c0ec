#pragma once

#include "records/app_preferences_options.h"
#include "records/export_quality.h"
#include "records/hot_key_shortcut.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <filesystem>
#include <optional>

namespace kestrova {

namespace platform {
class LoginItem;
class UserDefaults;
}  // namespace platform

// The user's settings of the whole application, kept in the user defaults.
// Every change writes all keys at once. Main thread only.
class AppPreferences : public QObject {
    Q_OBJECT

public:
    // Loads from UserDefaults::shared() on first use.
    static AppPreferences& shared();

    // The four shortcuts Kestrova starts with, in the order start/stop,
    // pause/resume, cancel, toggle control bar: ⌘⇧R, ⌘⇧P, ⌘⇧Escape, ⌘⇧C.
    static const std::array<HotKeyShortcut, 4>& defaultShortcuts();

    // Loads from `defaults`; launch at login goes through `loginItem`. Both
    // must outlive the object.
    AppPreferences(platform::UserDefaults& defaults, platform::LoginItem& loginItem, QObject* parent = nullptr);

    CountdownOption recordingCountdown() const { return recordingCountdown_; }
    bool highlightRecordedArea() const { return highlightRecordedArea_; }
    bool autoZoomEnabled() const { return autoZoomEnabled_; }
    ExportQualityOption defaultExportQuality() const { return defaultExportQuality_; }
    ExportFormatOption defaultExportFormat() const { return defaultExportFormat_; }
    ExportFrameRate defaultExportFrameRate() const { return defaultExportFrameRate_; }
    QString defaultExportDirectory() const { return defaultExportDirectory_; }
    bool autoOpenExportedFile() const { return autoOpenExportedFile_; }
    HotKeyShortcut startStopRecordingShortcut() const { return startStopRecordingShortcut_; }
    HotKeyShortcut pauseResumeRecordingShortcut() const { return pauseResumeRecordingShortcut_; }
    HotKeyShortcut cancelRecordingShortcut() const { return cancelRecordingShortcut_; }
    HotKeyShortcut toggleControlBarShortcut() const { return toggleControlBarShortcut_; }
    AppLanguage appLanguage() const { return appLanguage_; }
    bool launchAtLogin() const { return launchAtLogin_; }
    bool showInDock() const { return showInDock_; }
    bool checkForUpdatesAutomatically() const { return checkForUpdatesAutomatically_; }
    QString defaultProjectSaveLocation() const { return defaultProjectSaveLocation_; }
    std::optional<QByteArray> defaultProjectSaveLocationBookmark() const { return defaultProjectSaveLocationBookmark_; }

    void setRecordingCountdown(CountdownOption value);
    void setHighlightRecordedArea(bool value);
    void setAutoZoomEnabled(bool value);
    void setDefaultExportQuality(ExportQualityOption value);
    // Only 24, 30 and 60 frames per second are admitted; anything else becomes 30.
    void setDefaultExportFrameRate(ExportFrameRate value);
    void setDefaultExportFormat(ExportFormatOption value);
    void setDefaultExportDirectory(const QString& value);
    void setAutoOpenExportedFile(bool value);
    void setStartStopRecordingShortcut(const HotKeyShortcut& value);
    void setPauseResumeRecordingShortcut(const HotKeyShortcut& value);
    void setCancelRecordingShortcut(const HotKeyShortcut& value);
    void setToggleControlBarShortcut(const HotKeyShortcut& value);
    void setAppLanguage(AppLanguage value);
    void setLaunchAtLogin(bool value);
    void setShowInDock(bool value);
    void setCheckForUpdatesAutomatically(bool value);
    // Stored normalised (see normalizeProjectsPath).
    void setDefaultProjectSaveLocation(const QString& value);
    void setDefaultProjectSaveLocationBookmark(const std::optional<QByteArray>& value);

    bool isApplyingLaunchAtLogin() const { return isApplyingLaunchAtLogin_; }

    // Reads every preference from the store again as on first use (the
    // stored projects location normalised, the login item brought in line)
    // and writes them back; emits changed(). A test that gives the store a
    // fresh file starts from it this way.
    void reload();
    // Writes every preference to the store.
    void save();
    void saveShortcut(const HotKeyShortcut& shortcut, const QString& dataKey, const QString& legacyKey);
    void normalizeProjectSaveLocation();
    // Registers or removes the login item to match launchAtLogin; on failure
    // the preference follows the login item's actual status.
    void updateLaunchAtLogin();
    // Asks for Kestrova in the taskbar when forced or when showInDock is on,
    // else for the tray icon only: dockIconVisibilityRequested follows from
    // the event loop. The interface applies it to the windows.
    void applyDockIconVisibility(bool forceVisible);

signals:
    void changed();
    // Emitted from the event loop after a shortcut changed, once per change;
    // the global hot keys re-register on it.
    void shortcutsChanged();
    // Emitted from the event loop after applyDockIconVisibility; `visible`:
    // in the taskbar, else in the tray only.
    void dockIconVisibilityRequested(bool visible);

private:
    template <typename T>
    void assign(T& field, const T& value);
    void setShortcut(HotKeyShortcut& field, const HotKeyShortcut& value);
    HotKeyShortcut loadShortcut(const QString& dataKey, const QString& legacyKey, const HotKeyShortcut& fallback) const;
    // Loads the projects location; true when the stored one was replaced.
    bool loadProjectSaveLocation();

    platform::UserDefaults& defaults_;
    platform::LoginItem& loginItem_;
    bool isApplyingLaunchAtLogin_ = false;

    CountdownOption recordingCountdown_ = CountdownOption::none;
    bool highlightRecordedArea_ = false;
    bool autoZoomEnabled_ = true;
    ExportQualityOption defaultExportQuality_ = ExportQualityOption::original;
    ExportFormatOption defaultExportFormat_ = ExportFormatOption::mp4;
    ExportFrameRate defaultExportFrameRate_ = ExportFrameRate::fps30;
    QString defaultExportDirectory_;
    bool autoOpenExportedFile_ = true;
    HotKeyShortcut startStopRecordingShortcut_;
    HotKeyShortcut pauseResumeRecordingShortcut_;
    HotKeyShortcut cancelRecordingShortcut_;
    HotKeyShortcut toggleControlBarShortcut_;
    AppLanguage appLanguage_ = AppLanguage::system;
    bool launchAtLogin_ = false;
    bool showInDock_ = true;
    bool checkForUpdatesAutomatically_ = true;
    QString defaultProjectSaveLocation_;
    std::optional<QByteArray> defaultProjectSaveLocationBookmark_;
};

// The user's real home folder from the password database, cleaned.
std::filesystem::path realHomeDirectoryURL();

// The projects folder for a typed path: trimmed, "~" expanded, made absolute
// and cleaned; empty text or the home folder itself gives "Kestrova Projects"
// in the real home folder.
QString normalizeProjectsPath(const QString& path);

}  // namespace kestrova
