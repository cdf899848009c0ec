/*
 * Tests how the movies of one recording are paired. recordingBaseName strips the extension and one
 * trailing _mac, _ios, _ios_camera or _camera suffix. isSameRecording compares the folder and the
 * base name, and iosCompanionMovie derives the iPhone movie's path from a Mac one.
 */
#include "records/companion_movies.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

TEST(CompanionMovies, BaseNamesPairTheMoviesOfOneRecording) {
    struct Case {
        const char* movie;
        const char* base;
    };
    // Only the last suffix is removed: "_mac" inside a name stays, and "Demo_mac_ios" keeps
    // "_mac". A name that is only a suffix leaves an empty base.
    const Case cases[] = {
        {"/r/Demo 2025-01-02 10-11-12.mp4", "Demo 2025-01-02 10-11-12"},
        {"/r/Demo_mac.mp4", "Demo"},
        {"/r/Demo_ios.mov", "Demo"},
        {"/r/Demo_ios_camera.mp4", "Demo"},
        {"/r/Demo_camera.mp4", "Demo"},
        {"/r/my_mac_demo_mac.mp4", "my_mac_demo"},
        {"/r/Demo_mac_ios.mp4", "Demo_mac"},
        {"/r/_mac.mp4", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(recordingBaseName(c.movie), c.base) << c.movie;

    EXPECT_TRUE(isSameRecording("/r/Demo_mac.mp4", "/r/Demo_ios_camera.mp4"));
    // A "./" in the folder does not make it a different folder.
    EXPECT_TRUE(isSameRecording("/r/./Demo_mac.mp4", "/r/Demo_ios.mp4"));
    EXPECT_FALSE(isSameRecording("/r/Demo_mac.mp4", "/other/Demo_ios.mp4")) << "another folder";
    // "Demo 2" is a different base from "Demo".
    EXPECT_FALSE(isSameRecording("/r/Demo.mp4", "/r/Demo 2_camera.mp4")) << "another recording";
}

TEST(CompanionMovies, TheIPhoneMovieReplacesOnlyTheTrailingMacAndIsAnMp4) {
    // Any extension, or none, becomes .mp4, and without a trailing _mac there is no companion.
    EXPECT_EQ(iosCompanionMovie("/r/my_mac_demo_mac.mp4"), fs::path("/r/my_mac_demo_ios.mp4"));
    EXPECT_EQ(iosCompanionMovie("/r/X_mac.mov"), fs::path("/r/X_ios.mp4"));
    EXPECT_EQ(iosCompanionMovie("/r/X_mac"), fs::path("/r/X_ios.mp4"));
    EXPECT_EQ(iosCompanionMovie("/r/X_ios.mp4"), std::nullopt);
    EXPECT_EQ(iosCompanionMovie("/r/mac_demo.mp4"), std::nullopt);
}

}  // namespace
}  // namespace kestrova
