/*
 * Tests the functions that decide how an export draws its frames. They cover whether the source
 * can pass straight through, which reasons block the two source-pixel pipelines, how the largest
 * zoom is found, and which pipeline chooseFramePipeline picks and what it prints. Each case starts
 * from default ExportSettings and sameSizeFacts and changes one or a few fields, so the expected
 * result shows the effect of that change alone. Log lines are compared as exact stdout text, emoji
 * included.
 */
#include "export/render_pipeline_choice.h"
#include "rendering/export_settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestrova {
namespace {

MouseTrackData screenTrack() {
    // Builds a screen-recording track at 1920×1080 with one pointer sample at (100, 100). With the
    // default cursorStyle this counts as a visible cursor, as the "visible cursor" case shows.
    MouseTrackData track;
    track.frameWidth = 1920;
    track.frameHeight = 1080;
    track.positions.push_back({0, QPointF(100, 100), std::nullopt});
    track.sourceKind = MouseTrackSourceKind::screen;
    return track;
}

ExportSourceFacts sameSizeFacts() {
    // Source and output share one size and the time map has a single piece. This is the baseline
    // under which default settings pass straight through.
    ExportSourceFacts facts;
    facts.sourceSize = QSizeF(1920, 1080);
    facts.outputSize = QSizeF(1920, 1080);
    facts.timeMapPieces = 1;
    return facts;
}

EditSegment zoomSegment(double level) {
    // Only the type and level are set; the test that needs keyframes adds them itself.
    EditSegment segment;
    segment.type = SegmentType::zoom;
    segment.zoomLevel = level;
    return segment;
}

TEST(RenderPipelineChoice, PassthroughOnlyWhenNothingIsDrawn) {
    const ExportSettings plain;
    const ExportSourceFacts facts = sameSizeFacts();
    // Default settings draw nothing, so the unchanged baseline must pass straight through.
    EXPECT_TRUE(canUsePassthrough(plain, facts));

    struct Case {
        const char* name;
        std::function<void(ExportSettings&, ExportSourceFacts&)> change;
        bool passthrough;
    };
    const Case cases[] = {
        {"hidden cursor, no click effect", [](ExportSettings& s, ExportSourceFacts&) {
             s.mouseTrackData = screenTrack();
             s.cursorStyle = CursorStyle::hidden;
         }, true},
        {"visible cursor", [](ExportSettings& s, ExportSourceFacts&) { s.mouseTrackData = screenTrack(); }, false},
        {"click effect", [](ExportSettings& s, ExportSourceFacts&) {
             s.mouseTrackData = screenTrack();
             s.cursorStyle = CursorStyle::hidden;
             s.clickEffect = ClickEffect::ripple;
         }, false},
        {"device recording with keystrokes", [](ExportSettings& s, ExportSourceFacts&) {
             s.mouseTrackData = screenTrack();
             s.mouseTrackData->sourceKind = MouseTrackSourceKind::iosDevice;
             s.keyboardTrackData = KeyboardTrackData{{KeyboardEvent{QUuid::createUuid(), 1, {"a"}, 0.1}}};
         }, false},
        {"own audio left out", [](ExportSettings& s, ExportSourceFacts&) { s.includeAudio = false; }, false},
        {"background sound", [](ExportSettings& s, ExportSourceFacts&) { s.backgroundSoundURL = "/tmp/a.wav"; }, false},
        {"background", [](ExportSettings& s, ExportSourceFacts&) { s.background = ExportBackground::solidColor(Qt::red); }, false},
        {"background at source resolution", [](ExportSettings& s, ExportSourceFacts&) {
             // Keeping the source resolution stops a background from blocking passthrough, while
             // the same background at the default size does block it.
             s.background = ExportBackground::solidColor(Qt::red);
             s.preserveSourceResolution = true;
         }, true},
        {"size differs by a pixel", [](ExportSettings&, ExportSourceFacts& f) { f.sourceSize = QSizeF(1919, 1079); }, false},
        {"speed edit", [](ExportSettings&, ExportSourceFacts& f) { f.hasSpeedEdits = true; }, false},
        {"two pieces", [](ExportSettings&, ExportSourceFacts& f) { f.timeMapPieces = 2; }, false},
        {"zoom", [](ExportSettings&, ExportSourceFacts& f) { f.maximumZoom = 1.5; }, false},
        {"crop", [](ExportSettings& s, ExportSourceFacts&) { s.canvasCropEnabled = true; }, false},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        // The facts are copied for each case, so changes made by one case do not carry into the
        // next.
        ExportSourceFacts changed = facts;
        c.change(settings, changed);
        EXPECT_EQ(canUsePassthrough(settings, changed), c.passthrough) << c.name;
    }
}

TEST(RenderPipelineChoice, BlockerListsNameTheirReasonsInOrder) {
    ExportSettings settings;
    settings.preserveSourceResolution = true;
    settings.background = ExportBackground::solidColor(Qt::red);
    settings.mouseTrackData = screenTrack();
    ExportSourceFacts facts = sameSizeFacts();
    // At source resolution a background blocks only the zoomed pipeline.
    EXPECT_TRUE(sourcePixelOverlayBlockers(settings, facts).isEmpty());
    EXPECT_EQ(sourcePixelZoomOverlayBlockers(settings, facts), (QStringList{"no zoom", "background"}));

    ExportSettings busy;
    busy.cursorStyle = CursorStyle::liquidLens;
    busy.canvasAspectRatio = 1.0;
    busy.background = ExportBackground::gradient({Qt::red, Qt::blue}, 45);
    busy.annotations.resize(1);
    facts.maximumZoom = 2;
    facts.hasSpeedEdits = true;
    facts.sourceSize = QSizeF(1919, 1079);
    // Setting the transform's a to 0 is enough to make it non-identity.
    facts.sourceTransform.a = 0;
    // The order of the reasons is checked exactly. The two functions name shared blockers in
    // different orders, and the zoom, the speed edits and the missing mouse track block only the
    // plain pipeline.
    EXPECT_EQ(sourcePixelOverlayBlockers(busy, facts),
              (QStringList{"zoom", "speed edits", "annotations", "liquid lens cursor", "background", "canvas aspect",
                           "no mouse track", "source transform is not identity", "source/output size mismatch"}));
    EXPECT_EQ(sourcePixelZoomOverlayBlockers(busy, facts),
              (QStringList{"source/output size mismatch", "source transform is not identity", "background",
                           "canvas aspect", "annotations", "liquid lens cursor"}));

    ExportSettings hidden;
    hidden.cursorStyle = CursorStyle::hidden;
    // A hidden cursor with no click effect leaves nothing to overlay. Default settings do not get
    // that reason.
    EXPECT_TRUE(sourcePixelOverlayBlockers(hidden, sameSizeFacts()).contains("no cursor/click overlay"));
    EXPECT_FALSE(sourcePixelOverlayBlockers(ExportSettings{}, sameSizeFacts()).contains("no cursor/click overlay"));
}

TEST(RenderPipelineChoice, MaximumZoomCountsKeyframes) {
    ExportSettings settings;
    EXPECT_EQ(maximumZoomLevel(settings), 1);
    EditSegment segment = zoomSegment(1.0);
    segment.zoomKeyframes.push_back(ZoomKeyframe{QUuid::createUuid(), 0, 2.0, 0.5, 0.5, KeyframeEasing::linear});
    settings.zoomSegments = {segment, zoomSegment(1.5)};
    // A keyframe's level counts even inside a segment whose own level is 1, so the maximum is 2.0
    // and not 1.5.
    EXPECT_EQ(maximumZoomLevel(settings), 2.0);
    settings.zoomSegments = {zoomSegment(1.0005)};
    // A zoom of 1.0005 gives the exact pipeline no reason to be used.
    EXPECT_TRUE(morvelExactReasons(settings, maximumZoomLevel(settings)).isEmpty());
}

TEST(RenderPipelineChoice, ChoosesAndLogsEachPipelineForItsReasons) {
    struct Case {
        const char* name;
        std::function<void(ExportSettings&, ExportSourceFacts&)> change;
        RenderPipeline pipeline;
        std::string logged;
    };
    const Case cases[] = {
        {"cursor over the source", [](ExportSettings& s, ExportSourceFacts&) { s.mouseTrackData = screenTrack(); },
         RenderPipeline::sourcePixelOverlay, "🧩 [VideoExporter] Using source pixel overlay pipeline\n"},
        {"zoomed source", [](ExportSettings& s, ExportSourceFacts& f) {
             s.mouseTrackData = screenTrack();
             f.maximumZoom = 2;
         }, RenderPipeline::sourcePixelZoomOverlay, "🧩 [VideoExporter] Using source pixel zoom overlay pipeline\n"},
        {"device frame and annotations", [](ExportSettings& s, ExportSourceFacts&) {
             // The device frame and the annotations both appear as reasons, in that order, in the
             // exact pipeline's log line.
             s.deviceFrameType = DeviceFrameType::ipadMini;
             s.annotations.resize(2);
         }, RenderPipeline::morvelExact, "🎬 [VideoExporter] Using Morvel exact pipeline (device frame, annotations)\n"},
        {"background only", [](ExportSettings& s, ExportSourceFacts& f) {
             s.background = ExportBackground::solidColor(Qt::red);
             // An output size that differs from the source rules out passthrough. With only a
             // background to draw, the fast compositor is chosen.
             f.outputSize = QSizeF(2088, 1174);
         }, RenderPipeline::compositorFast, "⚡️ [VideoExporter] Using fast compositor pipeline\n"},
        {"kept size with a cursor but speed edits", [](ExportSettings& s, ExportSourceFacts& f) {
             // Speed edits block the source-pixel overlay, so the chooser first logs that fallback
             // with its blockers. It then names only the annotations as the exact pipeline's
             // reason.
             s.preserveSourceResolution = true;
             s.mouseTrackData = screenTrack();
             s.annotations.resize(1);
             f.hasSpeedEdits = true;
         }, RenderPipeline::morvelExact,
         "⚡️ [VideoExporter] sourcePixelOverlay fallback: speed edits, annotations\n"
         "🎬 [VideoExporter] Using Morvel exact pipeline (annotations)\n"},
    };
    for (const Case& c : cases) {
        ExportSettings settings;
        ExportSourceFacts facts = sameSizeFacts();
        c.change(settings, facts);
        ::testing::internal::CaptureStdout();
        // Stdout is captured around the choice alone, so the expected string is exactly what the
        // choice prints.
        const FramePipelineChoice choice = chooseFramePipeline(settings, facts);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.logged) << c.name;
        EXPECT_EQ(choice.pipeline, c.pipeline) << c.name;
    }
}

}  // namespace
}  // namespace kestrova
