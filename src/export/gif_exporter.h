#pragma once

#include "export/parallel_frame_renderer.h"
#include "records/export_options.h"
#include "rendering/export_settings.h"

#include <QSizeF>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

namespace kestrova {

// Turns one edited recording into an animated GIF. It walks the output
// timeline of the time map at the GIF frame rate (settings.frameRate, at
// least 1), reads the source frame each output time shows, draws the whole
// frame (background, bezel, zoom, pointer, clicks, annotations, camera
// overlays) with the exact frame picture on worker threads, several at once,
// and streams the frames in order into the GIF (platform::GifWriter: a
// palette per frame, times in centiseconds). No sound, no chapter file.
//
// The frame size is the movie export's output size for the GIF scale
// (settings.outputScale, ignored with any zoom above 1.001). The GIF is
// written to a temporary file and moved into place when complete, so a
// failed export leaves no partial GIF at the destination.
//
// A frame whose source cannot be read (after the first) or drawn is left
// out; the frame before it shows on for its time.
class GIFExporter {
public:
    GIFExporter(std::filesystem::path sourceURL, std::filesystem::path destinationURL, ExportSettings settings,
                GIFLoop loop);
    ~GIFExporter();
    GIFExporter(const GIFExporter&) = delete;
    GIFExporter& operator=(const GIFExporter&) = delete;

    // Progress 0...1 of the export, from its worker threads.
    std::function<void(double)> onProgress;

    void setRenderOptions(ParallelFrameRenderer::Options options) { renderOptions_ = options; }

    // The whole export; blocks its thread, so it runs off the main thread.
    // Throws GIFExportException, ExportException (noVideoTrack,
    // destinationIsInput, cancelled, a destination that cannot be written
    // (checked before the first frame) or a disk that fills up),
    // platform::MediaError (reading the recording or its first frame) or
    // std::filesystem::filesystem_error (moving the GIF into place).
    void exportGif();

    // Stops a running export soon (after the frames being drawn), from any
    // thread: until the GIF is moved into place, exportGif() then throws
    // ExportException(cancelled), leaves nothing behind and leaves an earlier
    // file at the destination as it was.
    void cancel() { cancelled_ = true; }

    // The GIF's frame size, once known.
    QSizeF outputSize() const { return outputSize_; }

private:
    void reportProgress(double value) const;
    void throwIfCancelled() const;

    std::filesystem::path sourceURL_;
    std::filesystem::path destinationURL_;
    std::shared_ptr<const ExportSettings> settings_;
    GIFLoop loop_;
    ParallelFrameRenderer::Options renderOptions_;
    QSizeF outputSize_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace kestrova
