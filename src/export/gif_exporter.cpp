#include "export/gif_exporter.h"

#include "export/exact_frame_renderer.h"
#include "export/export_destination.h"
#include "export/export_error.h"
#include "export/export_frame_motion.h"
#include "export/export_frame_sink.h"
#include "export/export_output_size.h"
#include "export/export_source.h"
#include "export/gif_export_error.h"
#include "export/render_pipeline_choice.h"
#include "export/secondary_video.h"
#include "export/source_frame_reader.h"
#include "overlays/picture_cache.h"
#include "platform/media/gif_writer.h"
#include "platform/media/media_error.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace kestrova {

namespace {

// Hands the drawn frames to the GIF; a failure to write is kept for the
// exporter, which reports it once the workers have stopped.
class GifWriterSink : public ExportFrameSink {
public:
    explicit GifWriterSink(platform::GifWriter& writer) : writer_(writer) {}

    bool append(const platform::VideoFrame& frame) override {
        try {
            writer_.append(frame);
            return true;
        } catch (const platform::MediaError&) {
            failure_ = std::current_exception();
            return false;
        }
    }
    void rethrowFailure() const {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    platform::GifWriter& writer_;
    std::exception_ptr failure_;
};

// The share of the progress the frames take; completing the GIF and moving
// it into place the rest.
constexpr double kFramesShare = 0.98;

// What a GIF of `frames` frames is expected to take: about a byte for every
// 32 pixels of its frames (screen pictures change little between frames).
uintmax_t estimatedGifBytes(QSizeF size, int64_t frames) {
    return uintmax_t(std::max(size.width() * size.height(), 0.0) * double(frames) / 32);
}

}  // namespace

GIFExporter::GIFExporter(std::filesystem::path sourceURL, std::filesystem::path destinationURL,
                         ExportSettings settings, GIFLoop loop)
    : sourceURL_(std::move(sourceURL)),
      destinationURL_(std::move(destinationURL)),
      settings_(exportSettingsWithPictures(std::move(settings))),
      loop_(loop) {}

GIFExporter::~GIFExporter() = default;

void GIFExporter::reportProgress(double value) const {
    if (onProgress) onProgress(value);
}

void GIFExporter::exportGif() {
    const ExportSettings& settings = *settings_;
    checkDestinationIsNotInput(destinationURL_, exportInputFiles(sourceURL_, settings), settings.packageFolder);
    checkDestinationIsOutsidePackages(destinationURL_, settings.packageFolder);
    const ExportSource source = readExportSource(sourceURL_, settings);
    outputSize_ = exportOutputSize(source.track.displaySize(), maximumZoomLevel(settings), settings);
    const ExportTimeMap& timeMap = source.timeMap;
    const double outputDuration = timeMap.outputDuration;
    if (timeMap.clips.empty() || outputDuration <= 0.0001) throw GIFExportException(GIFExportError::noFramesRendered);
    const double rate = std::max(settings.frameRate, 1);
    const auto frameCount = std::max<int64_t>(int64_t(std::ceil(outputDuration * rate)), 1);
    // Before the first frame: a place the GIF cannot be written to fails now.
    checkDestinationPlace(destinationURL_, estimatedGifBytes(outputSize_, frameCount));

    const double start = std::max(timeMap.clips.front().sourceStart, 0.0);
    const double end = timeMap.clips.back().sourceEnd;
    SourceFrameReader mainReader(settings.readable(sourceURL_), start, end);
    if (mainReader.isEmpty()) throw GIFExportException(GIFExportError::noFramesRendered);
    std::unique_ptr<SourceFrameReader> secondaryReader = openSecondaryVideo(settings, sourceURL_, start, end);

    ExportDestination destination(destinationURL_, "gif");
    const std::filesystem::path temporary = destination.temporaryRenderURL();
    std::optional<platform::GifWriter> writer;
    try {
        writer.emplace(platform::GifWriterSettings{temporary, int(outputSize_.width()), int(outputSize_.height()),
                                                   loop_ == GIFLoop::infinite});
    } catch (const platform::MediaError&) {
        throw GIFExportException(GIFExportError::failedToCreateDestination);
    }

    GifWriterSink sink(*writer);
    {
        // The pictures kept for the frames (at the GIF's size) go with them.
        const auto forgetFramePictures = qScopeGuard([] { PictureCache::shared().clear(); });
        const QSizeF frameSize = outputSize_;
        ParallelFrameRenderer renderer(
            [settings = settings_, frameSize] {
                return std::make_unique<ExactFrameRenderer>(settings, frameSize, ZoomDrawing::onSourcePixels);
            },
            sink, renderOptions_,
            [this, frameCount](int64_t processed, double) {
                if ((processed - 1) % 5 == 0) reportProgress(kFramesShare * double(processed - 1) / double(frameCount));
            });
        ExportFrameMotion motion(settings_);
        std::optional<int64_t> lastStart;
        for (int64_t i = 0; i < frameCount && !cancelled_; ++i) {
            const double t = std::min(double(i) / rate, outputDuration);
            // A frame the GIF would leave out (too soon after the last) is not drawn.
            const int64_t gifStart = platform::gifTimestamp(t);
            if (lastStart && gifStart < *lastStart + platform::kMinimumGifFrameDelay) continue;
            const double s = *sourceTimeForOutputTime(t, timeMap.clips, outputDuration);
            ExportFramePlan plan;
            plan.outputTime = t;
            plan.sourceTime = s;
            try {
                plan.source = mainReader.frameAt(s);
            } catch (const platform::MediaError&) {
                if (i == 0) throw;
                continue;  // the frame before shows on
            }
            if (secondaryReader) {
                try {
                    plan.secondary = secondaryReader->frameAt(s);
                } catch (const platform::MediaError&) {
                    plan.secondary = {};
                }
            }
            const ExportFrameMotion::Step step = motion.advance(s);
            plan.pointer = step.pointer;
            plan.zoom = step.zoom;
            lastStart = gifStart;
            if (!renderer.submit(std::move(plan))) break;
        }
        renderer.finish();
    }
    throwIfCancelled();
    writingInto(exportFolder(), [&] { sink.rethrowFailure(); });
    if (writer->framesWritten() == 0) throw GIFExportException(GIFExportError::noFramesRendered);
    writingInto(exportFolder(), [&] {
        try {
            writer->finish(outputDuration);
        } catch (const platform::MediaError& error) {
            if (platform::reportsFullDisk(error)) throw;
            throw GIFExportException(GIFExportError::failedToFinalize);
        }
    });
    writer.reset();
    reportProgress((1 + kFramesShare) / 2);
    // The last moment a cancel is honoured: once in place, the GIF stays.
    throwIfCancelled();
    writingInto(destinationURL_.parent_path(), [&] { destination.commit(temporary); });
    reportProgress(1);
}

void GIFExporter::throwIfCancelled() const {
    if (cancelled_) throw ExportException(ExportError::cancelled);
}

}  // namespace kestrova
