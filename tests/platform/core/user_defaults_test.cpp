/*
 * Tests a file-backed preference store. Typed values are written as a file and read back only
 * through a getter that matches their stored type. The shared instance's file moves with the XDG
 * config home. A file that cannot be parsed is set aside and replaced. Batches hold off writing
 * until the outermost one ends. Each test works inside a `ScopedXdgHome`, so no run touches a real
 * user's preferences.
 */
#include "platform/core/user_defaults.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kestrova::platform;

TEST(UserDefaults, ValuesReadBackOnlyWithTheTypeTheyWereWrittenWith) {
    kestrova::testing::ScopedXdgHome home;
    const auto file = home.root() / "prefs" / "defaults.json";
    {
        UserDefaults defaults(file);
        defaults.setBool("flag", false);
        defaults.setInteger("count", 7);
        defaults.setDouble("scale", 2.0);
        defaults.setString("name", "7");
        // The explicit length of 4 keeps the leading NUL byte, which a C-string constructor would
        // treat as the end of the data.
        defaults.setData("blob", QByteArray("\x00\xff{}", 4));
        defaults.setStringList("list", {"a", "b/c"});
    }
    // The writer's scope has closed, so this fresh instance can only see the values if each setter
    // reached the file.
    UserDefaults reread(file);
    EXPECT_EQ(reread.boolValue("flag"), false);
    EXPECT_EQ(reread.integerValue("count"), 7);
    EXPECT_EQ(reread.doubleValue("scale"), 2.0);
    // An integer widens to a double on read, but a double does not narrow to an integer (see
    // `integerValue("scale")` below).
    EXPECT_EQ(reread.doubleValue("count"), 7.0);
    EXPECT_EQ(reread.stringValue("name"), QStringLiteral("7"));
    EXPECT_EQ(reread.dataValue("blob"), QByteArray("\x00\xff{}", 4));
    EXPECT_EQ(reread.stringListValue("list"), (QStringList{"a", "b/c"}));

    EXPECT_FALSE(reread.integerValue("flag"));
    EXPECT_FALSE(reread.boolValue("count"));
    EXPECT_FALSE(reread.integerValue("scale"));
    // The string "7" is not parsed as the number 7: the stored type decides, not the text.
    EXPECT_FALSE(reread.integerValue("name"));
    EXPECT_FALSE(reread.stringValue("blob"));
    EXPECT_FALSE(reread.contains("missing"));
    EXPECT_FALSE(reread.boolValue("missing"));

    reread.remove("flag");
    // `remove` must reach the file without a batch or destructor, since only new instances are
    // queried here.
    EXPECT_FALSE(UserDefaults(file).contains("flag"));
    EXPECT_TRUE(UserDefaults(file).contains("count"));
}

TEST(UserDefaults, SharedInstanceFollowsXdgConfigHome) {
    {
        kestrova::testing::ScopedXdgHome home;
        UserDefaults::shared().setInteger("answer", 42);
        // The expected path is the scoped home's `config` directory plus `Kestrova/defaults.json`.
        EXPECT_EQ(UserDefaults::shared().file(), home.root() / "config" / "Kestrova" / "defaults.json");
        EXPECT_TRUE(std::filesystem::exists(UserDefaults::shared().file()));
        EXPECT_EQ(UserDefaults::shared().integerValue("answer"), 42);
    }
    kestrova::testing::ScopedXdgHome other;
    // The key was set under the previous home. Its absence here shows that `shared()` resolves its
    // file again under the new home instead of keeping the old one.
    EXPECT_FALSE(UserDefaults::shared().contains("answer"));
}

TEST(UserDefaults, UnreadableFileStartsEmptyAndIsKeptAside) {
    // Broken, and nested far too deep (which once made every later write
    // slower and then overflowed the stack).
    for (const std::string& text : {std::string("{ not json"), "{\"x\": " + std::string(100'000, '[')}) {
        kestrova::testing::ScopedXdgHome home;
        const auto file = home.root() / "defaults.json";
        // The broken text is on disk before the store opens it, so the constructor meets it on its
        // first read.
        std::ofstream(file) << text;
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.contains("x"));
        defaults.setBool("x", true);
        // The write after the failed load must leave a file that parses, or this reread would
        // start empty again.
        EXPECT_EQ(UserDefaults(file).boolValue("x"), true);
        auto kept = file;
        // The set-aside copy keeps the original name with ".unreadable" appended.
        kept += ".unreadable";
        EXPECT_TRUE(std::filesystem::exists(kept));
    }
}

TEST(UserDefaults, ABatchWritesTheFileOnceWhenItEnds) {
    kestrova::testing::ScopedXdgHome home;
    const auto file = home.root() / "defaults.json";
    UserDefaults defaults(file);
    {
        const UserDefaults::Batch outer(defaults);
        defaults.setInteger("a", 1);
        {
            const UserDefaults::Batch inner(defaults);
            defaults.setString("b", "two");
        }
        // The inner batch has already ended here, yet the file is still missing: only the end of
        // `outer` writes.
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written before the outermost batch ends";
        // Values set inside a batch are readable from memory before they reach disk.
        EXPECT_EQ(defaults.stringValue("b"), QStringLiteral("two"));
    }
    UserDefaults reread(file);
    EXPECT_EQ(reread.integerValue("a"), 1);
    EXPECT_EQ(reread.stringValue("b"), QStringLiteral("two"));
}
