// The stop of a 60-second 1080p60 recording with two audio tracks: the time
// from "stop" to the finished files, which the audio mix-down dominates.
//
//   build/bench/stop_latency_bench
//
// The fixture is made once with the ffmpeg command line: a fragmented MP4
// (what the crash-safe recording writer leaves while it records) with an
// H.264 1080p60 track at about 40 Mbit/s and two AAC tracks, 60 s long.
//
// StopLatency: the work of the stop after the capture has ended: the writer's
// final rewrite into a plain MP4, then the mix-down of the two audio tracks.
// MixDown: the mix-down alone on the plain movie.
// FfmpegAmix: the same mix with `ffmpeg -c:v copy -filter_complex amix` on
// the same plain movie, for the ratio (MixDown / FfmpegAmix).

#include "platform/media/movie_remuxer.h"
#include "recording/audio_mixdown.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kestrova;

namespace {

constexpr int kSeconds = 60;

struct Fixture {
    QTemporaryDir dir;
    std::filesystem::path fragmented;
    std::filesystem::path plain;

    Fixture() {
        const std::filesystem::path folder = dir.path().toStdString();
        fragmented = folder / "recording-fragmented.mp4";
        plain = folder / "recording.mp4";
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=60 -f lavfi -i sine=frequency=440 "
            "-f lavfi -i sine=frequency=1000 -t " + std::to_string(kSeconds) +
            " -map 0:v -map 1:a -map 2:a -c:v libx264 -preset ultrafast -b:v 40M -maxrate 40M -bufsize 40M "
            "-g 120 -c:a aac -b:a 128k -ar 48000 -ac 2 "
            "-movflags +frag_keyframe+empty_moov+default_base_moof '" + fragmented.string() + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make the fixture");
        platform::remuxToMp4(fragmented, plain, 60);
    }

    std::filesystem::path copyOf(const std::filesystem::path& source, const char* name) const {
        const std::filesystem::path copy = std::filesystem::path(dir.path().toStdString()) / name;
        std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double meanMixDownSeconds = 0;

void StopLatency(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        const auto source = f.copyOf(f.fragmented, "stop-source.mp4");
        const auto movie = std::filesystem::path(f.dir.path().toStdString()) / "stop.mp4";
        state.ResumeTiming();
        platform::remuxToMp4(source, movie, 60);
        RecordingAudioTrackMixer::mixDownAudioTracksNow(movie);
    }
    state.counters["movieMB"] = double(std::filesystem::file_size(f.plain)) / 1e6;
}

void MixDown(benchmark::State& state) {
    Fixture& f = fixture();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto movie = f.copyOf(f.plain, "mix.mp4");
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        RecordingAudioTrackMixer::mixDownAudioTracksNow(movie);
        total += seconds(started);
    }
    meanMixDownSeconds = total / double(state.iterations());
}

void FfmpegAmix(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string out = (std::filesystem::path(f.dir.path().toStdString()) / "amix.mp4").string();
    const std::string command = "ffmpeg -v error -y -i '" + f.plain.string() +
                                "' -filter_complex '[0:a:0][0:a:1]amix=inputs=2:normalize=0[a]' -map 0:v -map '[a]' "
                                "-c:v copy -c:a aac -b:a 192k -ar 48000 -ac 2 '" + out + "'";
    double total = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
        total += seconds(started);
    }
    const double mean = total / double(state.iterations());
    if (mean > 0 && meanMixDownSeconds > 0) state.counters["mixDownOverFfmpeg"] = meanMixDownSeconds / mean;
}

}  // namespace

BENCHMARK(StopLatency)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(MixDown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(FfmpegAmix)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
