/*
 * Checks the autostart login item. desktopEntryExecValue has to quote and escape an install path
 * so that a launcher running the Exec line starts exactly that path, and AutostartLoginItem
 * writes, reads and removes kestrova.desktop in the autostart folder of the XDG config directory.
 * launchedProgram undoes the escaping the way a launcher would, so a path can be compared after
 * the round trip. Other checks cover LoginItem::shared following whichever private home is active,
 * a hidden entry counting as not registered, and the error raised when the folder cannot be
 * written.
 */
#include "platform/core/login_item.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <fstream>

namespace kestrova::platform {
namespace {

// Reads an Exec value the way a desktop-entry launcher does: string escapes
// first, then the quoted argument's backslash escapes, then "%%".
QString launchedProgram(const QString& exec) {
    // First pass: \n, \t, \r and \s become newline, tab, carriage return and space, any other
    // backslash pair becomes its second character, and a lone trailing backslash is kept.
    QString text;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == u'\\' && i + 1 < exec.size()) {
            const QChar next = exec[++i];
            text += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next == u'r' ? QChar(u'\r')
                    : next == u's' ? QChar(u' ') : next;
        } else {
            text += exec[i];
        }
    }
    // The whole value must be a single double-quoted argument.
    EXPECT_TRUE(text.startsWith(u'"') && text.endsWith(u'"')) << text.toStdString();
    QString program;
    // Second pass: the surrounding quotes are skipped, a backslash keeps the next character
    // literally, and "%%" becomes "%".
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == u'\\') ++i;
        else if (text[i] == u'%' && text[i + 1] == u'%') ++i;
        program += text[i];
    }
    return program;
}

TEST(LoginItem, ExecLineRunsAnyInstallPath) {
    // These paths hold spaces, quotes, $, backticks, a backslash, %, an apostrophe, parentheses,
    // ;, &, angle brackets and a tab.
    for (const char* path : {"/usr/bin/kestrova", "/opt/My Apps/kestrova", "/home/a\"b/$HOME/`x`/back\\slash/kestrova",
                             "/srv/100%/it's (new); & <more>/kestrova", "/tmp/tab\there/kestrova"}) {
        const QString exec = desktopEntryExecValue(path);
        // The value must have no raw newline, since it must stay on a single line of the entry.
        EXPECT_FALSE(exec.contains(u'\n'));
        EXPECT_EQ(launchedProgram(exec), QString::fromUtf8(path)) << exec.toStdString();
    }
}

TEST(LoginItem, AutostartEntryRegistersAndUnregisters) {
    testing::ScopedXdgHome home;
    AutostartLoginItem item = AutostartLoginItem::forCurrentExecutable();
    // The entry lives in config/autostart under the private home.
    EXPECT_EQ(item.entryFile(), home.root() / "config" / "autostart" / "kestrova.desktop");
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);

    item.registerItem();
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    QFile entry(QString::fromStdString(item.entryFile().string()));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    // The Exec value runs from just after "\nExec=", which is six characters long, up to the next
    // newline.
    const qsizetype execStart = text.indexOf("\nExec=") + 6;
    const QString exec = text.mid(execStart, text.indexOf(u'\n', execStart) - execStart);
    // It must start the executable of the running test.
    EXPECT_EQ(launchedProgram(exec), QCoreApplication::applicationFilePath());

    item.unregisterItem();
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    EXPECT_NO_THROW(item.unregisterItem());  // already gone
}

TEST(LoginItem, TheSharedItemFollowsTheAutostartFolder) {
    {
        // The first private home has no entry; registering under the second one shows that the
        // shared item uses the folder current at each call.
        testing::ScopedXdgHome earlier;
        EXPECT_EQ(LoginItem::shared().status(), LoginItemStatus::notRegistered);
    }
    testing::ScopedXdgHome home;
    LoginItem::shared().registerItem();
    EXPECT_TRUE(std::filesystem::exists(home.root() / "config" / "autostart" / "kestrova.desktop"));
    EXPECT_EQ(LoginItem::shared().status(), LoginItemStatus::enabled);
    LoginItem::shared().unregisterItem();
    EXPECT_EQ(LoginItem::shared().status(), LoginItemStatus::notRegistered);
}

TEST(LoginItem, DisabledEntryIsNotRegisteredAndUnwritableFolderFails) {
    testing::ScopedXdgHome home;
    const auto autostart = home.root() / "config" / "autostart";
    std::filesystem::create_directories(autostart);
    { std::ofstream(autostart / "kestrova.desktop") << "[Desktop Entry]\nExec=kestrova\nHidden=true\n"; }
    EXPECT_EQ(AutostartLoginItem::forCurrentExecutable().status(), LoginItemStatus::notRegistered);

    { std::ofstream(home.root() / "blocker") << "file"; }
    AutostartLoginItem blocked(home.root() / "blocker" / "autostart" / "kestrova.desktop", "/usr/bin/kestrova");
    try {
        blocked.registerItem();
        ADD_FAILURE() << "registered";
    } catch (const LoginItemException& e) {
        EXPECT_EQ(e.error(), LoginItemError::cannotWriteEntry);
    }
}

}  // namespace
}  // namespace kestrova::platform
