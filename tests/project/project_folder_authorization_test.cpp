/*
 * Tests how a granted folder decides the projects folder and the folder that access is rooted at.
 * Also tests how a grant made through a chooser callback is stored in the shared preferences as a
 * path plus a bookmark, and how a fresh authorization object later resolves that bookmark. It then
 * covers how a folder is created and probed for writing, and checks that a bookmark resolves only
 * while its folder exists. The grant test calls usePrivateHome first so the preferences it writes
 * go to a private home.
 */
#include "project/project_folder_authorization.h"

#include "platform/core/bookmark.h"
#include "project_fixtures.h"
#include "records/app_preferences.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

TEST(ProjectFolderAuthorizationTest, TheGrantedFolderDecidesTheProjectsFolder) {
    const fs::path home = QDir::homePath().toStdString();
    // Granting the home folder gives a projects folder named "Kestrova Projects" under the real
    // home, while the access root stays the home itself.
    const auto granted = ProjectFolderAuthorization::projectsFolderURL(home);
    EXPECT_EQ(granted.projects, realHomeDirectoryURL() / "Kestrova Projects");
    EXPECT_EQ(granted.accessRoot, home);

    // A path already ending in the projects folder's name is normalised lexically, so "x/.." and
    // the trailing slash drop out, and that folder serves as both the projects folder and the
    // access root.
    const auto named = ProjectFolderAuthorization::projectsFolderURL("/data/x/../Kestrova Projects/");
    EXPECT_EQ(named.projects, fs::path("/data/Kestrova Projects"));
    EXPECT_EQ(named.accessRoot, fs::path("/data/Kestrova Projects"));

    // Any other folder is used as it stands for both.
    const auto other = ProjectFolderAuthorization::projectsFolderURL("/data/Work");
    EXPECT_EQ(other.projects, fs::path("/data/Work"));
    EXPECT_EQ(other.accessRoot, fs::path("/data/Work"));
}

TEST(ProjectFolderAuthorizationTest, AGrantIsStoredAndReopenedInALaterRun) {
    testing::usePrivateHome();
    QTemporaryDir dir;
    const fs::path work = fs::path(dir.path().toStdString()) / "Work";
    fs::create_directories(work);
    AppPreferences& preferences = AppPreferences::shared();

    ProjectFolderAuthorization cancelled;
    // A chooser that returns nothing counts as a cancelled request, so no grant is made.
    EXPECT_FALSE(cancelled.requestFolderAccess(work, [](const FolderAccessRequest&) { return std::nullopt; }));

    ProjectFolderAuthorization first;
    FolderAccessRequest shown;
    // The chooser receives the request's texts, and returning the folder grants it. Granting sets
    // the authorized URL and stores both the path and a bookmark in the preferences.
    EXPECT_TRUE(first.requestFolderAccess(work, [&](const FolderAccessRequest& request) {
        shown = request;
        return std::optional<fs::path>(work);
    }));
    EXPECT_EQ(shown.title, "Grant Folder Access");
    EXPECT_EQ(shown.prompt, "Grant Access");
    EXPECT_EQ(shown.message, "Kestrova would like to access your Home folder to save projects.\n\n"
                             "Please select your Home folder and click \"Grant Access\".");
    EXPECT_EQ(first.authorizedURL(), work);
    EXPECT_EQ(preferences.defaultProjectSaveLocation().toStdString(), work.string());
    ASSERT_TRUE(preferences.defaultProjectSaveLocationBookmark());

    ProjectFolderAuthorization later;
    // A fresh object without a grant of its own recovers the folder from the stored bookmark, as a
    // later run would.
    EXPECT_TRUE(later.resolveAuthorizedFolder());
    EXPECT_EQ(later.authorizedURL(), work);

    // A granted folder stays granted for the life of the process.
    preferences.setDefaultProjectSaveLocationBookmark(QByteArray("/no/such/folder"));
    // The object that already holds the grant still succeeds, even though the stored bookmark now
    // names no folder.
    EXPECT_TRUE(later.resolveAuthorizedFolder());
    ProjectFolderAuthorization broken;
    ::testing::internal::CaptureStdout();
    // A fresh object must resolve the broken bookmark. It fails, prints the reason on standard
    // output, and leaves the stored bookmark as it was.
    EXPECT_FALSE(broken.resolveAuthorizedFolder());
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Failed to resolve bookmark for access: "),
              std::string::npos);
    EXPECT_EQ(preferences.defaultProjectSaveLocationBookmark(), QByteArray("/no/such/folder"));

    preferences.setDefaultProjectSaveLocationBookmark(std::nullopt);
    // With no bookmark stored there is nothing to resolve.
    EXPECT_FALSE(ProjectFolderAuthorization().resolveAuthorizedFolder());
}

TEST(ProjectFolderAuthorizationTest, EnsureFolderWritableCreatesAndProbes) {
    QTemporaryDir dir;
    const fs::path base = dir.path().toStdString();
    // Missing intermediate folders are created on the way.
    EXPECT_TRUE(ProjectFolderAuthorization::ensureFolderWritable(base / "new" / "projects"));
    EXPECT_TRUE(fs::is_directory(base / "new" / "projects"));

    // A file where the folder should be can neither be created nor written.
    testing::writeFile(base / "occupied", "file");
    EXPECT_FALSE(ProjectFolderAuthorization::ensureFolderWritable(base / "occupied"));
    // A path below a file fails too, since its parent cannot become a folder.
    EXPECT_FALSE(ProjectFolderAuthorization::ensureFolderWritable(base / "occupied" / "below"));
    EXPECT_FALSE(platform::isWritableFolder(base / "occupied"));
    EXPECT_TRUE(platform::isWritableFolder(base));
    // Only "new" and "occupied" remain in the base folder, so every writability probe must delete
    // what it created.
    EXPECT_EQ(std::distance(fs::directory_iterator(base), fs::directory_iterator()), 2);  // no probe left behind
}

TEST(BookmarkTest, ABookmarkNamesItsFolderWhileItExists) {
    QTemporaryDir dir;
    const fs::path folder = fs::path(dir.path().toStdString()) / "Granted";
    // A bookmark can be made only for a folder that exists.
    EXPECT_THROW(platform::createBookmark(folder), platform::BookmarkException);
    fs::create_directories(folder);
    const QByteArray bookmark = platform::createBookmark(folder);
    EXPECT_EQ(platform::resolveBookmark(bookmark), folder);
    fs::remove(folder);
    try {
        platform::resolveBookmark(bookmark);
        ADD_FAILURE();
    } catch (const platform::BookmarkException& error) {
        // Once the folder is removed, resolving throws with the folderMissing error specifically.
        EXPECT_EQ(error.error(), platform::BookmarkError::folderMissing);
    }
    // Bytes holding a relative path do not resolve.
    EXPECT_THROW(platform::resolveBookmark("relative/path"), platform::BookmarkException);
}

}  // namespace
}  // namespace kestrova
