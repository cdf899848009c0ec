#pragma once

#include "export/parallel_frame_renderer.h"
#include "planning/export_time_map.h"
#include "rendering/export_settings.h"
#include "rendering/render_pipeline.h"

#include <QSizeF>

#include <atomic>

#include <filesystem>
#include <functional>
#include <memory>

namespace kestrova {

class ExportDestination;
struct ExportSourceFacts;

// Turns one edited recording into one movie file (MP4 or QuickTime, H.264 or
// HEVC). It measures the recording, sizes the output, builds the time map,
// and copies the recording unchanged when nothing of it needs drawing again;
// otherwise it walks the output timeline, draws every frame with the render
// pipeline the edit needs on worker threads, several at once, and encodes
// them in order, then lays in the sound (the recording's audio along the time
// map and the background sound) and writes the chapter file of the markers.
// Everything is written to temporary files first: the destination receives
// only a complete movie, and a failed export leaves nothing behind.
//
// One exporter makes one export; exportMovie() blocks its thread until the
// movie is written, so it runs on a thread of its own, never the main thread.
// The annotations' pictures are read from the settings' project package once,
// when the exporter is made.
class VideoExporter {
public:
    VideoExporter(std::filesystem::path sourceURL, std::filesystem::path destinationURL, ExportSettings settings);
    ~VideoExporter();
    VideoExporter(const VideoExporter&) = delete;
    VideoExporter& operator=(const VideoExporter&) = delete;

    // Progress 0...1 of the export, from its worker threads.
    std::function<void(double)> onProgress;

    // How frames are drawn in parallel (tests and benchmarks change it).
    void setRenderOptions(ParallelFrameRenderer::Options options) { renderOptions_ = options; }

    // The whole export. Throws ExportException (also for a destination that
    // cannot be written, checked before the first frame, and a disk that
    // fills up), platform::MediaError (reading or writing a movie) or
    // std::filesystem::filesystem_error (moving it into place).
    void exportMovie();

    // Stops a running export soon (after the frames being drawn, or at the
    // next step of its finishing), from any thread: until the movie is moved
    // into place, exportMovie() then throws ExportException(cancelled),
    // leaves nothing behind and leaves an earlier file at the destination as
    // it was. A copy without drawing runs to its end before it stops.
    void cancel() { cancelled_ = true; }

    // The pipeline the export used, once it has started drawing or copying.
    RenderPipeline renderPipeline() const { return renderPipeline_; }
    // The output frame size, once known.
    QSizeF outputSize() const { return outputSize_; }

private:
    void exportPassthrough(ExportDestination& destination, const ExportTimelineClip& span);
    void exportWithFrameProcessing(ExportDestination& destination, const ExportTimeMap& timeMap,
                                   const ExportSourceFacts& facts);
    // Draws and encodes the frames into `render`; the frames written.
    int64_t writeFrames(const std::filesystem::path& render, const ExportTimeMap& timeMap,
                        const ExportSourceFacts& facts, double framesShare);
    // Lays the sound into the rendered movie, moves it into place and writes
    // the chapter file; progress from `from` to 1.
    void finishRenderedMovie(ExportDestination& destination, const std::filesystem::path& render,
                             const ExportTimeMap& timeMap, double from);
    // Moves the finished movie into place unless the export was cancelled.
    void commit(ExportDestination& destination, const std::filesystem::path& finished);
    void throwIfCancelled() const;
    void reportProgress(double value) const;

    std::filesystem::path sourceURL_;
    std::filesystem::path destinationURL_;
    std::shared_ptr<const ExportSettings> settings_;
    ParallelFrameRenderer::Options renderOptions_;
    RenderPipeline renderPipeline_ = RenderPipeline::morvelExact;
    std::atomic<bool> cancelled_{false};
    QSizeF outputSize_;
};

}  // namespace kestrova
