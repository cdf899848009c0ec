/*
 * Runs whole exports of small generated movies through VideoExporter, then inspects the written
 * files with ffprobe and by decoding their frames. The fixture keeps each recording in a private
 * temporary folder and points the exporter's temporary folder and XDG home there, so the test can
 * list leftovers after an export. Tests cover these areas: cuts and speeds following the time map,
 * codecs, containers and colour tags, packet-for-packet passthrough, frames matching the chosen
 * pipeline's own renderer, and annotation pictures read only from inside the project package.
 */
#include "export/video_exporter.h"

#include "export/export_frame_motion.h"
#include "export/export_frame_renderers.h"
#include "export/render_pipeline_choice.h"
#include "export_fixtures.h"
#include "support/ffprobe.h"
#include "support/test_environment.h"
#include "planning/export_time_map.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::GeneratedMovie;

// Exports into a private folder, with the temporary folder (and so the
// export's own "KestrovaExports") inside it.
class VideoExporterTest : public ::testing::Test {
protected:
    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    // Each call with the same name overwrites the earlier recording.
    fs::path recording(const GeneratedMovie& movie, const std::string& name = "Take.mp4") {
        const fs::path file = folder() / name;
        testing::writeGeneratedMovie(file, movie);
        return file;
    }
    // After a finished export this is expected to be empty.
    std::vector<fs::path> leftovers() const { return temporary_.exportLeftovers(); }

    QTemporaryDir dir_;
    // It is declared after dir_, so it is built inside the folder dir_ already made. It is
    // destroyed before dir_ removes that folder.
    testing::ScopedTemporaryFolder temporary_{folder() / "tmp"};
    testing::ScopedXdgHome home_;  // keeps the record of written chapter files
};

// 3 s of 320 × 180 at 30 fps, frame i a solid colour that tells i, with sound.
GeneratedMovie threeSeconds() {
    GeneratedMovie movie;
    movie.width = 320;
    movie.height = 180;
    movie.frameRate = 30;
    movie.frames = 90;
    // At 30 fps, a key frame every 30 frames puts key frames at 0, 1 and 2 s, which the
    // passthrough test relies on.
    movie.keyFrameInterval = 30;
    movie.toneFrom = 0;
    return movie;
}

TEST_F(VideoExporterTest, CutsSpeedsAndZoomFollowTheTimeMap) {
    const fs::path source = recording(threeSeconds());
    ExportSettings settings;
    settings.preserveSourceResolution = true;
    settings.frameRate = 30;
    // keptClip(1.5, 2.5, 2) plays one source second at double speed. The first clip therefore
    // gives 30 output frames and the second gives 15.
    settings.timelineClips = {testing::keptClip(0, 1), testing::keptClip(1.5, 2.5, 2)};
    settings.zoomSegments = {testing::zoomSegment(0.2, 0.6, 1.5)};
    settings.mouseTrackData = testing::stillPointer(320, 180, QPointF(40, 40), 3);
    // With zoom, a hidden cursor and a ring effect, the exporter is expected to choose
    // sourcePixelZoomOverlay, as asserted below.
    settings.cursorStyle = CursorStyle::hidden;
    settings.clickEffect = ClickEffect::ring;
    const fs::path destination = folder() / "Out.mp4";
    VideoExporter exporter(source, destination, settings);
    std::vector<double> progress;
    // Every value is kept so the test can check that progress never falls back and ends at most at
    // 1.
    exporter.onProgress = [&](double value) { progress.push_back(value); };
    exporter.exportMovie();
    EXPECT_EQ(exporter.renderPipeline(), RenderPipeline::sourcePixelZoomOverlay);

    const nlohmann::json probe = testing::ffprobe(destination, {"-show_streams", "-show_format"});
    const nlohmann::json video = testing::probedStream(probe, "video");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["profile"], "High");
    EXPECT_EQ(video["width"], 320);
    EXPECT_EQ(video["height"], 180);
    EXPECT_EQ(video["nb_frames"], "45");  // 1 s at speed 1, then 1 s at speed 2
    EXPECT_EQ(video["color_primaries"], "bt709");
    EXPECT_EQ(video["color_transfer"], "bt709");
    EXPECT_EQ(video["color_space"], "bt709");
    EXPECT_NEAR(testing::probeNumber(video, "duration"), 1.5, 0.001);
    EXPECT_NE(std::string(probe["format"]["format_name"]).find("mp4"), std::string::npos);

    // Each output frame shows the newest source frame at or before its source time.
    const std::vector<platform::VideoFrame> frames = testing::decodedFrames(destination);
    ASSERT_EQ(frames.size(), 45u);
    // The time map is rebuilt from the same clips with no trims, to get each output frame's
    // expected source time.
    const ExportTimeMap map = buildExportTimeMap(settings.timelineClips, {}, 0, 0, 3);
    for (size_t k = 0; k < frames.size(); ++k) {
        const double s = *sourceTimeForOutputTime(k / 30.0, map.clips, map.outputDuration);
        // Adding 1e-4 before flooring stops a time like 0.99999 from landing one frame early. For
        // example, output frame 35 is at 35/30 s, which is 1/6 s into the second clip. That gives
        // 1.5 + 2/6 ≈ 1.833 s, or source frame 55.
        EXPECT_EQ(testing::frameIndexOf(frames[k]), int(std::floor(s * 30 + 1e-4))) << "output frame " << k;
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LE(progress.back(), 1.0);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(VideoExporterTest, HevcInQuickTimeIsTaggedHvc1) {
    const fs::path source = recording(threeSeconds());
    ExportSettings settings;
    settings.preserveSourceResolution = true;
    settings.frameRate = 10;
    settings.useHEVC = true;
    settings.videoFileType = VideoContainer::mov;
    settings.includeAudio = false;
    // tailTrim acts as the end time: the passthrough test's 1.1 to 2.5 lasts 1.4 s. Ending at 1 s
    // at 10 fps gives the 10 frames checked.
    settings.tailTrim = 1;
    const fs::path destination = folder() / "Out.mov";
    VideoExporter exporter(source, destination, settings);
    exporter.exportMovie();

    const nlohmann::json probe = testing::ffprobe(destination, {"-show_streams", "-show_format"});
    const nlohmann::json video = testing::probedStream(probe, "video");
    EXPECT_EQ(video["codec_name"], "hevc");
    // HEVC in a QuickTime file is expected to carry the hvc1 tag and the "qt  " brand.
    EXPECT_EQ(video["codec_tag_string"], "hvc1");
    EXPECT_EQ(video["nb_frames"], "10");
    EXPECT_EQ(video["color_primaries"], "bt709");
    EXPECT_NE(std::string(probe["format"]["format_name"]).find("mov"), std::string::npos);
    EXPECT_EQ(std::string(probe["format"]["tags"]["major_brand"]), "qt  ");
}

// The pixels are sRGB, so the tags say BT.709 (whose primaries are sRGB's):
// a colour-managed player then shows the red drawn as the same red.
TEST_F(VideoExporterTest, ASolidRedBackgroundReadsBackRedAndTaggedBt709) {
    const fs::path source = recording(threeSeconds());
    ExportSettings settings;
    settings.frameRate = 10;
    settings.includeAudio = false;
    settings.tailTrim = 1;
    settings.background = ExportBackground::solidColor(QColor(255, 0, 0));
    // A padding of 0.2 leaves a border of background, where the corner pixel is read.
    settings.padding = 0.2;
    settings.showShadow = false;
    const fs::path destination = folder() / "Red.mp4";
    VideoExporter exporter(source, destination, settings);
    exporter.exportMovie();

    const nlohmann::json video =
        testing::probedStream(testing::ffprobe(destination, {"-show_streams"}), "video");
    EXPECT_EQ(video["color_primaries"], "bt709");
    EXPECT_EQ(video["color_transfer"], "bt709");
    EXPECT_EQ(video["color_space"], "bt709");
    const std::vector<platform::VideoFrame> frames = testing::decodedFrames(destination);
    ASSERT_FALSE(frames.empty());
    // A corner of the padding, away from the video and its chroma.
    const QRgb corner = testing::pixelAt(frames.back(), 4, 4);
    EXPECT_NEAR(qRed(corner), 255, 3);
    EXPECT_NEAR(qGreen(corner), 0, 3);
    EXPECT_NEAR(qBlue(corner), 0, 3);
}

TEST_F(VideoExporterTest, PassthroughCopiesTheKeptSpansPacketsUnchanged) {
    const fs::path source = recording(threeSeconds());
    ExportSettings settings;
    settings.headTrim = 1.1;  // between key frames (one a second)
    settings.tailTrim = 2.5;
    settings.markers = {{1.5, "Marker"}};
    const fs::path destination = folder() / "Copy.mp4";
    ::testing::internal::CaptureStdout();
    VideoExporter exporter(source, destination, settings);
    exporter.exportMovie();
    const std::string log = ::testing::internal::GetCapturedStdout();
    // With no clips, zoom, effects or annotations set, the exporter copies packets and logs this
    // line.
    EXPECT_EQ(exporter.renderPipeline(), RenderPipeline::passthrough);
    EXPECT_NE(log.find("VideoExporter: passthrough export, no frame re-rendering\n"), std::string::npos);

    // Packets from the key frame at 1 s up to the last frame before 2.5 s,
    // byte for byte.
    const std::vector<std::string> all = testing::videoPacketHashes(source);
    const std::vector<std::string> copied = testing::videoPacketHashes(destination);
    // Copying starts at the key frame at or before 1.1 s, which is frame 30 at 1 s. It runs
    // through frame 74, the last frame before 2.5 s. That is 45 packets, equal to source packets
    // 30 to 74.
    ASSERT_EQ(copied.size(), 45u);
    EXPECT_TRUE(std::equal(copied.begin(), copied.end(), all.begin() + 30));
    // The edit list starts playback at 1.1 s exactly.
    const std::vector<platform::VideoFrame> frames = testing::decodedFrames(destination);
    // Decoding honours the edit list and drops frames 30 to 32, which fall before 1.1 s. The
    // result is 42 frames, 33 to 74, with the first at time 0.
    ASSERT_EQ(frames.size(), 42u);
    EXPECT_EQ(testing::frameIndexOf(frames.front()), 33);
    EXPECT_NEAR(frames.front().time(), 0, 0.001);
    const nlohmann::json probe = testing::ffprobe(destination, {"-show_streams", "-show_format"});
    // The expected duration is 2.5 − 1.1 = 1.4 s, with 0.03 of slack.
    EXPECT_NEAR(testing::probeNumber(probe["format"], "duration"), 1.4, 0.03);
    EXPECT_FALSE(testing::probedStream(probe, "audio").is_null());
    // No chapter file beside a copied movie.
    EXPECT_FALSE(fs::exists(folder() / "Copy.txt"));
    EXPECT_TRUE(leftovers().empty());
}

// The frames of `settings`' export at the given output indices, drawn by the
// pipeline's own renderer from the same plans the export makes.
std::map<int, platform::VideoFrame> rendererPictures(const fs::path& source, const ExportSettings& settings,
                                                     RenderPipeline pipeline, QSizeF outputSize,
                                                     const std::set<int>& indices) {
    const auto shared = std::make_shared<const ExportSettings>(settings);
    const ExportTimeMap map = buildExportTimeMap(settings.timelineClips, settings.trimSegments, settings.headTrim,
                                                 settings.tailTrim, 3);
    ExportFrameMotion motion(shared);
    platform::VideoFrameReader reader(source);
    std::unique_ptr<ExportFrameRenderer> renderer = frameRendererFactory(pipeline, shared, outputSize)();
    std::map<int, platform::VideoFrame> pictures;
    double t = 0;
    // A std::set is sorted, so rbegin is the largest index wanted.
    for (int k = 0; k <= *indices.rbegin(); ++k, t += 1.0 / settings.frameRate) {
        ExportFramePlan plan;
        plan.outputTime = t;
        plan.sourceTime = *sourceTimeForOutputTime(t, map.clips, map.outputDuration);
        // advance runs for every frame before unchosen ones are skipped. This way the motion
        // reaches each chosen frame through the same sequence of source times the export gives it.
        const ExportFrameMotion::Step step = motion.advance(plan.sourceTime);
        if (!indices.count(k)) continue;
        // A frame is decoded only for the chosen indices.
        plan.source = *reader.frameAt(plan.sourceTime);
        plan.pointer = step.pointer;
        plan.zoom = step.zoom;
        pictures[k] = *renderer->render(plan);
    }
    return pictures;
}

TEST_F(VideoExporterTest, FramesEqualThePipelinesPictureForTheirTime) {
    GeneratedMovie bars = threeSeconds();
    // The moving bar makes neighbouring frames differ, which the neighbour check below needs.
    bars.movingBar = true;
    const fs::path source = recording(bars, "Bars.mp4");
    ExportSettings canvas;
    canvas.frameRate = 30;
    canvas.background = ExportBackground::gradient({Qt::darkBlue, Qt::white}, 45);
    canvas.padding = 0.3;
    // Two source seconds at 1.5× give 1.333 s of output, so 40 frames at 30 fps.
    canvas.timelineClips = {testing::keptClip(0.5, 2.5, 1.5)};
    canvas.includeAudio = false;
    ExportSettings zoomed = canvas;
    // Adding zoom, a pointer and a ripple click is expected to move the export to morvelExact.
    zoomed.zoomSegments = {testing::zoomSegment(0.9, 1.8, 2, 0.3, 0.6)};
    zoomed.mouseTrackData = testing::stillPointer(320, 180, QPointF(100, 90), 3);
    zoomed.clickEffect = ClickEffect::ripple;
    zoomed.mouseTrackData->clicks.push_back({1.2, QPointF(100, 90), true});

    for (const auto& [settings, pipeline] : {std::pair{canvas, RenderPipeline::compositorFast},
                                             std::pair{zoomed, RenderPipeline::morvelExact}}) {
        // Both passes write the same file, and the second overwrites the first.
        const fs::path destination = folder() / "Canvas.mp4";
        VideoExporter exporter(source, destination, settings);
        exporter.exportMovie();
        ASSERT_EQ(exporter.renderPipeline(), pipeline);

        const std::set<int> chosen{0, 7, 25, 39};
        const std::vector<platform::VideoFrame> frames = testing::decodedFrames(destination);
        ASSERT_EQ(frames.size(), 40u);
        const auto expected = rendererPictures(source, settings, pipeline, exporter.outputSize(), chosen);
        for (int k : chosen) {
            const platform::VideoFrame& frame = frames[size_t(k)];
            ASSERT_EQ(frame.width(), expected.at(k).width());
            // A worst block difference under 20 allows for encoding loss. Over 40 for the
            // neighbour shows the check can tell adjacent times apart. Frame 39 is the last, so
            // its neighbour is 38.
            EXPECT_LT(testing::worstBlockDifference(frame, expected.at(k)), 20) << "output frame " << k;
            // The neighbouring frame's picture is told apart.
            const platform::VideoFrame& neighbour = frames[size_t(k == 39 ? 38 : k + 1)];
            EXPECT_GT(testing::worstBlockDifference(neighbour, expected.at(k)), 40) << "output frame " << k;
        }
    }
}

// A picture that an image annotation names inside the project package is
// read for the export and drawn in its frames; a file outside the package is
// never read, and the mask is drawn without it.
TEST_F(VideoExporterTest, AnnotationPicturesOfThePackageAppearInTheFrames) {
    GeneratedMovie movie = threeSeconds();
    // A 30-frame recording lasts 1 s, matching the mask's 0 to 1 s span.
    movie.frames = 30;
    const fs::path source = recording(movie);
    const fs::path package = folder() / "Demo.kestrova";
    fs::create_directories(package / "assets");
    QImage green(40, 30, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    for (const fs::path& file : {package / "assets/privacy_mask_0.png", folder() / "outside.png"}) {
        ASSERT_TRUE(green.save(QString::fromStdString(file.string())));
    }

    Annotation mask;
    mask.id = QUuid::createUuid();
    mask.type = AnnotationType::privacyMask;
    mask.privacyMaskStyle = PrivacyMaskStyle::image;
    mask.privacyMaskOpacity = 1;
    mask.overlaySize = QSizeF(600, 400);
    mask.startTime = 0;
    mask.endTime = 1;
    ExportSettings settings;
    settings.frameRate = 30;
    settings.includeAudio = false;
    // The package folder decides which picture paths may be read.
    settings.packageFolder = package;

    for (const auto& [picture, drawn] : {std::pair{package / "assets/privacy_mask_0.png", true},
                                         std::pair{folder() / "outside.png", false}}) {
        mask.imagePath = picture;
        settings.annotations = {mask};
        const fs::path destination = folder() / "Masked.mp4";
        VideoExporter exporter(source, destination, settings);
        exporter.exportMovie();
        const std::vector<platform::VideoFrame> frames = testing::decodedFrames(destination);
        ASSERT_GE(frames.size(), 30u);
        // The middle of the frame, under the mask, half-way through.
        const uint32_t centre = testing::pixelAt(frames[15], 160, 90);
        // The pixel is unpacked as 0xAARRGGBB: red from bits 16–23, green from 8–15 and blue from
        // 0–7.
        const int red = int((centre >> 16) & 0xFF), greenLevel = int((centre >> 8) & 0xFF), blue = int(centre & 0xFF);
        if (drawn) {
            EXPECT_GT(greenLevel, 220) << picture;
            EXPECT_LT(red + blue, 60) << picture;
        } else {
            // Green under 80 shows the outside picture was not drawn under the mask.
            EXPECT_LT(greenLevel, 80) << picture;
        }
    }
}

}  // namespace
}  // namespace kestrova
