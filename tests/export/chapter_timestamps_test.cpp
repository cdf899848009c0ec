#include "export/chapter_timestamps.h"
#include "rendering/export_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(ChapterTimestampsTest, FormatsWholeSecondsRoundedHalfAwayFromZero) {
    const std::vector<std::pair<double, const char*>> cases = {
        {0.4, "0:00"}, {5, "0:05"}, {65, "1:05"}, {59.5, "1:00"}, {3599.4, "59:59"}, {3599.6, "1:00:00"},
        {3725, "1:02:05"}, {36000, "10:00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(formatChapterTimestamp(seconds), text) << seconds;
}

TEST(ChapterTimestampsTest, MarkersFollowTheEditedTimeline) {
    const std::vector<ExportTimelineClip> timeMap = {
        {0, 10, 1.0},    // output 0 ... 10
        {20, 40, 2.0},   // output 10 ... 20
        {50, 60, 0.05},  // counts as 0.1: output 20 ... 120
    };
    const std::vector<ExportMarker> markers = {
        {55, "Slow"},
        {30, "Fast"},
        {15, "Cut away"},
        {40, "At a piece's end"},
        {49.99995, "Just before a start"},
        {5, "Intro"},
        {5, ""},
        {60.5, "Past the end"},
        {30, "Line\nbreak\r\nand\rmore\u2028here"},
    };
    EXPECT_EQ(chapterTimestampText(markers, timeMap, 120),
              "0:05 Intro\n"
              "0:05 \n"
              "0:15 Fast\n"
              "0:15 Line break and more here\n"
              "0:20 Just before a start\n"
              "1:10 Slow");
    EXPECT_EQ(chapterTimestampText(markers, {}, 0), "") << "an empty map keeps no marker";
}

TEST(ChapterTimestampsTest, WritesTheTextFileBesideTheMovieOnlyWhenAMarkerIsKept) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path movie = folder / "Demo.mov";
    EXPECT_EQ(chapterFileURL(movie), folder / "Demo.txt");
    EXPECT_EQ(chapterFileURL(folder / "Demo"), folder / "Demo.txt");

    const std::vector<ExportTimelineClip> timeMap = {{0, 90, 1.0}};
    QFile old(QString::fromStdString((folder / "Demo.txt").string()));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old chapters");
    old.close();
    saveChapterTimestamps(movie, {{5, "Intro"}, {65, "Späte Szene"}}, timeMap, 90);
    QFile written(QString::fromStdString((folder / "Demo.txt").string()));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("0:05 Intro\n1:05 Späte Szene"));

    saveChapterTimestamps(folder / "Other.mp4", {{95, "Trimmed away"}}, timeMap, 90);
    EXPECT_FALSE(std::filesystem::exists(folder / "Other.txt"));

    // A folder that cannot be written: logged, never thrown.
    EXPECT_NO_THROW(saveChapterTimestamps(folder / "missing" / "Demo.mov", {{5, "Intro"}}, timeMap, 90));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
}  // namespace kestrova
