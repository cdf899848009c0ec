// Keystroke badges in a real export: the keys read as a Linux keyboard
// labels them, the modifiers in one order whatever order they were stored
// in, and the plus between two keys stands as far from each.

#include "export/video_exporter.h"
#include "export_fixtures.h"
#include "platform/vision/text_recognizer.h"
#include "support/test_environment.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 960;
constexpr int kHeight = 540;

Annotation badge(std::vector<QString> keys, double y) {
    Annotation a;
    a.id = QUuid::createUuid();
    a.type = AnnotationType::keystroke;
    a.keystrokeMode = KeystrokeMode::custom;
    a.keys = std::move(keys);
    a.keyStyle = 2;  // white keys on a dark badge
    a.keySize = 72;
    a.position = QPointF(0.5, y);
    a.startTime = 0;
    a.endTime = 10;
    return a;
}

int luminance(uint32_t pixel) {
    return (int((pixel >> 16) & 0xFF) * 3 + int((pixel >> 8) & 0xFF) * 6 + int(pixel & 0xFF)) / 10;
}

// The runs of light pixels (the keys' and the plus's ink) along row `y`
// inside the dark badge that holds `x`, as [first, last] columns.
std::vector<std::pair<int, int>> inkRuns(const platform::VideoFrame& frame, int x, int y) {
    int left = x;
    int right = x;
    const auto onBadge = [&](int column) {
        for (int step = 0; step < 40; ++step) {  // across the ink, up to the badge's edge
            const int c = column + step;
            if (c >= frame.width()) return false;
            if (luminance(testing::pixelAt(frame, c, y - 30)) < 80) return true;
        }
        return false;
    };
    while (left > 0 && onBadge(left - 1)) --left;
    while (right + 1 < frame.width() && luminance(testing::pixelAt(frame, right + 1, y - 30)) < 80) ++right;
    std::vector<std::pair<int, int>> runs;
    for (int c = left; c <= right; ++c) {
        bool ink = false;
        for (int dy = -2; dy <= 2; ++dy) ink = ink || luminance(testing::pixelAt(frame, c, y + dy)) > 150;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == c - 1) {
            runs.back().second = c;
        } else {
            runs.emplace_back(c, c);
        }
    }
    return runs;
}

TEST(KeystrokeBadgeExport, KeysReadInTheOneOrderWithTheirPlusesSpacedAlike) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    testing::ScopedTemporaryFolder temporary(folder / "tmp");
    testing::GeneratedMovie movie;
    movie.width = kWidth;
    movie.height = kHeight;
    movie.frames = 15;
    const fs::path recording = folder / "Take.mp4";
    testing::writeGeneratedMovie(recording, movie);

    ExportSettings settings;
    // As the key recorder stores them, and as a track stores "I" typed twice.
    settings.annotations = {badge({"⌘", "⇧", "P"}, 0.3), badge({"I", "I"}, 0.7)};
    settings.includeAudio = false;
    settings.frameRate = 30;
    settings.preserveSourceResolution = true;
    settings.sourcePreviewWidth = kWidth;
    settings.sourcePreviewHeight = kHeight;
    const fs::path exported = folder / "Badges.mp4";
    VideoExporter(recording, exported, settings).exportMovie();
    const std::vector<platform::VideoFrame> frames = testing::decodedFrames(exported);
    ASSERT_EQ(frames.size(), 15u);
    const platform::VideoFrame& frame = frames[10];  // the badges have come in
    QImage(frame.data(), frame.width(), frame.height(), frame.stride(), QImage::Format_RGB32)
        .save(QString::fromStdString((testing::testOutputDirectory() / "keystroke_badges_exported.png").string()));

    platform::TextRecognizer recognizer;
    const std::vector<QString> lines = recognizer.recognizeLines(frame);
    QStringList read;
    for (const QString& line : lines) read << QString(line).remove(QChar(u' '));
    EXPECT_TRUE(read.contains(QStringLiteral("Shift+Super+P"))) << read.join(" | ").toStdString();

    // I + I: the plus stands as far from the key before it as from the one after.
    const std::vector<std::pair<int, int>> runs = inkRuns(frame, kWidth / 2, int(0.7 * kHeight));
    ASSERT_EQ(runs.size(), 3u);
    const int before = runs[1].first - runs[0].second;
    const int after = runs[2].first - runs[1].second;
    EXPECT_GT(before, 8);
    EXPECT_NEAR(before, after, 2);
}

}  // namespace
}  // namespace kestrova
