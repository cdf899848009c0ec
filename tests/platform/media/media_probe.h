#pragma once

// Test helpers for the media writers and readers: frames and sound to write,
// and what FFmpeg's own tools read back beyond support/ffprobe.h (the first
// picture, the boxes of the file).

#include "platform/media/frame.h"

#include <QProcess>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kestrova::testing {

// The first decoded video frame of a movie as packed RGB (3 bytes per pixel).
inline std::vector<uint8_t> firstFrameRgb(const std::filesystem::path& movie) {
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", QString::fromStdString(movie.string()), "-frames:v", "1", "-f",
                             "rawvideo", "-pix_fmt", "rgb24", "-"});
    process.waitForFinished(60000);
    const QByteArray bytes = process.readAllStandardOutput();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Whether the file holds a box of the given type (for example "moof").
inline bool fileContainsBox(const std::filesystem::path& file, const char* type) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find(type) != std::string::npos;
}

// A BGRA frame filled with one colour, stamped with a time.
inline platform::VideoFrame solidFrame(int width, int height, uint8_t r, uint8_t g, uint8_t b, double time) {
    platform::VideoFrame frame = platform::VideoFrame::allocate(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = frame.data() + size_t(y) * size_t(frame.stride());
        for (int x = 0; x < width; ++x) {
            row[4 * x] = b;
            row[4 * x + 1] = g;
            row[4 * x + 2] = r;
            row[4 * x + 3] = 255;
        }
    }
    frame.setTime(time);
    return frame;
}

// A stereo 48 kHz tone buffer of the given length, stamped with a time.
inline platform::AudioBuffer toneBuffer(double time, int frames, int sampleRate = 48000, int channels = 2) {
    platform::AudioBuffer buffer;
    buffer.sampleRate = sampleRate;
    buffer.channels = channels;
    buffer.time = time;
    buffer.samples.resize(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        const float v = 0.2f * float(std::sin(2 * M_PI * 440.0 * (time + double(i) / sampleRate)));
        for (int c = 0; c < channels; ++c) buffer.samples[size_t(i) * size_t(channels) + size_t(c)] = v;
    }
    return buffer;
}

}  // namespace kestrova::testing
