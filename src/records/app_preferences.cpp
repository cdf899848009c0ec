/*
 * Loads every application preference from the user defaults with a fallback for missing or
 * unusable values, keeps them in fields, and writes the full set back after each change. Each
 * setter goes through assign, which stores the value, emits changed() and saves; shortcuts and
 * launch at login also queue work on the main thread, guarded by a QPointer so a destroyed object
 * is skipped. Shortcuts are stored twice, as encoded data and as a display string, and loading
 * prefers the data. The projects location is normalised on load and on set, and replacing a stored
 * location drops its bookmark.
 */
#include "records/app_preferences.h"

#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/core/login_item.h"
#include "platform/core/paths.h"
#include "platform/core/user_defaults.h"
#include "platform/input/key_map.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <cmath>

namespace kestrova {

namespace {

const QString projectsFolderName = QStringLiteral("Kestrova Projects");

// Two user-defaults keys per shortcut: the encoded form, and an older display-string form read
// when the encoded one is missing or unreadable.
struct ShortcutKeys {
    const char* dataKey;
    const char* legacyKey;
};

constexpr ShortcutKeys startStopKeys{"startStopRecordingShortcutData", "startStopRecordingShortcut"};
constexpr ShortcutKeys pauseResumeKeys{"pauseResumeRecordingShortcutData", "pauseResumeRecordingShortcut"};
constexpr ShortcutKeys cancelKeys{"cancelRecordingShortcutData", "cancelRecordingShortcut"};
constexpr ShortcutKeys toggleControlBarKeys{"toggleControlBarShortcutData", "toggleControlBarShortcut"};


QString pathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

QString defaultProjectsPath() { return pathText(realHomeDirectoryURL() / projectsFolderName.toStdString()); }

// The absolute, cleaned path a typed location stands for, with "~" expanded.
QString standardizedPath(const QString& trimmed) {
    QString expanded = trimmed;
    // Only a bare "~" or a leading "~/" is expanded, so "~/Movies" becomes the home path plus
    // "/Movies"; "~name" is left as typed and then resolved as a relative name.
    if (expanded == u'~' || expanded.startsWith(QStringLiteral("~/")))
        expanded.replace(0, 1, QDir::homePath());
    // Relative input is resolved against the process's current directory, and cleanPath removes
    // ".", ".." and repeated slashes, so "a/../b" becomes the current directory plus "/b".
    return QDir::cleanPath(QDir::current().absoluteFilePath(expanded));
}

bool isAdmittedFrameRate(ExportFrameRate rate) {
    return rate == ExportFrameRate::fps24 || rate == ExportFrameRate::fps30 || rate == ExportFrameRate::fps60;
}

std::optional<int64_t> storedNumber(const platform::UserDefaults& defaults, const QString& key) {
    // Integers are read first; a stored floating value is accepted only when finite and below 1e15
    // in magnitude, and is truncated toward zero, so 2.9 gives 2 and NaN gives nothing.
    if (const auto integer = defaults.integerValue(key)) return integer;
    if (const auto number = defaults.doubleValue(key); number && std::isfinite(*number) && std::abs(*number) < 1e15)
        return int64_t(*number);
    return std::nullopt;
}

}  // namespace

std::filesystem::path realHomeDirectoryURL() {
    return QDir::cleanPath(pathText(platform::paths::realHomeDirectory())).toStdString();
}

QString normalizeProjectsPath(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) return defaultProjectsPath();
    const QString standardized = standardizedPath(trimmed);
    // The home folder itself is not kept as the projects location; it maps to the default
    // subfolder, as empty text does.
    if (standardized == pathText(realHomeDirectoryURL())) return defaultProjectsPath();
    return standardized;
}

const std::array<HotKeyShortcut, 4>& AppPreferences::defaultShortcuts() {
    constexpr uint32_t commandShift = platform::CarbonModifier::command | platform::CarbonModifier::shift;
    static const std::array<HotKeyShortcut, 4> shortcuts{{
        {15, commandShift, QStringLiteral("⌘⇧R")},
        {35, commandShift, QStringLiteral("⌘⇧P")},
        {53, commandShift, QStringLiteral("⌘⇧Escape")},
        {8, commandShift, QStringLiteral("⌘⇧C")},
    }};
    return shortcuts;
}

AppPreferences& AppPreferences::shared() {
    // Allocated once on first call and parented to the application object, which then deletes it
    // with itself; with no application object yet it has no parent.
    static AppPreferences* preferences =
        new AppPreferences(platform::UserDefaults::shared(), platform::LoginItem::shared(), QCoreApplication::instance());
    return *preferences;
}

AppPreferences::AppPreferences(platform::UserDefaults& defaults, platform::LoginItem& loginItem, QObject* parent)
    : QObject(parent), defaults_(defaults), loginItem_(loginItem) {
    reload();
}

void AppPreferences::reload() {
    const int64_t countdown = storedNumber(defaults_, "recordingCountdown").value_or(0);
    // Only stored values 0 to 2 map onto CountdownOption; a missing key reads as 0, while an
    // out-of-range value such as 5 becomes threeSeconds.
    recordingCountdown_ = countdown >= 0 && countdown <= 2 ? CountdownOption(countdown) : CountdownOption::threeSeconds;
    highlightRecordedArea_ = defaults_.boolValue("highlightRecordedArea").value_or(false);
    autoZoomEnabled_ = defaults_.boolValue("autoZoomEnabled").value_or(true);
    defaultExportQuality_ = enumFromText<ExportQualityOption>(defaults_.stringValue("defaultExportQuality").value_or(""))
                                .value_or(ExportQualityOption::original);
    defaultExportFormat_ = enumFromText<ExportFormatOption>(defaults_.stringValue("defaultExportFormat").value_or(""))
                               .value_or(ExportFormatOption::mp4);
    const auto storedRate = storedNumber(defaults_, "defaultExportFrameRate");
    // The stored number must convert to an ExportFrameRate and be 24, 30 or 60; anything else,
    // such as 25 or a missing key, becomes fps30.
    const auto rate = storedRate ? exportFrameRate(*storedRate) : std::nullopt;
    defaultExportFrameRate_ = rate && isAdmittedFrameRate(*rate) ? *rate : ExportFrameRate::fps30;
    defaultExportDirectory_ =
        defaults_.stringValue("defaultExportDirectory").value_or(pathText(platform::paths::moviesDirectory()));
    autoOpenExportedFile_ = defaults_.boolValue("autoOpenExportedFile").value_or(true);
    const auto& fallbacks = defaultShortcuts();
    startStopRecordingShortcut_ = loadShortcut(startStopKeys.dataKey, startStopKeys.legacyKey, fallbacks[0]);
    pauseResumeRecordingShortcut_ = loadShortcut(pauseResumeKeys.dataKey, pauseResumeKeys.legacyKey, fallbacks[1]);
    cancelRecordingShortcut_ = loadShortcut(cancelKeys.dataKey, cancelKeys.legacyKey, fallbacks[2]);
    toggleControlBarShortcut_ =
        loadShortcut(toggleControlBarKeys.dataKey, toggleControlBarKeys.legacyKey, fallbacks[3]);
    appLanguage_ =
        enumFromText<AppLanguage>(defaults_.stringValue("appLanguage").value_or("")).value_or(AppLanguage::system);
    launchAtLogin_ = defaults_.boolValue("launchAtLogin").value_or(false);
    showInDock_ = defaults_.boolValue("showInDock").value_or(true);
    checkForUpdatesAutomatically_ = defaults_.boolValue("checkForUpdatesAutomatically").value_or(true);
    // Must run before the bookmark is read, because its result decides whether that bookmark is
    // kept.
    const bool locationReset = loadProjectSaveLocation();
    defaultProjectSaveLocationBookmark_ = defaults_.dataValue("defaultProjectSaveLocationBookmark");
    // The first save writes all loaded values back, filling in defaults for missing keys; when the
    // location was replaced, the old location's bookmark is dropped and the set is saved again
    // without it.
    save();
    if (locationReset) {
        defaultProjectSaveLocationBookmark_.reset();
        save();
    }
    QPointer<AppPreferences> self(this);
    // Deferred to the main thread's event loop; the QPointer turns the call into a no-op if the
    // object is gone by then.
    platform::runOnMain([self] {
        if (self) self->updateLaunchAtLogin();
    });
    emit changed();
}

HotKeyShortcut AppPreferences::loadShortcut(const QString& dataKey, const QString& legacyKey,
                                            const HotKeyShortcut& fallback) const {
    // Encoded data wins; the legacy display string is parsed only when the data is missing or
    // fails to decode, and the fallback is used when both fail.
    if (const auto data = defaults_.dataValue(dataKey)) {
        if (auto shortcut = HotKeyShortcut::decoded(*data)) return *shortcut;
    }
    if (const auto legacy = defaults_.stringValue(legacyKey)) {
        if (auto shortcut = HotKeyShortcut::parseLegacyDisplayString(*legacy)) return *shortcut;
    }
    return fallback;
}

bool AppPreferences::loadProjectSaveLocation() {
    const QString fallback = defaultProjectsPath();
    const auto stored = defaults_.stringValue("defaultProjectSaveLocation");
    const QString trimmed = stored.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        defaultProjectSaveLocation_ = fallback;
        return false;
    }
    // A stored path inside a sandbox container folder is replaced by the default and written back
    // at once.
    if (trimmed.contains(QStringLiteral("/Library/Containers/"))) {
        defaultProjectSaveLocation_ = fallback;
        defaults_.setString("defaultProjectSaveLocation", fallback);
        return true;
    }
    defaultProjectSaveLocation_ = normalizeProjectsPath(trimmed);
    // The normalised and the merely standardized text differ only when the path is the home folder
    // itself; only then is the store rewritten and true returned.
    if (defaultProjectSaveLocation_ != standardizedPath(trimmed)) {
        defaults_.setString("defaultProjectSaveLocation", defaultProjectSaveLocation_);
        return true;
    }
    return false;
}

void AppPreferences::save() {
    // Held for the whole function so that every write below happens inside one batch of the store.
    const platform::UserDefaults::Batch batch(defaults_);
    defaults_.setInteger("recordingCountdown", int64_t(recordingCountdown_));
    defaults_.setBool("highlightRecordedArea", highlightRecordedArea_);
    defaults_.setBool("autoZoomEnabled", autoZoomEnabled_);
    defaults_.setString("defaultExportQuality", enumText(defaultExportQuality_));
    defaults_.setString("defaultExportFormat", enumText(defaultExportFormat_));
    defaults_.setInteger("defaultExportFrameRate", framesPerSecond(defaultExportFrameRate_));
    defaults_.setString("defaultExportDirectory", defaultExportDirectory_);
    defaults_.setBool("autoOpenExportedFile", autoOpenExportedFile_);
    saveShortcut(startStopRecordingShortcut_, startStopKeys.dataKey, startStopKeys.legacyKey);
    saveShortcut(pauseResumeRecordingShortcut_, pauseResumeKeys.dataKey, pauseResumeKeys.legacyKey);
    saveShortcut(cancelRecordingShortcut_, cancelKeys.dataKey, cancelKeys.legacyKey);
    saveShortcut(toggleControlBarShortcut_, toggleControlBarKeys.dataKey, toggleControlBarKeys.legacyKey);
    defaults_.setString("appLanguage", enumText(appLanguage_));
    defaults_.setBool("launchAtLogin", launchAtLogin_);
    defaults_.setBool("showInDock", showInDock_);
    defaults_.setBool("checkForUpdatesAutomatically", checkForUpdatesAutomatically_);
    defaults_.setString("defaultProjectSaveLocation", defaultProjectSaveLocation_);
    // An absent bookmark removes the key instead of storing empty data.
    if (defaultProjectSaveLocationBookmark_)
        defaults_.setData("defaultProjectSaveLocationBookmark", *defaultProjectSaveLocationBookmark_);
    else
        defaults_.remove("defaultProjectSaveLocationBookmark");
}

void AppPreferences::saveShortcut(const HotKeyShortcut& shortcut, const QString& dataKey, const QString& legacyKey) {
    // Both forms are written so that loadShortcut can fall back to the display string.
    defaults_.setData(dataKey, shortcut.encoded());
    defaults_.setString(legacyKey, shortcut.display);
}

template <typename T>
void AppPreferences::assign(T& field, const T& value) {
    // Emits changed() before saving, and saves even when the value did not change.
    field = value;
    emit changed();
    save();
}

void AppPreferences::setRecordingCountdown(CountdownOption value) { assign(recordingCountdown_, value); }
void AppPreferences::setHighlightRecordedArea(bool value) { assign(highlightRecordedArea_, value); }
void AppPreferences::setAutoZoomEnabled(bool value) { assign(autoZoomEnabled_, value); }
void AppPreferences::setDefaultExportQuality(ExportQualityOption value) { assign(defaultExportQuality_, value); }
void AppPreferences::setDefaultExportFormat(ExportFormatOption value) { assign(defaultExportFormat_, value); }
void AppPreferences::setDefaultExportDirectory(const QString& value) { assign(defaultExportDirectory_, value); }
void AppPreferences::setAutoOpenExportedFile(bool value) { assign(autoOpenExportedFile_, value); }
void AppPreferences::setAppLanguage(AppLanguage value) { assign(appLanguage_, value); }
void AppPreferences::setShowInDock(bool value) { assign(showInDock_, value); }
void AppPreferences::setCheckForUpdatesAutomatically(bool value) { assign(checkForUpdatesAutomatically_, value); }

void AppPreferences::setDefaultProjectSaveLocationBookmark(const std::optional<QByteArray>& value) {
    assign(defaultProjectSaveLocationBookmark_, value);
}

void AppPreferences::setDefaultExportFrameRate(ExportFrameRate value) {
    assign(defaultExportFrameRate_, isAdmittedFrameRate(value) ? value : ExportFrameRate::fps30);
}

void AppPreferences::setDefaultProjectSaveLocation(const QString& value) {
    assign(defaultProjectSaveLocation_, normalizeProjectsPath(value));
}

void AppPreferences::normalizeProjectSaveLocation() {
    const QString normalized = normalizeProjectsPath(defaultProjectSaveLocation_);
    // Writes only when normalisation changes the text, so an already normal path emits nothing.
    if (normalized != defaultProjectSaveLocation_) setDefaultProjectSaveLocation(normalized);
}

void AppPreferences::setShortcut(HotKeyShortcut& field, const HotKeyShortcut& value) {
    assign(field, value);
    QPointer<AppPreferences> self(this);
    // shortcutsChanged is queued instead of emitted here, so listeners run from the event loop
    // after the new value is saved.
    platform::runOnMain([self] {
        if (self) emit self->shortcutsChanged();
    });
}

void AppPreferences::setStartStopRecordingShortcut(const HotKeyShortcut& value) {
    setShortcut(startStopRecordingShortcut_, value);
}
void AppPreferences::setPauseResumeRecordingShortcut(const HotKeyShortcut& value) {
    setShortcut(pauseResumeRecordingShortcut_, value);
}
void AppPreferences::setCancelRecordingShortcut(const HotKeyShortcut& value) {
    setShortcut(cancelRecordingShortcut_, value);
}
void AppPreferences::setToggleControlBarShortcut(const HotKeyShortcut& value) {
    setShortcut(toggleControlBarShortcut_, value);
}

void AppPreferences::setLaunchAtLogin(bool value) {
    assign(launchAtLogin_, value);
    // While updateLaunchAtLogin applies a change, a correction it makes to the preference must not
    // schedule another update.
    if (isApplyingLaunchAtLogin_) return;
    QPointer<AppPreferences> self(this);
    platform::runOnMain([self] {
        if (self) self->updateLaunchAtLogin();
    });
}

void AppPreferences::updateLaunchAtLogin() {
    // Set around the register call so that setLaunchAtLogin, reached from the catch below, only
    // records the value.
    isApplyingLaunchAtLogin_ = true;
    try {
        if (launchAtLogin_)
            loginItem_.registerItem();
        else
            loginItem_.unregisterItem();
    } catch (const platform::LoginItemException& error) {
        platform::logLine(QStringLiteral("Launch at login update failed: ") + QString::fromUtf8(error.what()));
        const platform::LoginItemStatus status = loginItem_.status();
        // requiresApproval counts as on, since the item is registered and awaits the user's
        // approval; the preference changes only when it disagrees with this status.
        const bool active =
            status == platform::LoginItemStatus::enabled || status == platform::LoginItemStatus::requiresApproval;
        if (active != launchAtLogin_) setLaunchAtLogin(active);
    }
    isApplyingLaunchAtLogin_ = false;
}

void AppPreferences::applyDockIconVisibility(bool forceVisible) {
    QPointer<AppPreferences> self(this);
    platform::runOnMain([self, forceVisible] {
        // showInDock is read when the queued call runs, not when it was queued.
        if (self) emit self->dockIconVisibilityRequested(forceVisible || self->showInDock_);
    });
}

}  // namespace kestrova
