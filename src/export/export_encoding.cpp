/*
 * Derives an export's encoder and worker settings from its output size, frame rate and codec. The
 * bit rate scales a per-1080p rate from a table row chosen by codec and by whether source pixels
 * are kept. Thread and worker counts divide a fixed memory budget by a measured per-pixel cost.
 * exportWriterSettings gathers all of these into one MovieWriterSettings.
 */
#include "export/export_encoding.h"

#include "rendering/export_settings.h"

#include <algorithm>

namespace kestrova {

namespace {

// Bits per second: perFullHd at 1920x1080 (2,073,600 pixels), floor used below 0.35 of that, then
// the result is clamped to minimum..maximum.
struct BitrateRow {
    double perFullHd;
    double floor;
    double minimum;
    double maximum;
};

BitrateRow bitrateRow(bool hevc, bool sourcePixelUsable) {
    if (hevc) return sourcePixelUsable ? BitrateRow{10e6, 3.5e6, 6e6, 80e6} : BitrateRow{8e6, 2.8e6, 4.5e6, 80e6};
    return sourcePixelUsable ? BitrateRow{16e6, 5.6e6, 9e6, 120e6} : BitrateRow{12e6, 4.2e6, 6e6, 120e6};
}

}  // namespace

int64_t videoBitrate(int frameRate, double width, double height, bool zoomed, bool sourcePixelUsable, bool hevc) {
    const double pixels = std::max(width * height, 1.0) / 2'073'600;
    const BitrateRow row = bitrateRow(hevc, sourcePixelUsable);
    const double base = pixels < 0.35 ? row.floor : pixels * row.perFullHd;
    // The frame-rate factor is at least 0.75, so 15 fps gets 0.75 rather than 0.5. Example:
    // 1920x1080 at 60 fps, H.264, source usable, zoomed gives 1.0 × 16e6 × 2 × 1.35 = 43.2e6.
    const double rate = std::max(std::max(frameRate, 1) / 30.0, 0.75) * base * (zoomed ? 1.35 : 1);
    return std::max<int64_t>(int64_t(std::clamp(rate, row.minimum, row.maximum)), 2'000'000);
}

int keyFrameInterval(int frameRate, bool zoomed) {
    // Example: 30 fps zoomed gives 60 frames; a frame rate of 0 gives 1.
    return std::max(frameRate * (zoomed ? 2 : 4), 1);
}

EncoderThreads exportEncoderThreads(double width, double height) {
    // Measured on libx264 superfast: each frame thread more keeps about 14
    // bytes a pixel (2088x1174: 12 threads 225 MB above 4; 4174x2348: 4
    // threads 380 MB above 1, 4 sliced threads 0).
    constexpr double kEncoderThreadsBytes = 200.0 * 1024 * 1024;
    constexpr double kBytesPerPixelAndThread = 14;
    constexpr int kFewest = 4;
    constexpr int kMost = 8;
    constexpr int kLookaheadThreads = 2;
    const double pixels = std::max(width * height, 1.0);
    // Example: 1920x1080 gives 209,715,200 / 29,030,400 = 7 frame threads with 2 lookahead;
    // 3840x2160 gives 1, below 4, so 8 sliced threads.
    const int fit = int(kEncoderThreadsBytes / (kBytesPerPixelAndThread * pixels));
    if (fit < kFewest) return {kMost, true, 0};
    return {std::min(fit, kMost), false, kLookaheadThreads};
}

int exportWorkers(double width, double height, int processors) {
    // Measured on export_bench's exports: each worker more keeps about 14
    // bytes a pixel of the output (2088x1174: 7 workers 135 MB above 4;
    // 4174x2348: 5 workers 390 MB above 2).
    constexpr double kWorkersBytes = 160.0 * 1024 * 1024;
    constexpr double kBytesPerPixelAndWorker = 14;
    const double pixels = std::max(width * height, 1.0);
    const int byMemory = std::max(int(kWorkersBytes / (kBytesPerPixelAndWorker * pixels)), 2);
    // Example: 1920x1080 fits 5 by memory, so 8 processors give 5; 4K fits 1, which is raised to
    // 2. A single processor still gets 1 worker.
    return std::max(std::min(processors - 1, byMemory), 1);
}

platform::MovieWriterSettings exportWriterSettings(const ExportSettings& settings, const std::filesystem::path& path,
                                                   QSizeF outputSize, bool zoomed, bool sourcePixelUsable) {
    platform::MovieWriterSettings writer;
    writer.path = path;
    writer.container =
        settings.videoFileType == VideoContainer::mov ? platform::MovieContainer::quickTime : platform::MovieContainer::mp4;
    // Output sizes are truncated to whole pixels.
    writer.width = int(outputSize.width());
    writer.height = int(outputSize.height());
    writer.frameRate = settings.frameRate;
    writer.codec = settings.useHEVC ? platform::VideoCodec::hevc : platform::VideoCodec::h264;
    writer.bitrate =
        videoBitrate(settings.frameRate, outputSize.width(), outputSize.height(), zoomed, sourcePixelUsable,
                     settings.useHEVC);
    writer.keyFrameInterval = keyFrameInterval(settings.frameRate, zoomed);
    writer.preset = QString::fromLatin1(kExportEncoderPreset);
    // An empty profile is passed for HEVC.
    writer.profile = settings.useHEVC ? QString() : QStringLiteral("high");
    writer.frameReordering = true;
    const EncoderThreads threads = exportEncoderThreads(outputSize.width(), outputSize.height());
    writer.encoderThreads = threads.count;
    writer.slicedEncoderThreads = threads.sliced;
    writer.encoderLookaheadThreads = threads.lookahead;
    writer.crashSafe = false;
    writer.dropWhenBusy = false;
    writer.videoQueueCapacity = 2;
    return writer;
}

}  // namespace kestrova
