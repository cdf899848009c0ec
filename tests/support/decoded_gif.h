/*
 * ffprobe is run for per-packet durations, giving one frame entry per non-empty line. ffmpeg then
 * decodes raw rgb24 with passthrough timing, so frames are neither duplicated nor dropped, and the
 * bytes are sliced into those entries in order. Callers pass the width and height they expect. If
 * either tool fails or times out after 60 s, the result has fewer frames or frames with empty rgb.
 */
#pragma once

// Reading back an animated GIF with FFmpeg's own tools: every frame as
// packed RGB with its delay.

#include <QProcess>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kestrova::testing {

struct DecodedGifFrame {
    std::vector<uint8_t> rgb;  // width × height × 3 bytes
    int64_t delay = 0;         // centiseconds
};

inline std::vector<DecodedGifFrame> decodedGif(const std::filesystem::path& gif, int width, int height) {
    const QString file = QString::fromStdString(gif.string());
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "packet=duration", "-of", "csv=p=0",
                            file});
    probe.waitForFinished(60000);
    std::vector<DecodedGifFrame> frames;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty()) frames.push_back({{}, line.trimmed().toLongLong()});
    }
    QProcess decode;
    decode.start("ffmpeg", {"-v", "error", "-i", file, "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24",
                            "-"});
    decode.waitForFinished(60000);
    const QByteArray bytes = decode.readAllStandardOutput();
    const size_t frameBytes = size_t(width) * size_t(height) * 3;
    // The loop stops at whichever runs out first. For example, 10×10 frames take 300 bytes each,
    // so with three probe lines and 750 bytes only frames 0 and 1 get pixels.
    for (size_t i = 0; i < frames.size() && (i + 1) * frameBytes <= size_t(bytes.size()); ++i) {
        frames[i].rgb.assign(bytes.begin() + std::ptrdiff_t(i * frameBytes),
                             bytes.begin() + std::ptrdiff_t((i + 1) * frameBytes));
    }
    return frames;
}

// The delays alone.
inline std::vector<int64_t> gifDelays(const std::vector<DecodedGifFrame>& frames) {
    std::vector<int64_t> delays;
    for (const DecodedGifFrame& frame : frames) delays.push_back(frame.delay);
    return delays;
}

}  // namespace kestrova::testing
