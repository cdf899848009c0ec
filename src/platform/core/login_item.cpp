/*
 * Manages a desktop entry in the XDG autostart folder that starts the application at login.
 * AutostartLoginItem writes the entry atomically with an escaped Exec value, removes it, and reads
 * it back to report a status. File failures surface as LoginItemException. The shared LoginItem
 * holds no state and builds a fresh AutostartLoginItem for every call, so each call uses the
 * autostart folder the environment names at that moment.
 */
#include "platform/core/login_item.h"

#include "platform/core/atomic_file.h"
#include "platform/core/paths.h"

#include <QCoreApplication>
#include <QFile>

#include <system_error>

namespace kestrova::platform {

QString loginItemErrorMessage(LoginItemError error) {
    switch (error) {
    case LoginItemError::cannotWriteEntry: return QStringLiteral("The autostart entry could not be written.");
    case LoginItemError::cannotRemoveEntry: return QStringLiteral("The autostart entry could not be removed.");
    }
    // Reached only when error holds a value outside the enum's two cases, which yields an empty
    // message.
    return {};
}

LoginItemException::LoginItemException(LoginItemError error)
    : std::runtime_error(loginItemErrorMessage(error).toStdString()), error_(error) {}

QString desktopEntryExecValue(const std::filesystem::path& executable) {
    // Inside a quoted argument, ", `, $ and \ are escaped with a backslash;
    // the whole value is then a desktop-entry string, whose own escapes double
    // every backslash and spell out control characters. A literal % is %%.
    QString quoted;
    // The first pass backslash-escapes the four characters that are special inside a quoted Exec
    // argument; for example, the path /a$b becomes /a\$b here.
    for (const QChar c : QString::fromStdString(executable.string())) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    QString value;
    // The second pass applies the desktop-entry string escapes on top, so /a\$b from the first
    // pass becomes "/a\\$b" in the file. The passes must run in this order, or the first pass's
    // backslashes would not be doubled.
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case u'\\': value += QStringLiteral("\\\\"); break;
        case u'\n': value += QStringLiteral("\\n"); break;
        case u'\t': value += QStringLiteral("\\t"); break;
        case u'\r': value += QStringLiteral("\\r"); break;
        case u'%': value += QStringLiteral("%%"); break;
        default: value += c;
        }
    }
    return u'"' + value + u'"';
}

AutostartLoginItem::AutostartLoginItem(std::filesystem::path entryFile, std::filesystem::path executable)
    : entryFile_(std::move(entryFile)), executable_(std::move(executable)) {}

AutostartLoginItem AutostartLoginItem::forCurrentExecutable() {
    return AutostartLoginItem(paths::configDirectory() / "autostart" / "kestrova.desktop",
                              QCoreApplication::applicationFilePath().toStdString());
}

namespace {

// The autostart entry in the autostart folder of the moment: the shared item
// follows XDG_CONFIG_HOME as the shared preferences do.
class CurrentAutostartLoginItem : public LoginItem {
public:
    // Rebuilds the item on every call instead of caching it, so a changed XDG_CONFIG_HOME takes
    // effect at once.
    void registerItem() override { AutostartLoginItem::forCurrentExecutable().registerItem(); }
    void unregisterItem() override { AutostartLoginItem::forCurrentExecutable().unregisterItem(); }
    LoginItemStatus status() const override { return AutostartLoginItem::forCurrentExecutable().status(); }
};

}  // namespace

LoginItem& LoginItem::shared() {
    static CurrentAutostartLoginItem item;
    return item;
}

void AutostartLoginItem::registerItem() {
    const QString entry = QStringLiteral(
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Kestrova\n"
                              "Exec=%1\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n")
                              .arg(desktopEntryExecValue(executable_));
    const QByteArray bytes = entry.toUtf8();
    try {
        // Creates the autostart folder first, because it may not exist yet.
        std::filesystem::create_directories(entryFile_.parent_path());
        writeFileAtomically(entryFile_, std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception&) {
        throw LoginItemException(LoginItemError::cannotWriteEntry);
    }
}

void AutostartLoginItem::unregisterItem() {
    std::error_code error;
    // std::filesystem::remove reports no error when the file is already absent, so unregistering
    // twice succeeds.
    std::filesystem::remove(entryFile_, error);
    if (error) throw LoginItemException(LoginItemError::cannotRemoveEntry);
}

LoginItemStatus AutostartLoginItem::status() const {
    QFile file(QString::fromStdString(entryFile_.string()));
    // A missing or unreadable file counts as not registered. This method never reports
    // requiresApproval or notFound.
    if (!file.open(QIODevice::ReadOnly)) return LoginItemStatus::notRegistered;
    const QByteArray text = file.readAll();
    // The substring checks match only keys that follow a newline. An entry disabled with
    // Hidden=true or X-GNOME-Autostart-enabled=false reads as not registered, even though its file
    // still exists.
    if (text.contains("\nHidden=true") || text.contains("\nX-GNOME-Autostart-enabled=false"))
        return LoginItemStatus::notRegistered;
    return LoginItemStatus::enabled;
}

}  // namespace kestrova::platform
