/*
 * Runs one export from a source movie to a destination file. exportMovie checks that the
 * destination is neither one of the inputs nor inside a package, reads the source and its time
 * map, sizes the output and checks that there is room for it. It then either copies the first
 * clip's span unchanged (passthrough) or draws every output frame. The drawing path reads source
 * frames in order on this thread, plans each frame's pointer and zoom, and hands the plans to a
 * ParallelFrameRenderer whose workers feed the movie writer; the sound is laid in afterwards and
 * the result committed. Progress runs from 0 to 1 through reportProgress, and a cancel is checked
 * before each commit.
 */
#include "export/video_exporter.h"

#include "export/chapter_timestamps.h"
#include "export/encoder_ready_frame_renderer.h"
#include "export/export_destination.h"
#include "export/export_encoding.h"
#include "export/export_error.h"
#include "export/export_frame_motion.h"
#include "export/export_frame_renderers.h"
#include "export/export_frame_sink.h"
#include "export/export_output_size.h"
#include "export/export_source.h"
#include "export/render_pipeline_choice.h"
#include "export/rendered_video_finishing.h"
#include "export/secondary_video.h"
#include "export/source_frame_reader.h"
#include "overlays/picture_cache.h"
#include "platform/core/large_buffer_reuse.h"
#include "platform/core/log.h"
#include "platform/core/stage_times.h"
#include "platform/media/movie_info.h"
#include "platform/media/movie_remuxer.h"
#include "platform/media/movie_writer.h"
#include "platform/media/video_frame_pool.h"

#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Names used only in log lines; a value outside the listed cases gives an empty string.
QString caseName(CursorStyle style) {
    switch (style) {
    case CursorStyle::automatic: return QStringLiteral("auto");
    case CursorStyle::defaultArrow: return QStringLiteral("default");
    case CursorStyle::bigArrow: return QStringLiteral("bigArrow");
    case CursorStyle::beaconArrow: return QStringLiteral("beaconArrow");
    case CursorStyle::liquidLens: return QStringLiteral("liquidLens");
    case CursorStyle::pointer: return QStringLiteral("pointer");
    case CursorStyle::iBeam: return QStringLiteral("iBeam");
    case CursorStyle::crosshair: return QStringLiteral("crosshair");
    case CursorStyle::hidden: return QStringLiteral("hidden");
    }
    return {};
}

QString caseName(ClickEffect effect) {
    switch (effect) {
    case ClickEffect::none: return QStringLiteral("none");
    case ClickEffect::ring: return QStringLiteral("ring");
    case ClickEffect::ripple: return QStringLiteral("ripple");
    case ClickEffect::target: return QStringLiteral("target");
    case ClickEffect::pulse: return QStringLiteral("pulse");
    case ClickEffect::burst: return QStringLiteral("burst");
    case ClickEffect::echo: return QStringLiteral("echo");
    case ClickEffect::flash: return QStringLiteral("flash");
    }
    return {};
}

// The share of the progress the frames take when sound is laid in after them.
constexpr double kFramesShareBeforeSound = 0.9;
// Before the movie moves into place, when nothing else follows the frames.
constexpr double kFramesShareAlone = 0.98;

// What an export is expected to write: the copied recording, or the drawn
// movie at its bit rate with its sound.
uintmax_t estimatedExportBytes(const std::filesystem::path& source, const ExportSettings& settings,
                               const ExportSourceFacts& facts, double outputDuration, bool passthrough) {
    // A passthrough export is estimated at the source file's size, or 0 when that size cannot be
    // read.
    if (passthrough) {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(source, error);
        return error ? 0 : size;
    }
    const int64_t videoBits = videoBitrate(settings.frameRate, facts.outputSize.width(), facts.outputSize.height(),
                                           facts.maximumZoom > kNoZoomLimit, false, settings.useHEVC);
    // Sound is counted at 192 kbps whenever the export has sound.
    const int64_t soundBits = exportHasSound(settings) ? 192'000 : 0;
    // 10 Mbps of video and 192 kbps of sound for 60 s come to 10,192,000 × 60 / 8 = 76,440,000
    // bytes. A negative duration counts as 0.
    return uintmax_t(double(videoBits + soundBits) * std::max(outputDuration, 0.0) / 8);
}

QString sizeText(QSizeF size) {
    return QStringLiteral("%1x%2").arg(qint64(size.width())).arg(qint64(size.height()));
}

// Adapts the writer to the sink interface; a false from appendVideo goes back to the renderer as
// it is.
class MovieWriterSink : public ExportFrameSink {
public:
    explicit MovieWriterSink(platform::MovieWriter& writer) : writer_(writer) {}
    bool append(const platform::VideoFrame& frame) override { return writer_.appendVideo(frame); }

private:
    platform::MovieWriter& writer_;
};

}  // namespace

VideoExporter::VideoExporter(std::filesystem::path sourceURL, std::filesystem::path destinationURL,
                             ExportSettings settings)
    : sourceURL_(std::move(sourceURL)),
      destinationURL_(std::move(destinationURL)),
      settings_(exportSettingsWithPictures(std::move(settings))) {
    const ExportSettings& s = *settings_;
    platform::logLine("📹 [VideoExporter] Init - cursorStyle: " + caseName(s.cursorStyle) +
                      ", clickEffect: " + caseName(s.clickEffect));
    platform::logLine("📹 [VideoExporter] Init - mouseTrackData: " +
                      (s.mouseTrackData ? QString::number(s.mouseTrackData->positions.size()) + " positions"
                                        : QStringLiteral("nil")));
    platform::logLine("📹 [VideoExporter] Init - annotations: " + QString::number(s.annotations.size()) + " items");
    // needsRenderer is only logged.
    const bool needsRenderer = s.mouseTrackData && drawsPointerOverlay(s);
    platform::logLine(QStringLiteral("📹 [VideoExporter] Init - needsRenderer: ") +
                      (needsRenderer ? "true" : "false"));
}

VideoExporter::~VideoExporter() = default;

void VideoExporter::reportProgress(double value) const {
    // Values are clamped to 0...1, and nothing happens when no callback is set.
    if (onProgress) onProgress(std::clamp(value, 0.0, 1.0));
}

void VideoExporter::throwIfCancelled() const {
    if (cancelled_) throw ExportException(ExportError::cancelled);
}

void VideoExporter::exportMovie() {
    const ExportSettings& settings = *settings_;
    // Before anything is read, deleted or written.
    checkDestinationIsNotInput(destinationURL_, exportInputFiles(sourceURL_, settings), settings.packageFolder);
    checkDestinationIsOutsidePackages(destinationURL_, settings.packageFolder);

    const ExportSource source = readExportSource(sourceURL_, settings);
    const platform::VideoTrackInfo& track = source.track;

    ExportSourceFacts facts;
    facts.sourceSize = track.displaySize();
    facts.sourceTransform = track.transform;
    platform::logLine(QStringLiteral("VideoExporter: Using physical source size: (%1, %2)")
                          .arg(facts.sourceSize.width(), 0, 'f', 1)
                          .arg(facts.sourceSize.height(), 0, 'f', 1));
    facts.maximumZoom = maximumZoomLevel(settings);
    facts.outputSize = exportOutputSize(facts.sourceSize, facts.maximumZoom, settings);
    outputSize_ = facts.outputSize;

    const ExportTimeMap& timeMap = source.timeMap;
    // No clips, or an output of 0.1 ms or less, means there is nothing to export.
    if (timeMap.clips.empty() || timeMap.outputDuration <= 0.0001) throw ExportException(ExportError::nothingToExport);
    // A clip has a speed edit when its speed differs from 1 by more than 0.001.
    facts.hasSpeedEdits = std::any_of(timeMap.clips.begin(), timeMap.clips.end(),
                                      [](const ExportTimelineClip& piece) { return std::abs(piece.speed - 1) > 0.001; });
    facts.timeMapPieces = timeMap.clips.size();

    // Decided before the space check, because the estimate depends on it.
    const bool passthrough = canUsePassthrough(settings, facts);
    // Before the first frame: a place the movie cannot be written to fails now.
    checkDestinationPlace(destinationURL_,
                          estimatedExportBytes(sourceURL_, settings, facts, timeMap.outputDuration, passthrough));
    ExportDestination destination(destinationURL_, settings.videoFileType);
    if (passthrough) {
        platform::logLine(QStringLiteral("VideoExporter: passthrough export, no frame re-rendering"));
        renderPipeline_ = RenderPipeline::passthrough;
        // Passthrough copies only the first clip's source span.
        exportPassthrough(destination, timeMap.clips.front());
        reportProgress(1);
        return;
    }
    exportWithFrameProcessing(destination, timeMap, facts);
}

void VideoExporter::commit(ExportDestination& destination, const std::filesystem::path& finished) {
    throwIfCancelled();
    writingInto(destinationURL_.parent_path(), [&] { destination.commit(finished); });
}

void VideoExporter::exportPassthrough(ExportDestination& destination, const ExportTimelineClip& span) {
    const std::filesystem::path copy = destination.temporaryRenderURL();
    // mov writes a QuickTime container, and every other type writes MP4.
    const platform::MovieContainer container = settings_->videoFileType == VideoContainer::mov
                                                   ? platform::MovieContainer::quickTime
                                                   : platform::MovieContainer::mp4;
    writingInto(exportFolder(), [&] {
        platform::copyMovieSpan(settings_->readable(sourceURL_), copy, span.sourceStart, span.sourceEnd, container);
    });
    commit(destination, copy);
}

void VideoExporter::exportWithFrameProcessing(ExportDestination& destination, const ExportTimeMap& timeMap,
                                              const ExportSourceFacts& facts) {
    const std::filesystem::path render = destination.temporaryRenderURL();
    // The frames take 90% of the progress when sound follows and 98% when it does not; the rest is
    // left for the sound and the commit.
    const double framesShare = exportHasSound(*settings_) ? kFramesShareBeforeSound : kFramesShareAlone;
    int64_t written = 0;
    {
        // What the frames took goes back to the system before the sound is
        // laid in, and when the export fails or is cancelled: the pictures
        // kept for them (shadows, device frames at the output's size) too.
        const platform::FreedMemoryReturn returnFrameMemory;
        // The scope guard clears the cache whether the frames finish, throw or are cancelled.
        const auto forgetFramePictures = qScopeGuard([] { PictureCache::shared().clear(); });
        written = writeFrames(render, timeMap, facts, framesShare);
    }
    // An export that wrote no frame fails instead of committing an empty movie.
    if (written == 0) throw ExportException(ExportError::noFramesRendered);
    platform::logLine("Export Success. Video Size: " + sizeText(facts.outputSize));
    reportProgress(framesShare);
    finishRenderedMovie(destination, render, timeMap, framesShare);
}

int64_t VideoExporter::writeFrames(const std::filesystem::path& render, const ExportTimeMap& timeMap,
                                   const ExportSourceFacts& facts, double framesShare) {
    const ExportSettings& settings = *settings_;
    const QSizeF outputSize = facts.outputSize;
    // Reading runs from the first clip's start, held at 0 or later, to the last clip's end.
    const double start = std::max(timeMap.clips.front().sourceStart, 0.0);
    const double end = timeMap.clips.back().sourceEnd;
    const FramePipelineChoice choice = chooseFramePipeline(settings, facts);
    renderPipeline_ = choice.pipeline;
    // The exact pipeline's workers convert the decoded pictures themselves,
    // beside the drawing and only in the part a zoom shows, rather than this
    // thread converting every picture whole.
    SourceFrameReader mainReader(settings.readable(sourceURL_), start, end, choice.pipeline == RenderPipeline::morvelExact);
    // Null when there is no companion video; each frame's plan then leaves the secondary frame
    // unset.
    std::unique_ptr<SourceFrameReader> secondaryReader = openSecondaryVideo(settings, sourceURL_, start, end);

    const bool zoomed = facts.maximumZoom > kNoZoomLimit;
    const platform::MovieWriterSettings writerSettings =
        exportWriterSettings(settings, render, outputSize, zoomed, choice.sourcePixelUsable);
    platform::logLine(QStringLiteral("VideoExporter: source %1, output %2, preserveSource %3, zoom %4x, bitrate %5 "
                                     "Mbps, codec %6")
                          .arg(sizeText(facts.sourceSize), sizeText(outputSize),
                               settings.preserveSourceResolution ? "true" : "false")
                          .arg(facts.maximumZoom, 0, 'f', 2)
                          .arg(writerSettings.bitrate / 1'000'000)
                          .arg(settings.useHEVC ? "HEVC" : "H.264"));
    platform::MovieWriter writer(writerSettings);
    writer.start();
    writer.startSession(0);

    const double outputDuration = timeMap.outputDuration;
    MovieWriterSink sink(writer);
    const ExportFrameRendererFactory drawing = frameRendererFactory(choice.pipeline, settings_, outputSize);
    ParallelFrameRenderer::Options drawingOptions = renderOptions_;
    // A worker count of 0 or less lets the writer's frame size and the processor count decide.
    if (drawingOptions.workers <= 0) {
        drawingOptions.workers = exportWorkers(writerSettings.width, writerSettings.height, QThread::idealThreadCount());
    }
    const ParallelFrameRenderer::Options renderOptions = drawingOptions.resolved();
    // Enough for every frame drawn and not yet handed to the writer, those in
    // its queue and the one it feeds to the encoder.
    const auto frames = std::make_shared<platform::VideoFramePool>(
        writerSettings.width, writerSettings.height, platform::PixelFormat::yuv420p,
        size_t(renderOptions.framesInFlight + writerSettings.videoQueueCapacity + 1));
    ParallelFrameRenderer renderer(
        [drawing, frames] { return std::make_unique<EncoderReadyFrameRenderer>(drawing(), frames); }, sink,
        renderOptions,
        [this, outputDuration, framesShare](int64_t processed, double outputTime) {
            // Reported on every tenth frame, scaled into the frames' share: with a share of 0.9,
            // 30 s into 60 s gives 0.45.
            if (processed % 10 == 0) reportProgress(framesShare * outputTime / outputDuration);
        });
    {
        // Only while the frames are drawn: the workers, the decoder and the
        // encoder let go of their buffers after it, so those go back to the
        // system.
        const platform::LargeBufferReuse frameBuffers;
        ExportFrameMotion motion(settings_);
        // The frame rate is held at 1 or more, so the duration is never infinite; 30 fps gives
        // 1/30 s.
        const double frameDuration = 1.0 / std::max(settings.frameRate, 1);
        // A time within 0.1 ms of the end is not drawn, so drift from the repeated addition cannot
        // add an extra frame.
        const double lastTime = outputDuration - 0.0001;
        // Repeated addition, as the output's own clock advances.
        for (double t = 0; t < lastTime && !mainReader.isEmpty() && !cancelled_; t += frameDuration) {
            const double s = *sourceTimeForOutputTime(t, timeMap.clips, outputDuration);
            ExportFramePlan plan;
            plan.outputTime = t;
            plan.sourceTime = s;
            plan.source = mainReader.frameAt(s);
            // The companion video is read at the same source time as the main one.
            if (secondaryReader) plan.secondary = secondaryReader->frameAt(s);
            // Motion is advanced once for each frame, in order, so it must see every source time
            // in sequence.
            const ExportFrameMotion::Step step = motion.advance(s);
            plan.pointer = step.pointer;
            plan.zoom = step.zoom;
            // A refused plan ends the loop.
            if (!renderer.submit(std::move(plan))) break;
        }
        renderer.finish();
    }
    // A cancel during drawing throws here, before the writer is waited on.
    throwIfCancelled();
    // A failed writer reports its own error here.
    writingInto(exportFolder(), [&] { writer.finish().waitForFinished(); });
    return renderer.framesWritten();
}

void VideoExporter::finishRenderedMovie(ExportDestination& destination, const std::filesystem::path& render,
                                        const ExportTimeMap& timeMap, double from) {
    const ExportSettings& settings = *settings_;
    throwIfCancelled();
    std::filesystem::path finished = render;
    if (exportHasSound(settings)) {
        const platform::StageTimer timer(platform::WorkStage::sound);
        const std::filesystem::path withSound = destination.temporaryRenderURL();
        FinishingSteps steps;
        // The sound's progress fills 95% of what remains after the frames: from 0.9, a finished
        // sound gives 0.9 + 0.1 × 0.95 = 0.995, and the final report gives 1.
        steps.progress = [this, from](double done) { reportProgress(from + (1 - from) * 0.95 * done); };
        steps.cancelled = [this] { return cancelled_.load(); };
        bool laidIn = false;
        // finishRenderedVideo reports whether the sound was laid in; when it was not, the silent
        // render is what gets committed.
        writingInto(exportFolder(),
                    [&] { laidIn = finishRenderedVideo(render, withSound, sourceURL_, timeMap, settings, steps); });
        throwIfCancelled();
        if (laidIn) {
            std::error_code ignored;
            // Removal errors are ignored, because the movie with sound is already complete.
            std::filesystem::remove(render, ignored);
            finished = withSound;
        }
    }
    // The last moment a cancel is honoured: once in place, the movie stays.
    commit(destination, finished);
    // Chapter timestamps are written only after the commit, and isExportInput keeps them from
    // landing on any input file.
    if (!settings.markers.empty()) {
        const std::vector<std::filesystem::path> inputs = exportInputFiles(sourceURL_, settings);
        saveChapterTimestamps(destinationURL_, settings.markers, timeMap.clips, timeMap.outputDuration,
                              [&](const std::filesystem::path& file) {
                                  return isExportInput(file, inputs, settings.packageFolder);
                              });
    }
    reportProgress(1);
}

}  // namespace kestrova
