/*
 * Builds small test movies with the app's own MovieWriter and reads them back for the mix-down
 * tests. writeToneMovie writes video frames with matching sine-tone audio chunks for each track.
 * The readers then inspect the result through libavformat for video packet checksums and through
 * the ffmpeg command-line tool for decoded audio, and a Goertzel filter measures how strong a tone
 * is.
 */
#include "recording/mixdown_fixtures.h"

#include "platform/media/movie_writer.h"

#include <QProcess>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/adler32.h>
}

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace kestrova::testing {

void writeToneMovie(const std::filesystem::path& movie, double seconds, const std::vector<ToneTrack>& tracks) {
    platform::MovieWriterSettings settings;
    settings.path = movie;
    settings.width = 160;
    settings.height = 120;
    settings.frameRate = 30;
    settings.bitrate = 400'000;
    settings.dropWhenBusy = false;
    settings.crashSafe = false;
    platform::MovieWriter writer(settings);
    std::vector<int> indexes;
    // One writer audio track is added per ToneTrack, before start(); indexes[t] keeps the writer's
    // index for track t.
    for (size_t i = 0; i < tracks.size(); ++i) indexes.push_back(writer.addAudioTrack());
    writer.start();
    writer.startSession(0);
    // Frames are counted at 30 per second, so 3.0 seconds gives 90 frames, each paired with one
    // audio chunk per track.
    const int frames = int(seconds * 30);
    constexpr int kChunk = 1600;  // 1/30 s at 48 kHz
    for (int i = 0; i < frames; ++i) {
        platform::VideoFrame frame = platform::VideoFrame::allocate(160, 120);
        // Each frame is a flat byte value i * 7, which wraps in uint8_t, so consecutive frames
        // differ.
        std::fill(frame.data(), frame.data() + frame.byteCount(), uint8_t(i * 7));
        frame.setTime(i / 30.0);
        writer.appendVideo(frame);
        for (size_t t = 0; t < tracks.size(); ++t) {
            platform::AudioBuffer buffer;
            buffer.time = i / 30.0;
            // The samples are interleaved stereo, so the buffer holds two floats per sample frame,
            // and left and right get the same value.
            buffer.samples.resize(kChunk * 2);
            for (int s = 0; s < kChunk; ++s) {
                // The phase comes from absolute time rather than from the sample index within the
                // chunk, so the tone runs on without a break across chunk boundaries.
                const double time = buffer.time + double(s) / 48000;
                const float value =
                    tracks[t].amplitude * float(std::sin(2 * std::numbers::pi * tracks[t].frequency * time));
                buffer.samples[size_t(2 * s)] = value;
                buffer.samples[size_t(2 * s + 1)] = value;
            }
            writer.appendAudio(buffer, indexes[t]);
        }
    }
    // Blocks until the writer has finished, so the file is complete when the function returns.
    writer.finish().waitForFinished();
}

std::vector<std::pair<int, uint32_t>> videoPacketChecksums(const std::filesystem::path& movie) {
    AVFormatContext* context = nullptr;
    // A file that cannot be opened throws; if the stream info cannot be read, the result is an
    // empty list instead.
    if (avformat_open_input(&context, movie.c_str(), nullptr, nullptr) < 0) {
        throw std::runtime_error("cannot open " + movie.string());
    }
    std::vector<std::pair<int, uint32_t>> sums;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        const int stream = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        AVPacket* packet = av_packet_alloc();
        // If no video stream is found (stream < 0), no packets are read and the list stays empty.
        while (stream >= 0 && av_read_frame(context, packet) >= 0) {
            if (packet->stream_index == stream) {
                // The Adler-32 sum is seeded with 1, its standard start value, and is paired with
                // the packet size so that reordered or resized packets also show up.
                sums.emplace_back(packet->size, uint32_t(av_adler32_update(1, packet->data, size_t(packet->size))));
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&context);
    return sums;
}

std::vector<float> decodedAudio(const std::filesystem::path& movie) {
    const std::filesystem::path raw = movie.string() + ".f32";
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-y", "-i", QString::fromStdString(movie.string()), "-map", "0:a:0",
                             "-f", "f32le", "-ac", "2", "-ar", "48000", QString::fromStdString(raw.string())});
    process.waitForFinished(60000);
    std::vector<float> samples;
    // A failed or timed-out conversion yields no samples.
    if (process.exitCode() != 0) return samples;
    std::ifstream in(raw, std::ios::binary);
    in.seekg(0, std::ios::end);
    // The sample count is the byte size of the file divided by four bytes per float.
    samples.resize(size_t(in.tellg()) / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    std::filesystem::remove(raw);
    return samples;
}

double toneAmplitude(const std::vector<float>& stereo, double frequency, int sampleRate) {
    const size_t n = stereo.size() / 2;
    if (n == 0) return 0;
    // Goertzel filter: w is the target frequency in radians per sample, and the recurrence runs
    // over the left channel only.
    const double w = 2 * std::numbers::pi * frequency / sampleRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double s0 = stereo[2 * i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // Over whole periods a sine of amplitude A gives a magnitude of about A * n / 2, so 2 *
    // sqrt(power) / n returns A; the power is clamped at zero before the square root.
    return 2 * std::sqrt(std::max(power, 0.0)) / double(n);
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Sorting makes the listing independent of directory order, so it can be compared with a fixed
    // vector.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kestrova::testing
