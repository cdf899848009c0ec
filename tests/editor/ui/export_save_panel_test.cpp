/*
 * Checks the window-free helpers behind the export save panel: the suggested file name and file
 * type for each format and container, and the start folder derived from the preferred export
 * directory.
 */
#include "editor/window/export_save_panel.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

// Only the format and container are set; every other option keeps its default.
ExportOptions options(ExportFormat format, VideoContainer container) {
    ExportOptions options;
    options.format = format;
    options.videoContainer = container;
    return options;
}

TEST(ExportSavePanelTest, TheSuggestedNameCarriesTheOneAllowedType) {
    const ExportOptions mp4 = options(ExportFormat::video, VideoContainer::mp4);
    const ExportOptions mov = options(ExportFormat::video, VideoContainer::mov);
    // A GIF takes ".gif" even though its container is `mov`.
    const ExportOptions gif = options(ExportFormat::gif, VideoContainer::mov);
    EXPECT_EQ(suggestedExportFileName("", "/r/Demo 1.mov", mp4), "Demo 1.mp4");
    EXPECT_EQ(suggestedExportFileName("", "/r/Demo 1.mov", mov), "Demo 1.mov");
    EXPECT_EQ(suggestedExportFileName("", "/r/Demo 1.mov", gif), "Demo 1.gif");
    EXPECT_EQ(exportFileType(mp4).description, "MPEG-4 Movie");
    EXPECT_EQ(exportFileType(mov).description, "QuickTime Movie");
    EXPECT_EQ(exportFileType(gif).description, "GIF Image");

    // A non-blank project name wins over the recording's stem, with ":" turned into "-".
    EXPECT_EQ(suggestedExportFileName("Launch: Day", "/r/x.mp4", mp4), "Launch- Day.mp4");
    // A blank file stem or a whitespace-only project name falls back to "Recording".
    EXPECT_EQ(suggestedExportFileName("", "/r/  .mp4", mov), "Recording.mov");
    EXPECT_EQ(suggestedExportFileName(" \t ", "/r/x.mp4", gif), "Recording.gif");
}

// The preferred export folder when it is a directory, else the videos
// folder (made when missing): never the folder the app was started in.
TEST(ExportSavePanelTest, ThePanelStartsInTheExportFolderOrTheVideosFolder) {
    // `ScopedXdgHome` places the videos folder at `home.root() / "Videos"`.
    testing::ScopedXdgHome home;
    const std::filesystem::path folder = home.root() / "Exports";
    const std::filesystem::path videos = home.root() / "Videos";
    std::filesystem::create_directories(folder);
    // An ordinary file, so the code is tested with a preferred path that exists but is not a
    // directory.
    std::ofstream(home.root() / "plain.txt") << "x";
    EXPECT_EQ(exportStartFolder(QString::fromStdString(folder.string())), folder);
    // Removed beforehand, so the next call has to create the videos folder.
    std::filesystem::remove_all(videos);
    EXPECT_EQ(exportStartFolder(QString::fromStdString((home.root() / "plain.txt").string())), videos);
    EXPECT_TRUE(std::filesystem::is_directory(videos)) << "the videos folder is made";
    EXPECT_EQ(exportStartFolder(QString::fromStdString((home.root() / "missing").string())), videos);
    EXPECT_EQ(exportStartFolder(""), videos);
    // An empty preference in a full request also starts in the videos folder.
    EXPECT_EQ(exportSavePanelRequest("Demo", "/r/x.mp4", {}, "").startFolder, videos);
}

}  // namespace
}  // namespace kestrova
