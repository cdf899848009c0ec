/*
 * Drives GIFExporter end to end on a generated recording and checks the decoded GIF: its size,
 * frame count and per-frame delays, which source frame each output frame shows, the loop
 * extension, the progress values, and that no temporary files remain. The fixture writes a
 * 320×180, 90-frame movie into a fresh temporary folder. It builds GIF settings through
 * applyExportOptions, the same path a format choice takes. Each test changes the timeline, zoom or
 * trim before exporting, then reads the output back through decodedGif.
 */
#include "export/export_settings_factory.h"
#include "export/gif_export_error.h"
#include "export/gif_exporter.h"
#include "export_fixtures.h"
#include "support/decoded_gif.h"
#include "planning/export_time_map.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::GeneratedMovie;

using GifFrame = testing::DecodedGifFrame;

// Whether the GIF carries the loop extension.
bool hasLoopExtension(const fs::path& gif) {
    QFile file(QString::fromStdString(gif.string()));
    // A GIF that cannot be opened counts as having no loop. "NETSCAPE2.0" is the application
    // extension that GIF players read for looping, so a plain byte search is enough.
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("NETSCAPE2.0");
}

const uint8_t* rgbAt(const GifFrame& frame, int width, int x, int y) {
    // Decoded frames are packed at three bytes per pixel with no row padding, so pixel (x, y)
    // starts at byte (y × width + x) × 3.
    return frame.rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
}

// The source frame index a generated frame encodes, read at a point of a decoded frame.
int frameIndexAt(const GifFrame& frame, int width, int x, int y) {
    const uint8_t* p = rgbAt(frame, width, x, y);
    // Red carries the low part of the index and green the high part, each in steps of 8. For
    // example, red 80 and green 8 decode to 10 + 32 × 1 = 42. Rounding to the nearest step
    // tolerates small colour errors in the decoded pixels.
    return int(std::lround(p[0] / 8.0)) + 32 * int(std::lround(p[1] / 8.0));
}

class GIFExporterTest : public ::testing::Test {
protected:
    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    fs::path recording(bool movingBar) {
        GeneratedMovie movie;
        movie.width = 320;
        movie.height = 180;
        movie.frames = 90;  // 3 s at 30 fps
        movie.movingBar = movingBar;
        const fs::path file = folder() / "Take.mp4";
        testing::writeGeneratedMovie(file, movie);
        return file;
    }
    static ExportSettings gifSettings(double scale, double framesPerSecond) {
        ExportOptions options;
        options.format = ExportFormat::gif;
        options.gifQualityScale = scale;
        options.gifFPS = framesPerSecond;
        ExportSettings settings;
        applyExportOptions(settings, options);
        return settings;
    }
    bool exportFolderIsEmpty() const { return temporary_.exportLeftovers().empty(); }

    QTemporaryDir dir_;
    // Members are initialised in declaration order, and this one comes after dir_, so folder()
    // reads a QTemporaryDir that already exists. Swapping the two would build this path from an
    // unconstructed directory.
    testing::ScopedTemporaryFolder temporary_{folder() / "tmp"};
};

TEST_F(GIFExporterTest, WalksTheEditedTimelineAtTheGifFrameRate) {
    const fs::path source = recording(false);
    ExportSettings settings = gifSettings(0.5, 15);
    settings.timelineClips = {testing::keptClip(0, 1), testing::keptClip(1.5, 2.5, 2)};  // 1 s + 0.5 s
    const fs::path destination = folder() / "Clip.gif";
    std::vector<double> progress;
    GIFExporter exporter(source, destination, settings, GIFLoop::once);
    exporter.onProgress = [&progress](double value) { progress.push_back(value); };
    exporter.exportGif();

    EXPECT_EQ(exporter.outputSize(), QSizeF(160, 90)) << "half of each side";
    const std::vector<GifFrame> frames = testing::decodedGif(destination, 160, 90);
    // 1.5 s at 15 fps is 22.5 frames, and the half frame at the end still gets a frame of its own.
    ASSERT_EQ(frames.size(), 23u) << "ceil(1.5 s × 15)";
    const std::vector<ExportTimelineClip> timeMap = {{0, 1, 1}, {1.5, 2.5, 2}};
    int64_t total = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Frame i starts at i / 15 s rounded to centiseconds and lasts to the next start.
        const int64_t startAt = std::llround(double(i) * 100 / 15);
        // For example, frame 0 runs from 0 to round(6.67) = 7 cs. The last frame, 22, starts at
        // round(146.67) = 147 and ends at 150, a delay of 3. The delays therefore sum to exactly
        // 150 with no rounding drift.
        const int64_t next = i + 1 < frames.size() ? std::llround(double(i + 1) * 100 / 15) : 150;
        EXPECT_EQ(frames[i].delay, next - startAt) << "frame " << i;
        total += frames[i].delay;
        const double sourceTime = *sourceTimeForOutputTime(double(i) / 15, timeMap, 1.5);
        // A tolerance of about one source frame allows for a 15 fps output time falling between
        // two 30 fps source frames.
        EXPECT_NEAR(frameIndexAt(frames[i], 160, 80, 45), sourceTime * 30, 1.01) << "frame " << i;
    }
    EXPECT_EQ(total, 150) << "the GIF lasts as long as the edit";
    EXPECT_FALSE(hasLoopExtension(destination)) << "played once: no loop extension";
    ASSERT_GE(progress.size(), 3u);
    // The frames take 98 %; the GIF's completion and its move the rest.
    EXPECT_EQ(std::vector<double>(progress.begin(), progress.begin() + 3),
              (std::vector<double>{0, 0.98 * 5 / 23.0, 0.98 * 10 / 23.0}));
    // The last two reports are the GIF's completion at 0.99 and its final move at 1.0.
    EXPECT_DOUBLE_EQ(progress.end()[-2], 0.99);
    EXPECT_EQ(progress.back(), 1.0);
    // The scoped temporary folder must hold no intermediate files once the export succeeds.
    EXPECT_TRUE(exportFolderIsEmpty());
}

TEST_F(GIFExporterTest, AZoomedGifKeepsItsFullSizeAndZoomsTheSourcePixels) {
    const fs::path source = recording(true);
    ExportSettings settings = gifSettings(0.5, 10);
    settings.timelineClips = {testing::keptClip(1, 1.5)};  // well inside the zoom
    settings.zoomSegments = {testing::zoomSegment(0, 3, 2.0, 0.25, 0.25)};
    const fs::path destination = folder() / "Zoomed.gif";
    GIFExporter exporter(source, destination, settings, GIFLoop::infinite);
    exporter.exportGif();

    // With a zoom segment the export keeps the full source size even though the scale asks for
    // 0.5.
    EXPECT_EQ(exporter.outputSize(), QSizeF(320, 180)) << "the scale is ignored with a zoom";
    EXPECT_TRUE(hasLoopExtension(destination));
    const std::vector<GifFrame> frames = testing::decodedGif(destination, 320, 180);
    // The clip from 1 s to 1.5 s at 10 fps gives 5 frames, and the first shows source frame 30 (1
    // s × 30 fps).
    ASSERT_EQ(frames.size(), 5u);
    // Source frame 30's bar covers x 210 ... 222 on the right half: the
    // top-left quarter enlarged twice does not show it.
    const auto white = [&](int x) {
        const uint8_t* p = rgbAt(frames[0], 320, x, 60);
        return p[0] > 200 && p[1] > 200 && p[2] > 200;
    };
    // Sampling every fourth column along row 60 is dense enough to catch a bar 13 pixels wide.
    for (int x = 0; x < 320; x += 4) EXPECT_FALSE(white(x)) << x;
    EXPECT_EQ(frameIndexAt(frames[0], 320, 200, 60), 30);
}

TEST_F(GIFExporterTest, ATrimmedAwayRecordingFailsWithoutCreatingAFile) {
    const fs::path source = recording(false);
    ExportSettings settings = gifSettings(1, 15);
    // The recording lasts 3 s, so a 5 s head trim leaves nothing to render.
    settings.headTrim = 5;  // past the end
    const fs::path destination = folder() / "Nothing.gif";
    try {
        GIFExporter(source, destination, settings, GIFLoop::infinite).exportGif();
        ADD_FAILURE() << "an empty edit was exported";
    } catch (const GIFExportException& error) {
        EXPECT_EQ(error.error(), GIFExportError::noFramesRendered);
        EXPECT_STREQ(error.what(), "No frames were rendered for GIF");
    }
    // After the failure, neither the destination nor any temporary file may remain.
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(exportFolderIsEmpty());
}

}  // namespace
}  // namespace kestrova
