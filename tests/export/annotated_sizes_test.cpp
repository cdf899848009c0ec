// Recordings of sizes that are not whole blocks of 16 or 32 pixels, exported
// with a text, an arrow and a privacy mask through every way an export draws
// its frames: every frame is written, the mask hides what it covers and the
// text and the arrow show where they are drawn. The pictures swscale writes
// at these widths once ran past their memory and corrupted the heap.

#include "editor/model/editor_view_model.h"
#include "export/editor_export_task.h"
#include "export/encoder_ready_frame_renderer.h"
#include "export/export_frame_motion.h"
#include "export/export_frame_plan.h"
#include "export/export_frame_renderers.h"
#include "export/export_output_size.h"
#include "export/export_settings_factory.h"
#include "export/export_source.h"
#include "export/gif_exporter.h"
#include "export/render_pipeline_choice.h"
#include "export/video_exporter.h"
#include "export_fixtures.h"
#include "platform/media/frame_image.h"
#include "platform/media/frame_picture.h"
#include "platform/media/video_frame_pool.h"
#include "rendering/exact/export_frame_geometry.h"
#include "support/decoded_gif.h"
#include "support/test_environment.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

struct RecordingSize {
    int width;
    int height;
    int frames;  // the movie's, at 30 a second; from the middle on (from the second) zoomed
};

std::string sizeName(const ::testing::TestParamInfo<RecordingSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Where the annotations lie, as fractions: the text's and the mask's centres
// and the arrow's ends, all apart from one another.
const QPointF kTextAt(0.3, 0.2);
const QPointF kArrowFrom(0.15, 0.8);
const QPointF kArrowTo(0.45, 0.8);
const QPointF kMaskAt(0.7, 0.6);
// The mask covers this share of each side of the recording; the
// high-contrast patch it hides, half of that, lies in its middle.
constexpr double kMaskShare = 0.3;
// A mask's lengths are points of the recording drawn this wide.
constexpr double kMaskReferenceWidth = 1440;
// Pictures smaller than this show the annotations too small to measure.
constexpr int kMeasuredWidth = 300;
// The editor's preview was this wide: the annotations' sizes are its points.
constexpr double kPreviewWidth = 1440;

enum class Placement { ownSize, canvas };

const char* placementName(Placement placement) { return placement == Placement::ownSize ? "own size" : "canvas"; }

// The patch's pixels in the recording.
QRect patchOf(QSize source) {
    const double share = kMaskShare / 2;
    return QRect(QPoint(int(std::ceil((kMaskAt.x() - share / 2) * source.width())),
                        int(std::ceil((kMaskAt.y() - share / 2) * source.height()))),
                 QPoint(int((kMaskAt.x() + share / 2) * source.width()) - 1,
                        int((kMaskAt.y() + share / 2) * source.height()) - 1));
}

Annotation shown(Annotation annotation) {
    // Begun a second before the recording: every entrance has ended.
    annotation.startTime = -1;
    annotation.endTime = 10;
    return annotation;
}

// The frames of a movie of `frames` before its zoom.
int unzoomedFrames(int frames) { return std::max(frames / 2, 1); }

// The text, the arrow and the mask as the editor makes them, placed apart,
// large enough to be seen on the smaller pictures; the zoom from the middle
// of the movie on.
ExportSettings annotatedSettings(QSize source, int frames, Placement placement) {
    const EditorViewModel editor;
    Annotation text = shown(editor.makeAnnotation(AnnotationType::text));
    text.placement = AnnotationPlacement::free;
    text.position = kTextAt;
    text.fontSize = 64;
    Annotation arrow = shown(editor.makeAnnotation(AnnotationType::arrow));
    arrow.arrowStart = kArrowFrom;
    arrow.arrowEnd = kArrowTo;
    arrow.arrowWidth = 12;
    Annotation mask = shown(editor.makeAnnotation(AnnotationType::privacyMask));
    mask.placement = AnnotationPlacement::free;
    mask.position = kMaskAt;
    const double maskWidth = kMaskShare * kMaskReferenceWidth;
    mask.overlaySize = QSizeF(maskWidth, maskWidth * source.height() / source.width());

    ExportSettings settings;
    settings.annotations = {text, arrow, mask};
    settings.zoomSegments = {testing::zoomSegment((unzoomedFrames(frames) - 0.5) / 30, 10, 2, 0.4, 0.4)};
    settings.includeAudio = false;
    settings.frameRate = 30;
    settings.sourcePreviewWidth = kPreviewWidth;
    settings.sourcePreviewHeight = kPreviewWidth * source.height() / source.width();
    if (placement == Placement::ownSize) {
        settings.preserveSourceResolution = true;
    } else {
        settings.background = ExportBackground::solidColor(Qt::white);
        settings.padding = 0.1;
    }
    return settings;
}

bool isYellow(QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) > 150 && qBlue(pixel) < 110; }
bool isWhite(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200; }
bool isDark(QRgb pixel) { return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }

// How many pixels of `area` (cut to the picture) `test` accepts, and how many it holds.
template <typename Test>
std::pair<int, int> countIn(const QImage& picture, QRect area, Test test) {
    area &= picture.rect();
    int accepted = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) accepted += test(picture.pixel(x, y)) ? 1 : 0;
    return {accepted, area.width() * std::max(area.height(), 0)};
}

QRect around(QPointF centre, double reach) {
    const int r = int(std::ceil(reach));
    return QRect(int(centre.x()) - r, int(centre.y()) - r, 2 * r + 1, 2 * r + 1);
}

// Checks one unzoomed frame of the export of `settings`: the patch under
// the mask is dark throughout; the text's highlight and the arrow's line are
// yellow where they are drawn.
void expectAnnotationsDrawn(const QImage& frame, QSize source, const ExportSettings& settings,
                            const std::string& context) {
    if (frame.width() < kMeasuredWidth) return;
    const QSizeF output(frame.size());
    const QRectF content = videoLayout(settings, QSizeF(source), output).contentRect;
    const double sx = content.width() / source.width();
    const double sy = content.height() / source.height();
    const QRect patch = patchOf(source);
    const QRect shownPatch(QPoint(int(std::ceil(content.x() + patch.left() * sx)) + 1,
                                  int(std::ceil(content.y() + patch.top() * sy)) + 1),
                           QPoint(int(content.x() + (patch.right() + 1) * sx) - 2,
                                  int(content.y() + (patch.bottom() + 1) * sy) - 2));
    const auto [dark, patchPixels] = countIn(frame, shownPatch, isDark);
    EXPECT_GT(patchPixels, 100) << context;
    EXPECT_EQ(dark, patchPixels) << context << ": the mask hides the patch";

    const double scale = previewToOutputScale(settings, QSizeF(source), output);
    const auto toOutput = [&](QPointF point) { return previewPointToOutput(settings, QSizeF(source), output, point); };
    EXPECT_GT(countIn(frame, around(toOutput(kTextAt), 24 * scale), isYellow).first, 20) << context << ": the text";
    const QPointF arrowMiddle = (toOutput(kArrowFrom) + toOutput(kArrowTo)) / 2;
    EXPECT_GT(countIn(frame, around(arrowMiddle, 2), isYellow).first, 3) << context << ": the arrow";
}

class AnnotatedExportSizes : public ::testing::TestWithParam<RecordingSize> {
protected:
    void SetUp() override {
        const RecordingSize size = GetParam();
        source_ = QSize(size.width, size.height);
        testing::GeneratedMovie movie;
        movie.width = size.width;
        movie.height = size.height;
        movie.frames = size.frames;
        if (size.width >= kMeasuredWidth) movie.checkerboard = patchOf(source_);
        recording_ = folder() / "Take.mp4";
        testing::writeGeneratedMovie(recording_, movie);
    }

    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    int frames() const { return GetParam().frames; }
    // The frames of an export's timeline: every 30th of a second of it.
    int exportedFrames(const ExportSettings& settings) const {
        const double duration = readExportSource(recording_, settings).timeMap.outputDuration;
        return int(std::ceil(duration * settings.frameRate - 1e-3));
    }

    // A movie export of `settings` with the pipeline it chooses; its frames.
    std::vector<QImage> exportedMovie(const ExportSettings& settings, RenderPipeline expected, const char* name) {
        const fs::path destination = folder() / (std::string(name) + ".mp4");
        VideoExporter exporter(recording_, destination, settings);
        exporter.exportMovie();
        EXPECT_EQ(exporter.renderPipeline(), expected) << name;
        std::vector<QImage> pictures;
        for (const platform::VideoFrame& frame : testing::decodedFrames(destination))
            pictures.push_back(platform::imageOfFrame(frame).copy());
        return pictures;
    }

    // The frames `pipeline`'s renderer draws of `settings`, converted for the
    // encoder as the export's workers convert them, and read back.
    std::vector<QImage> encoderFrames(const ExportSettings& settings, RenderPipeline pipeline) {
        const auto shared = std::make_shared<const ExportSettings>(settings);
        const QSizeF outputSize = exportOutputSize(QSizeF(source_), maximumZoomLevel(settings), settings);
        const auto pool = std::make_shared<platform::VideoFramePool>(
            int(outputSize.width()), int(outputSize.height()), platform::PixelFormat::yuv420p, 2);
        EncoderReadyFrameRenderer renderer(frameRendererFactory(pipeline, shared, outputSize)(), pool);
        ExportFrameMotion motion(shared);
        platform::VideoFrameReader reader(recording_);
        platform::FramePictureConverter pictures;
        std::vector<QImage> drawn;
        while (const std::optional<platform::VideoFrame> source = reader.next()) {
            ExportFramePlan plan;
            plan.index = int64_t(drawn.size());
            plan.outputTime = plan.sourceTime = source->time();
            plan.source = *source;
            const ExportFrameMotion::Step step = motion.advance(plan.sourceTime);
            plan.pointer = step.pointer;
            plan.zoom = step.zoom;
            const std::optional<platform::VideoFrame> frame = renderer.render(plan);
            if (!frame) break;
            drawn.push_back(pictures.picture(*frame, QRect(0, 0, frame->width(), frame->height())).image.copy());
        }
        return drawn;
    }

    // A GIF export of `settings` (made for a GIF); its frames.
    std::vector<QImage> exportedGif(const ExportSettings& settings, const char* name) {
        const fs::path destination = folder() / (std::string(name) + ".gif");
        GIFExporter exporter(recording_, destination, settings, GIFLoop::infinite);
        exporter.exportGif();
        const QSize size = exporter.outputSize().toSize();
        std::vector<QImage> pictures;
        for (const testing::DecodedGifFrame& frame : testing::decodedGif(destination, size.width(), size.height())) {
            const QImage rgb(frame.rgb.data(), size.width(), size.height(), 3 * size.width(), QImage::Format_RGB888);
            pictures.push_back(rgb.convertToFormat(QImage::Format_RGB32));
        }
        return pictures;
    }

    // `pictures` are the `count` frames of an export of `settings`.
    void expectEveryFrameAnnotated(const std::vector<QImage>& pictures, int count, const ExportSettings& settings,
                                   const std::string& context) {
        const QSizeF outputSize = exportOutputSize(QSizeF(source_), maximumZoomLevel(settings), settings);
        ASSERT_EQ(pictures.size(), size_t(count)) << context;
        for (const QImage& picture : pictures) EXPECT_EQ(picture.size(), outputSize.toSize()) << context;
        for (int k = 0; k < unzoomedFrames(frames()); ++k)
            expectAnnotationsDrawn(pictures[size_t(k)], source_, settings, context + ", frame " + std::to_string(k));
    }

    QSize source_;
    fs::path recording_;
    QTemporaryDir dir_;
    testing::ScopedTemporaryFolder temporary_{folder() / "tmp"};
};

TEST_P(AnnotatedExportSizes, TheExactPipelineWritesEveryFrameWithItsAnnotations) {
    for (const Placement placement : {Placement::ownSize, Placement::canvas}) {
        const ExportSettings settings = annotatedSettings(source_, frames(), placement);
        expectEveryFrameAnnotated(exportedMovie(settings, RenderPipeline::morvelExact, placementName(placement)),
                                  exportedFrames(settings), settings, std::string("exact, ") + placementName(placement));
    }
}

TEST_P(AnnotatedExportSizes, TheCompositorDrawsEveryFrameWithItsAnnotations) {
    for (const Placement placement : {Placement::ownSize, Placement::canvas}) {
        const ExportSettings settings = annotatedSettings(source_, frames(), placement);
        expectEveryFrameAnnotated(encoderFrames(settings, RenderPipeline::compositorFast), frames(), settings,
                                  std::string("compositor, ") + placementName(placement));
    }
}

// The source pixels are kept only in the recording's own size and without
// annotations: they get the pointer drawn on them, zoomed or not.
TEST_P(AnnotatedExportSizes, TheSourcePixelPipelinesWriteEveryFrameWithThePointer) {
    const QPointF pointer(0.3 * source_.width(), 0.5 * source_.height());
    for (const bool zoomed : {false, true}) {
        ExportSettings settings = annotatedSettings(source_, frames(), Placement::ownSize);
        settings.annotations.clear();
        if (!zoomed) settings.zoomSegments.clear();
        settings.mouseTrackData = testing::stillPointer(source_.width(), source_.height(), pointer, 1);
        // The pointer at its own size: the preview showed the recording 1:1.
        settings.sourcePreviewWidth = source_.width();
        settings.sourcePreviewHeight = source_.height();
        const char* name = zoomed ? "source pixels zoomed" : "source pixels";
        const std::vector<QImage> pictures = exportedMovie(
            settings, zoomed ? RenderPipeline::sourcePixelZoomOverlay : RenderPipeline::sourcePixelOverlay, name);
        ASSERT_EQ(pictures.size(), size_t(exportedFrames(settings))) << name;
        for (const QImage& picture : pictures) EXPECT_EQ(picture.size(), source_) << name;
        if (source_.width() < kMeasuredWidth) continue;
        for (int k = 0; k < unzoomedFrames(frames()); ++k) {
            EXPECT_GT(countIn(pictures[size_t(k)], around(pointer + QPointF(6, 12), 10), isWhite).first, 10)
                << name << ", frame " << k << ": the pointer";
        }
    }
}

TEST_P(AnnotatedExportSizes, AGifGetsEveryFrameWithItsAnnotations) {
    ExportOptions options;
    options.format = ExportFormat::gif;
    options.gifQualityScale = 1;
    options.gifFPS = 30;
    for (const Placement placement : {Placement::ownSize, Placement::canvas}) {
        ExportSettings settings = annotatedSettings(source_, frames(), placement);
        applyExportOptions(settings, options);
        expectEveryFrameAnnotated(exportedGif(settings, placementName(placement)), exportedFrames(settings), settings,
                                  std::string("GIF, ") + placementName(placement));
    }
}

// As the editor exports a window recording of 700 x 440 given a text and a
// privacy mask: with the export dialog's defaults, on its export queue.
TEST(EditorExportOfAWindowRecording, AnAnnotatedRecordingExportsWithTheDefaults) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    testing::ScopedTemporaryFolder temporary(folder / "tmp");
    testing::GeneratedMovie movie;
    movie.width = 700;
    movie.height = 440;
    movie.frames = 15;
    const fs::path source = folder / "Window.mp4";
    testing::writeGeneratedMovie(source, movie);
    EditorViewModel model;
    model.setDuration(0.5);
    model.addAnnotation(AnnotationType::text);
    model.addAnnotation(AnnotationType::privacyMask);

    EditorExportTask task;
    QSignalSpy succeeded(&task, &EditorExportTask::succeeded);
    QSignalSpy failed(&task, &EditorExportTask::failed);
    const fs::path destination = folder / "Window Export.mp4";
    task.start(source, destination, ExportOptions{}, model, QSizeF(900, 600));
    ASSERT_TRUE(testing::waitUntil([&] { return !succeeded.isEmpty() || !failed.isEmpty(); },
                                   std::chrono::seconds(120)));
    ASSERT_TRUE(failed.isEmpty()) << failed.first().first().toString().toStdString();
    const std::vector<platform::VideoFrame> frames = testing::decodedFrames(destination);
    ASSERT_GE(frames.size(), 15u);
    EXPECT_EQ(frames.front().width(), 700);
    EXPECT_EQ(frames.front().height(), 440);
}

INSTANTIATE_TEST_SUITE_P(NotWholeBlocks, AnnotatedExportSizes,
                         ::testing::Values(RecordingSize{700, 440, 4}, RecordingSize{810, 610, 4},
                                           RecordingSize{1000, 700, 4}, RecordingSize{642, 362, 4},
                                           RecordingSize{334, 222, 4}, RecordingSize{2, 2, 4},
                                           RecordingSize{1918, 982, 2}, RecordingSize{3838, 2158, 1}),
                         sizeName);

}  // namespace
}  // namespace kestrova
