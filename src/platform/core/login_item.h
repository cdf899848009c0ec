#pragma once

#include <QString>

#include <filesystem>
#include <stdexcept>

namespace kestrova::platform {

enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

enum class LoginItemError { cannotWriteEntry, cannotRemoveEntry };

QString loginItemErrorMessage(LoginItemError error);

class LoginItemException : public std::runtime_error {
public:
    explicit LoginItemException(LoginItemError error);
    LoginItemError error() const { return error_; }

private:
    LoginItemError error_;
};

// Starting Kestrova when the user logs in.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    // The XDG autostart entry of this executable, in the autostart folder
    // that XDG_CONFIG_HOME names at each call.
    static LoginItem& shared();

    // Both throw LoginItemException.
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
    virtual LoginItemStatus status() const = 0;
};

// A desktop entry in the user's autostart folder ($XDG_CONFIG_HOME/autostart)
// that runs `executable`.
class AutostartLoginItem : public LoginItem {
public:
    AutostartLoginItem(std::filesystem::path entryFile, std::filesystem::path executable);

    // "kestrova.desktop" in the current autostart folder, running this process's executable.
    static AutostartLoginItem forCurrentExecutable();

    void registerItem() override;
    void unregisterItem() override;
    LoginItemStatus status() const override;

    const std::filesystem::path& entryFile() const { return entryFile_; }

private:
    std::filesystem::path entryFile_;
    std::filesystem::path executable_;
};

// The Exec value that runs `executable` with no arguments, quoted and escaped
// as the Desktop Entry format requires, so that any path works.
QString desktopEntryExecValue(const std::filesystem::path& executable);

}  // namespace kestrova::platform
