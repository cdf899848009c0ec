/*
 * Checks the chapter text an export writes. formatChapterTimestamp turns output seconds into clock
 * text, chapterTimestampText places markers through the edited timeline's clips and orders them,
 * and saveChapterTimestamps writes that text beside the movie. The file tests run under a scoped
 * XDG home, which keeps the record of written chapter files. So whether a text counts as
 * Kestrova's depends on saves made earlier in the same test.
 */
#include "export/chapter_timestamps.h"
#include "rendering/export_settings.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Seconds are rounded to whole seconds before they are split: 59.5 becomes 60, shown as "1:00",
// and 3599.6 becomes 3600, the first case that gets an hours field.
TEST(ChapterTimestampsTest, FormatsWholeSecondsRoundedHalfAwayFromZero) {
    const std::vector<std::pair<double, const char*>> cases = {
        {0.4, "0:00"}, {5, "0:05"}, {65, "1:05"}, {59.5, "1:00"}, {3599.4, "59:59"}, {3599.6, "1:00:00"},
        {3725, "1:02:05"}, {36000, "10:00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(formatChapterTimestamp(seconds), text) << seconds;
}

TEST(ChapterTimestampsTest, MarkersFollowTheEditedTimeline) {
    // Each clip is source start, source end and speed. Its output length is its source length
    // divided by its speed, so 20 to 40 at 2.0 gives 10 seconds.
    const std::vector<ExportTimelineClip> timeMap = {
        {0, 10, 1.0},    // output 0 ... 10
        {20, 40, 2.0},   // output 10 ... 20
        {50, 60, 0.05},  // counts as 0.1: output 20 ... 120
    };
    // Traced: 55 lies 5 seconds into the slow clip, giving 20 + 5 / 0.1 = 70, shown as "1:10"; 30
    // gives 10 + 10 / 2 = 15. Markers between clips, at a clip's end or past the last clip are
    // dropped. 49.99995 is taken as the next clip's start, and an empty title is kept.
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
    // Lines are ordered by output time, and markers at the same time keep their given order. Every
    // kind of line break in a title becomes a single space.
    EXPECT_EQ(chapterTimestampText(markers, timeMap, 120),
              "0:05 Intro\n"
              "0:05 \n"
              "0:15 Fast\n"
              "0:15 Line break and more here\n"
              "0:20 Just before a start\n"
              "1:10 Slow");
    EXPECT_EQ(chapterTimestampText(markers, {}, 0), "") << "an empty map keeps no marker";
}

std::string contentsOf(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) return "<none>";
    return in.readAll().toStdString();
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    QFile out(QString::fromStdString(file.string()));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.data(), qint64(text.size()));
}

TEST(ChapterTimestampsTest, WritesTheTextFileBesideTheMovieOnlyWhenAMarkerIsKept) {
    testing::ScopedXdgHome home;  // keeps the record of written chapter files
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path movie = folder / "Demo.mov";
    // The movie's extension is replaced by .txt, or .txt is added to a name that has no extension.
    EXPECT_EQ(chapterFileURL(movie), folder / "Demo.txt");
    EXPECT_EQ(chapterFileURL(folder / "Demo"), folder / "Demo.txt");

    const std::vector<ExportTimelineClip> timeMap = {{0, 90, 1.0}};
    // This first save is recorded as Kestrova's, so the second save may replace it.
    saveChapterTimestamps(movie, {{1, "An earlier export's chapter"}}, timeMap, 90);
    saveChapterTimestamps(movie, {{5, "Intro"}, {65, "Späte Szene"}}, timeMap, 90);
    EXPECT_EQ(QString::fromStdString(contentsOf(folder / "Demo.txt")), QStringLiteral("0:05 Intro\n1:05 Späte Szene"))
        << "an earlier chapter file is replaced";

    // Its only marker lies past the 90 seconds, so no marker is kept and no file is written.
    saveChapterTimestamps(folder / "Other.mp4", {{95, "Trimmed away"}}, timeMap, 90);
    EXPECT_FALSE(std::filesystem::exists(folder / "Other.txt"));

    // A folder that cannot be written: logged, never thrown.
    EXPECT_NO_THROW(saveChapterTimestamps(folder / "missing" / "Demo.mov", {{5, "Intro"}}, timeMap, 90));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// A text beside the movie is replaced only when Kestrova wrote it and it was
// not changed since: the user's own text keeps its name, also when its lines
// look like chapters, and the chapters take the next free name; so do they
// beside a file the export reads.
TEST(ChapterTimestampsTest, OnlyAChapterFileKestrovaWroteIsReplaced) {
    testing::ScopedXdgHome home;
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::vector<ExportTimelineClip> timeMap = {{0, 90, 1.0}};
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> present;  // name, contents
        const char* input;  // a name the export reads
        const char* expected;
    };
    // Each movie is named after the first letter of its expected file. "E chapters.txt" was never
    // written by a save, so it counts as the user's, and the next free name gets a number.
    const Case cases[] = {
        {"notes", {{"A.txt", "my notes"}}, nullptr, "A chapters.txt"},
        {"notes whose lines look like chapters", {{"B.txt", "0:05 call the bank\n1:10 pick up the parcel"}}, nullptr,
         "B chapters.txt"},
        {"an empty text", {{"C.txt", ""}}, nullptr, "C chapters.txt"},
        {"a folder", {{"D.txt/", ""}}, nullptr, "D chapters.txt"},
        {"free names taken too", {{"E.txt", "x"}, {"E chapters.txt", "0:01 Old"}}, nullptr, "E chapters 2.txt"},
        {"an input of the export", {}, "G.txt", "G chapters.txt"},
        {"nothing there", {}, nullptr, "H.txt"},
    };
    for (const Case& c : cases) {
        for (const auto& [name, text] : c.present) {
            if (name.ends_with('/')) {
                std::filesystem::create_directory(folder / name.substr(0, name.size() - 1));
            } else {
                writeText(folder / name, text);
            }
        }
        const std::filesystem::path movie = folder / (std::string(1, c.expected[0]) + ".mp4");
        // Only the G case names an input. No G.txt exists on disk, yet the chapters still avoid
        // that name.
        const auto isInput = [&](const std::filesystem::path& file) { return c.input && file == folder / c.input; };
        saveChapterTimestamps(movie, {{5, "Intro"}}, timeMap, 90, isInput);
        EXPECT_EQ(contentsOf(folder / c.expected), "0:05 Intro") << c.what;
        for (const auto& [name, text] : c.present) {
            if (!name.ends_with('/')) {
                EXPECT_EQ(contentsOf(folder / name), text) << c.what << ": " << name;
            }
        }
    }

    // Exported again: Kestrova's chapter files are replaced, under the free
    // name too, while the user's texts stay.
    saveChapterTimestamps(folder / "A.mp4", {{65, "Later"}}, timeMap, 90);
    saveChapterTimestamps(folder / "H.mp4", {{65, "Later"}}, timeMap, 90);
    EXPECT_EQ(contentsOf(folder / "A chapters.txt"), "1:05 Later");
    EXPECT_EQ(contentsOf(folder / "A.txt"), "my notes");
    EXPECT_EQ(contentsOf(folder / "H.txt"), "1:05 Later");

    // A chapter file the user has since edited is theirs.
    writeText(folder / "H.txt", "1:05 Later\nmy own line");
    // The file no longer matches what was recorded, so it is kept and the chapters take the free
    // name.
    saveChapterTimestamps(folder / "H.mp4", {{5, "Intro"}}, timeMap, 90);
    EXPECT_EQ(contentsOf(folder / "H.txt"), "1:05 Later\nmy own line");
    EXPECT_EQ(contentsOf(folder / "H chapters.txt"), "0:05 Intro");
}

}  // namespace
}  // namespace kestrova
