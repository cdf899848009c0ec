/*
 * Checks revealInFileManager in two cases. With a spy in place of the desktop opener, it opens the
 * folder that holds the item. With no opener, it returns false, and revealInFileManagerFailure
 * gives a message naming that folder and the item.
 */
#include "platform/shell/file_manager.h"
#include "support/file_manager_spy.h"
#include "support/test_environment.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace kestrova::platform {
namespace {

TEST(FileManager, TheFolderHoldingTheItemOpensAndADesktopWithoutAnOpenerSaysSo) {
    {
        testing::FileManagerSpy opener;
        EXPECT_TRUE(revealInFileManager("/home/ada/Videos/Demo.mp4"));
        // With a trailing slash, the item is still the last component, so its parent folder opens,
        // not the item itself.
        EXPECT_TRUE(revealInFileManager("/home/ada/Projects/Demo.kestrova/"));
        EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/ada/Videos")),
                                              QUrl::fromLocalFile(QStringLiteral("/home/ada/Projects"))}));
    }
    // Qt logs "Unable to detect a launcher" and opens nothing.
    testing::ScopedNoFileOpener noOpener;
    EXPECT_FALSE(revealInFileManager("/home/ada/Videos/Demo.mp4"));
    // The message names the parent folder to open and the item's last component to look for there.
    EXPECT_EQ(revealInFileManagerFailure("/home/ada/Projects/Demo.kestrova/"),
              "The folder could not be opened on this desktop. Open “/home/ada/Projects” in a file manager to find "
              "“Demo.kestrova”.");
}

}  // namespace
}  // namespace kestrova::platform
