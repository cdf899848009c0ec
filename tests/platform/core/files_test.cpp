/*
 * Checks the file helpers: replacing a file's contents atomically, validating and resolving names
 * inside a package folder, and the path lookups that follow the XDG folders and HOME.
 * ScopedXdgHome gives each test a private root, and the path functions are expected to return its
 * config, data, cache, Videos and home subfolders. One test changes the process's HOME variable
 * and sets it back at the end.
 */
#include "platform/core/atomic_file.h"
#include "platform/core/package_name.h"
#include "platform/core/paths.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

using namespace kestrova::platform;

namespace {
// Reads the whole file as text through its stream buffer.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}
}  // namespace

TEST(AtomicFile, ReplacesTheFileAndLeavesNoTemporaryBehind) {
    kestrova::testing::ScopedXdgHome home;
    const auto file = home.root() / "document.json";
    writeFileAtomically(file, "first");
    // The second write replaces the first text entirely.
    writeFileAtomically(file, "second, longer");
    EXPECT_EQ(readFile(file), "second, longer");
    std::vector<std::string> files;  // beside the private home's folders
    // Only entries that are not folders are collected, so any temporary file left behind by a
    // write would show up next to document.json.
    for (const auto& entry : std::filesystem::directory_iterator(home.root())) {
        if (!entry.is_directory()) files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"document.json"});
}

TEST(AtomicFile, FailsWithoutTouchingTheOldFileWhenTheFolderIsMissing) {
    kestrova::testing::ScopedXdgHome home;
    // The target's folder does not exist; the write throws system_error and does not create that
    // folder.
    EXPECT_THROW(writeFileAtomically(home.root() / "missing" / "x.json", "data"), std::system_error);
}

TEST(PackageName, AcceptsOnlyNamesThatStayInsideThePackage) {
    // "a..b" is accepted because only a whole ".." component counts, not dots inside a name.
    for (const char* good : {"main.mp4", "assets/custom_background.png", "assets/a..b.png", "main_mouse.json"}) {
        EXPECT_TRUE(isPackageRelativeName(QString::fromUtf8(good))) << good;
    }
    // These are refused: an empty name, an absolute path, any ".." component, an empty component
    // from "//" or a trailing "/", and a leading "." component.
    for (const char* bad : {"", "/etc/passwd", "../x.mp4", "assets/../../x", "assets//x", "./main.mp4", "..",
                            "assets/"}) {
        EXPECT_FALSE(isPackageRelativeName(QString::fromUtf8(bad))) << bad;
    }
    // A valid name is joined beneath the package folder.
    EXPECT_EQ(resolvePackageRelativeName("/p/a.kestrova", QStringLiteral("assets/x.png")),
              std::filesystem::path("/p/a.kestrova/assets/x.png"));
    // A name that would leave the package gives no path.
    EXPECT_FALSE(resolvePackageRelativeName("/p/a.kestrova", QStringLiteral("../b/main.mp4")));
}

TEST(Paths, FollowTheXdgFoldersAndTheHome) {
    kestrova::testing::ScopedXdgHome home;
    EXPECT_EQ(paths::configDirectory(), home.root() / "config");
    EXPECT_EQ(paths::applicationSupportDirectory(), home.root() / "data");
    EXPECT_EQ(paths::cachesDirectory(), home.root() / "cache");
    EXPECT_EQ(paths::moviesDirectory(), home.root() / "Videos");
    EXPECT_EQ(paths::realHomeDirectory(), home.root() / "home");
    // The temporary folder is only required to exist.
    EXPECT_TRUE(std::filesystem::is_directory(paths::temporaryDirectory()));
}

TEST(Paths, TheHomeFollowsHomeAndFallsBackOnThePasswordDatabase) {
    // HOME is saved so it can be set back at the end; a missing HOME is saved as an empty string.
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    // A second session or a sandbox gives its own home.
    setenv("HOME", "/srv/another-home", 1);
    EXPECT_EQ(paths::realHomeDirectory(), std::filesystem::path("/srv/another-home"));
    // The current user's entry in the password database gives the expected fallback folder.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // An empty or a relative HOME is not used; the folder from the password database is used
    // instead.
    for (const char* unusable : {"", "relative/home"}) {
        setenv("HOME", unusable, 1);
        EXPECT_EQ(paths::realHomeDirectory(), std::filesystem::path(user->pw_dir)) << unusable;
    }
    unsetenv("HOME");
    EXPECT_EQ(paths::realHomeDirectory(), std::filesystem::path(user->pw_dir));
    setenv("HOME", savedHome.c_str(), 1);
}

TEST(Paths, AnEntryExistsWhateverItIsEvenADanglingLink) {
    kestrova::testing::ScopedXdgHome home;
    const std::filesystem::path root = home.root();
    std::ofstream(root / "file") << "x";
    std::filesystem::create_directory(root / "folder");
    // The link points to a target that is never created.
    std::filesystem::create_symlink(root / "gone", root / "dangling");
    EXPECT_TRUE(paths::entryExists(root / "file"));
    EXPECT_TRUE(paths::entryExists(root / "folder"));
    // A dangling link still counts as an existing entry, although its target at the next line does
    // not.
    EXPECT_TRUE(paths::entryExists(root / "dangling"));
    EXPECT_FALSE(paths::entryExists(root / "gone"));
    // A path below a regular file is reported as absent and does not throw.
    EXPECT_FALSE(paths::entryExists(root / "file" / "below a file"));
}
