// A privacy mask in real exports: what it covers in the recording stays
// hidden in every exported frame, through a zoom, a crop and another canvas
// shape, in movies and GIFs.

#include "editor/model/editor_view_model.h"
#include "export/export_settings_factory.h"
#include "export/gif_exporter.h"
#include "export/video_exporter.h"
#include "export_fixtures.h"
#include "support/decoded_gif.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::GeneratedMovie;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// The high-contrast patch, at the middle of the recording: a new mask
// (280 × 96 points of the recording shown 1440 wide, so about 62 × 21
// pixels here) covers it with room to spare around its rounded corners.
const QRect kPatch(146, 85, 28, 10);

// One frame as rows of 0xRRGGBB.
using Picture = std::vector<std::vector<uint32_t>>;

Picture pictureOf(const platform::VideoFrame& frame) {
    auto picture = Picture(size_t(frame.height()), std::vector<uint32_t>(size_t(frame.width())));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) picture[size_t(y)][size_t(x)] = testing::pixelAt(frame, x, y) & 0xFFFFFF;
    return picture;
}

Picture pictureOf(const testing::DecodedGifFrame& frame, int width, int height) {
    auto picture = Picture(size_t(height), std::vector<uint32_t>(size_t(width)));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = frame.rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
            picture[size_t(y)][size_t(x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
    return picture;
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const Picture& a, const Picture& b) {
    int largest = 0;
    for (size_t y = 0; y < a.size(); ++y) {
        for (size_t x = 0; x < a[y].size(); ++x) {
            for (const int shift : {0, 8, 16}) {
                largest = std::max(largest, std::abs(int((a[y][x] >> shift) & 0xFF) - int((b[y][x] >> shift) & 0xFF)));
            }
        }
    }
    return largest;
}

// How many pixels of the middle row are nearly black: the mask's width there.
int darkRun(const Picture& picture) {
    const std::vector<uint32_t>& row = picture[picture.size() / 2];
    return int(std::count_if(row.begin(), row.end(), [](uint32_t p) {
        return ((p >> 16) & 0xFF) < 40 && ((p >> 8) & 0xFF) < 40 && (p & 0xFF) < 40;
    }));
}

class PrivacyMaskExportTest : public ::testing::Test {
protected:
    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    // A second and a half of recording with the patch, its squares one way
    // or the other.
    fs::path recording(bool inverted) {
        GeneratedMovie movie;
        movie.width = kWidth;
        movie.height = kHeight;
        movie.frames = 45;
        movie.checkerboard = kPatch;
        movie.invertedCheckerboard = inverted;
        const fs::path file = folder() / (inverted ? "Inverted.mp4" : "Take.mp4");
        testing::writeGeneratedMovie(file, movie);
        return file;
    }
    // A new mask, as the editor adds it, over the whole recording, and a
    // zoom to 2 off the middle from 0.3 s to 1.2 s.
    static ExportSettings maskedAndZoomed() {
        ExportSettings settings;
        Annotation mask = EditorViewModel().makeAnnotation(AnnotationType::privacyMask);
        mask.startTime = 0;
        mask.endTime = 10;
        settings.annotations = {mask};
        settings.zoomSegments = {testing::zoomSegment(0.3, 1.2, 2, 0.58, 0.5)};
        settings.includeAudio = false;
        settings.frameRate = 30;
        settings.sourcePreviewWidth = 960;
        settings.sourcePreviewHeight = 540;
        return settings;
    }

    QTemporaryDir dir_;
    testing::ScopedTemporaryFolder temporary_{folder() / "tmp"};
};

TEST_F(PrivacyMaskExportTest, ANewMaskIsOpaqueAndAnchoredToTheRecording) {
    const Annotation mask = EditorViewModel().makeAnnotation(AnnotationType::privacyMask);
    EXPECT_EQ(mask.privacyMaskOpacity, 1);
    EXPECT_TRUE(mask.anchoredToRecording);
    const Annotation preset = EditorViewModel().makePresetAnnotation(AnnotationPreset::privacyMask);
    EXPECT_EQ(preset.privacyMaskOpacity, 1);
    EXPECT_TRUE(preset.anchoredToRecording);
}

// Two recordings that differ only under the mask export to the same frames:
// nothing of the patch shows, under the mask or beside it, at rest or zoomed.
TEST_F(PrivacyMaskExportTest, WhatTheMaskCoversShowsInNoFrameOfAMovie) {
    const fs::path take = recording(false);
    const fs::path inverted = recording(true);
    struct Case {
        const char* name;
        std::function<void(ExportSettings&)> look;
    };
    const Case cases[] = {
        {"the recording's own size", [](ExportSettings& s) { s.preserveSourceResolution = true; }},
        {"padded on a square canvas, cropped",
         [](ExportSettings& s) {
             s.background = ExportBackground::solidColor(Qt::white);
             s.padding = 0.2;
             s.canvasAspectRatio = 1;
             s.targetResolution = QSize(360, 360);
             s.canvasCropEnabled = true;
             s.canvasCropRegion = {0.2, 0.1, 0.7, 0.8};
         }},
    };
    for (const Case& c : cases) {
        ExportSettings settings = maskedAndZoomed();
        c.look(settings);
        std::vector<Picture> exported[2];
        for (const int i : {0, 1}) {
            const fs::path destination = folder() / (std::string(c.name) + std::to_string(i) + ".mp4");
            VideoExporter(i == 0 ? take : inverted, destination, settings).exportMovie();
            for (const platform::VideoFrame& frame : testing::decodedFrames(destination))
                exported[i].push_back(pictureOf(frame));
        }
        ASSERT_EQ(exported[0].size(), 45u) << c.name;
        ASSERT_EQ(exported[1].size(), exported[0].size()) << c.name;
        for (size_t k = 0; k < exported[0].size(); ++k)
            EXPECT_LT(largestDifference(exported[0][k], exported[1][k]), 10) << c.name << ": frame " << k;
        // The mask is there, and the zoom enlarged it with the video.
        const int atRest = darkRun(exported[0][3]);
        const int zoomed = darkRun(exported[0][25]);
        EXPECT_GT(atRest, 10) << c.name;
        EXPECT_GT(zoomed, 1.6 * atRest) << c.name;
    }
}

TEST_F(PrivacyMaskExportTest, WhatTheMaskCoversShowsInNoFrameOfAGif) {
    ExportSettings settings = maskedAndZoomed();
    ExportOptions options;
    options.format = ExportFormat::gif;
    options.gifQualityScale = 1;
    options.gifFPS = 10;
    applyExportOptions(settings, options);
    std::vector<Picture> exported[2];
    for (const int i : {0, 1}) {
        const fs::path destination = folder() / ("Clip" + std::to_string(i) + ".gif");
        GIFExporter exporter(recording(i == 1), destination, settings, GIFLoop::infinite);
        exporter.exportGif();
        const QSize size = exporter.outputSize().toSize();
        for (const testing::DecodedGifFrame& frame : testing::decodedGif(destination, size.width(), size.height()))
            exported[i].push_back(pictureOf(frame, size.width(), size.height()));
    }
    ASSERT_EQ(exported[0].size(), 15u);
    ASSERT_EQ(exported[1].size(), exported[0].size());
    for (size_t k = 0; k < exported[0].size(); ++k)
        EXPECT_LT(largestDifference(exported[0][k], exported[1][k]), 10) << "frame " << k;
    EXPECT_GT(darkRun(exported[0][8]), 1.6 * darkRun(exported[0][1])) << "the zoom enlarges the mask";
}

}  // namespace
}  // namespace kestrova
