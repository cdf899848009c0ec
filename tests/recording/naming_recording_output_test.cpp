/*
 * Tests recording_names: building a base name from a source name and a time stamp, the movie and
 * companion names derived from it, cutting long titles to a UTF-8 byte limit without splitting a
 * character, and choosing the next free number when any file of a base name already exists.
 */
#include "recording/recording_output_naming.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

namespace names = recording_names;
const QString kStamp = QStringLiteral("2025-02-03 14-05-09");

TEST(NamingRecordingOutput, CleansTheSourceName) {
    struct Case {
        QString source;
        QString base;
    };
    // The cases cover these rules: slashes and colons become '-', runs of spaces are collapsed and
    // trimmed, tab, newline and CR become '-', other control characters are dropped, and an empty
    // source leaves the stamp alone.
    const std::vector<Case> cases{
        {"Studio Display", "Studio Display 2025-02-03 14-05-09"},
        {"a/b: c", "a-b- c 2025-02-03 14-05-09"},
        {"  many    spaces  ", "many spaces 2025-02-03 14-05-09"},
        {"tab\there\nline\rend", "tab-here-line-end 2025-02-03 14-05-09"},
        {QStringLiteral("bell\x07 and\x1b escape\x7f"), "bell and escape 2025-02-03 14-05-09"},
        {"", "2025-02-03 14-05-09"},
    };
    for (const Case& c : cases) EXPECT_EQ(names::baseName(c.source, kStamp), c.base) << c.source.toStdString();
}

TEST(NamingRecordingOutput, DerivedFilesOfAMovie) {
    const std::filesystem::path folder = "/records";
    const QString base = "clip.mp4 " + kStamp;
    EXPECT_EQ(names::mainMovie(folder, base), folder / ("clip.mp4 " + kStamp.toStdString() + ".mp4"));
    // The camera name puts "_camera" before every ".mp4" in the base, including the one inside the
    // title.
    EXPECT_EQ(names::cameraMovie(names::mainMovie(folder, base)),
              folder / ("clip_camera.mp4 " + kStamp.toStdString() + "_camera.mp4"));
    EXPECT_EQ(names::macScreenMovie(folder, base).filename().string(), base.toStdString() + "_mac.mp4");
    EXPECT_EQ(names::iosDeviceMovie(folder, base).filename().string(), base.toStdString() + "_ios.mp4");
}

TEST(NamingRecordingOutput, LongTitlesAreCutAtACharacterSoEveryDerivedNameFits) {
    const std::vector<QString> titles{
        QString(400, QChar('x')),
        QString(300, QChar(0x00e9)),                          // two bytes each in UTF-8
        QString::fromUtf8("😀").repeated(120),                 // four bytes, a surrogate pair each
        QString(200, QChar('a')) + ".mp4.mp4.mp4.mp4.mp4.mp4",  // each ".mp4" grows in the camera name
    };
    for (const QString& title : titles) {
        const QString base = names::baseName(title, kStamp);
        EXPECT_TRUE(base.endsWith(kStamp));
        EXPECT_GT(base.size(), kStamp.size() + 10) << "only as much as needed is cut";
        // " 99999" stands for the longest number suffix that uniqueBaseName is tested with here,
        // so the cut must leave room for it.
        const QString unique = base + " 99999";
        for (const QString& name : names::derivedFileNames(unique)) {
            const QByteArray bytes = QFile::encodeName(name);
            EXPECT_LE(bytes.size(), names::maximumFileNameBytes) << name.toStdString();
            // A round trip through UTF-8 that changes the name would mean a multi-byte character
            // or surrogate pair was split.
            EXPECT_EQ(QString::fromUtf8(bytes), name) << "no character is split";
        }
    }
}

TEST(NamingRecordingOutput, ATakenNameGetsTheNextFreeNumberForAllItsFiles) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const QString base = "Display " + kStamp;
    auto touch = [&](const std::string& name) { std::ofstream(folder / name) << "x"; };

    // A free name is returned unchanged; numbering starts at 2.
    EXPECT_EQ(names::uniqueBaseName(folder, base), base);
    touch(base.toStdString() + ".mp4");
    EXPECT_EQ(names::uniqueBaseName(folder, base), base + " 2");
    // Any derived file of a numbered base name, not only the main movie, makes that number taken.
    touch(base.toStdString() + " 2_mouse.json");  // a companion file alone takes the name too
    EXPECT_EQ(names::uniqueBaseName(folder, base), base + " 3");
    touch(base.toStdString() + " 3_camera.mp4");
    EXPECT_EQ(names::uniqueBaseName(folder, base), base + " 4");
}

}  // namespace
}  // namespace kestrova
