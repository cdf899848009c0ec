#pragma once

// Small media files for tests: movies written with the project's own writer,
// whose pictures tell which frame they are (frame i is one solid colour
// encoding i, so a reader or a player can be checked frame by frame), and
// plain WAV sound files.

#include "platform/media/frame.h"
#include "platform/media/movie_writer.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace kestrova::testing {

struct GeneratedMovie {
    int width = 160;
    int height = 120;
    int frameRate = 30;
    int frames = 60;
    int keyFrameInterval = 0;  // 0: the writer's default
    platform::VideoTransform transform{};
    // A stereo sine tone from this time to the end (no sound before it).
    std::optional<double> toneFrom{};
    double toneFrequency = 440;
    // Clicks: 5 ms bursts of a loud 1 kHz tone starting at these times, on
    // silence from time 0 (or on the tone from toneFrom).
    std::vector<double> clicks{};
    // A white bar 12 pixels wide over frame i at x = 7 i (wrapping), so that
    // a frame shown at the wrong time or place differs clearly in places.
    bool movingBar = false;
    // A checkerboard of 2 × 2 black and white squares over this rectangle
    // of every frame (white first at its top-left corner, black first when
    // inverted): the most contrast a picture can have, for what must hide it.
    std::optional<QRect> checkerboard{};
    bool invertedCheckerboard = false;
};

inline constexpr double kClickSeconds = 0.005;
inline constexpr double kClickAmplitude = 0.8;

// Frame i: red 8 (i mod 32), green 8 (i div 32), blue 128.
inline platform::VideoFrame indexedFrame(int width, int height, int index, double time) {
    platform::VideoFrame frame = platform::VideoFrame::allocate(width, height);
    const auto red = uint8_t(8 * (index % 32));
    const auto green = uint8_t(8 * (index / 32));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = frame.data() + size_t(y) * size_t(frame.stride());
        for (int x = 0; x < width; ++x) {
            row[4 * x] = 128;
            row[4 * x + 1] = green;
            row[4 * x + 2] = red;
            row[4 * x + 3] = 255;
        }
    }
    frame.setTime(time);
    return frame;
}

// The index a frame of indexedFrame encodes, read at its centre.
inline int frameIndexOf(const platform::VideoFrame& frame) {
    const uint8_t* p = frame.data() + size_t(frame.height() / 2) * size_t(frame.stride()) + 4 * (frame.width() / 2);
    return int(std::lround(p[2] / 8.0)) + 32 * int(std::lround(p[1] / 8.0));
}

inline void writeGeneratedMovie(const std::filesystem::path& path, const GeneratedMovie& movie) {
    platform::MovieWriterSettings settings;
    settings.path = path;
    settings.width = movie.width;
    settings.height = movie.height;
    settings.frameRate = movie.frameRate;
    settings.keyFrameInterval = movie.keyFrameInterval;
    settings.transform = movie.transform;
    settings.dropWhenBusy = false;
    platform::MovieWriter writer(settings);
    const bool sound = movie.toneFrom || !movie.clicks.empty();
    const double soundFrom = movie.toneFrom.value_or(0);
    const int track = sound ? writer.addAudioTrack() : -1;
    writer.start();
    writer.startSession(0);
    const double frameTime = 1.0 / movie.frameRate;
    constexpr int kSampleRate = 48000;
    for (int i = 0; i < movie.frames; ++i) {
        const double time = i * frameTime;
        platform::VideoFrame frame = indexedFrame(movie.width, movie.height, i, time);
        if (movie.movingBar) {
            const int left = (7 * i) % (movie.width - 12);
            for (int y = 0; y < movie.height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(frame.data() + size_t(y) * size_t(frame.stride()));
                std::fill(row + left, row + left + 12, 0xFFFFFFFF);
            }
        }
        if (movie.checkerboard) {
            const QRect patch = *movie.checkerboard;
            for (int y = patch.top(); y <= patch.bottom(); ++y) {
                auto* row = reinterpret_cast<uint32_t*>(frame.data() + size_t(y) * size_t(frame.stride()));
                for (int x = patch.left(); x <= patch.right(); ++x) {
                    const bool white = ((x - patch.left()) / 2 + (y - patch.top()) / 2) % 2 == 0;
                    row[x] = white != movie.invertedCheckerboard ? 0xFFFFFFFF : 0xFF000000;
                }
            }
        }
        writer.appendVideo(frame);
        if (!sound || time + frameTime <= soundFrom) continue;
        platform::AudioBuffer tone;
        tone.sampleRate = kSampleRate;
        tone.channels = 2;
        tone.time = std::max(time, soundFrom);
        const int first = int(std::lround(tone.time * kSampleRate));
        const int last = int(std::lround((time + frameTime) * kSampleRate));
        for (int s = first; s < last; ++s) {
            double value = movie.toneFrom ? 0.3 * std::sin(2 * M_PI * movie.toneFrequency * s / kSampleRate) : 0;
            for (const double click : movie.clicks) {
                const double into = double(s) / kSampleRate - click;
                if (into >= 0 && into < kClickSeconds) value += kClickAmplitude * std::sin(2 * M_PI * 1000 * into);
            }
            tone.samples.push_back(float(value));
            tone.samples.push_back(float(value));
        }
        writer.appendAudio(tone, track);
    }
    writer.finish().waitForFinished();
}

// A 16-bit PCM WAV file of interleaved samples.
inline void writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int sampleRate = 48000,
                     int channels = 2) {
    std::ofstream wav(path, std::ios::binary);
    const auto put = [&](uint32_t value, int bytes) { wav.write(reinterpret_cast<const char*>(&value), bytes); };
    const auto dataBytes = uint32_t(samples.size() * sizeof(int16_t));
    wav.write("RIFF", 4);
    put(36 + dataBytes, 4);
    wav.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(uint32_t(channels), 2);
    put(uint32_t(sampleRate), 4);
    put(uint32_t(sampleRate * channels * 2), 4);
    put(uint32_t(channels * 2), 2);
    put(16, 2);
    wav.write("data", 4);
    put(dataBytes, 4);
    wav.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(dataBytes));
}

}  // namespace kestrova::testing
