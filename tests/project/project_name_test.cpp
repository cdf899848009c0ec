/*
 * Tests that project names are cleaned for use as folder names, and that an editor's first name is
 * its main video's file name without the extension.
 */
#include "project/project_name.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(ProjectNameTest, SeparatorsBecomeDashesAndSpacesCollapse) {
    // Colons, slashes, tabs and line breaks each become one dash, runs of spaces collapse to one,
    // and the ends are trimmed.
    const std::pair<QString, QString> cases[] = {
        {"  My: demo/clip  ", "My- demo-clip"},
        {"a\tb\nc\rd", "a-b-c-d"},
        {"a//b", "a--b"},
        {"one   two     three", "one two three"},
        {" \t\n ", ""},
        {"", ""},
        {"Kestrova 2025-03-01 10-00-00", "Kestrova 2025-03-01 10-00-00"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(sanitizedProjectName(text), expected) << text.toStdString();
}

TEST(ProjectNameTest, AnEditorStartsWithTheVideosNameWithoutItsExtension) {
    EXPECT_EQ(initialProjectName("/r/  Launch:  demo.mov"), "Launch- demo");
    EXPECT_EQ(initialProjectName("/r/Kestrova 2025-03-01 10-00-00.mp4"), "Kestrova 2025-03-01 10-00-00");
    EXPECT_EQ(initialProjectName("/r/   .mp4"), "");
}

}  // namespace
}  // namespace kestrova
