// The recording writer under a 1080p60 screen recording's load.
//
//   taskset -c 0,1 build/bench/recording_writer_bench
//
// RecordingWriterRealtime: 1920x1080 BGRA frames offered at 60 fps for
// KESTROVA_BENCH_SECONDS (default 10) through VideoEncoder, as the capture
// does; reports frames written per second, frames dropped and CPU per frame.
// WriterThroughput / FfmpegCliThroughput: the same frames as fast as they are
// taken, through our writer and through the ffmpeg command line with the same
// encoder settings, for a side-by-side cost per frame.

#include "platform/media/movie_writer.h"
#include "recording/video_encoder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace kestrova;

namespace {

// Shared by all three benchmarks; the ffmpeg command in FfmpegCliThroughput spells out 1920x1080
// and 60 on its own, so a change here must be made there too.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrameRate = 60;
constexpr int64_t kBitrate = 80'000'000;  // the recommended rate for 1080p60

// Unset gives 10 seconds; a value that atoi reads as zero or negative, such as "0" or "abc", is
// clamped to 1.
int benchSeconds() {
    const char* value = std::getenv("KESTROVA_BENCH_SECONDS");
    return value ? std::max(1, std::atoi(value)) : 10;
}

// Screen-like frames: a desktop gradient, a few flat windows with text-like
// detail, a moving pointer-sized box and a scrolling band, cycling over 30 frames.
const std::vector<platform::VideoFrame>& screenFrames() {
    // Built once, on the first call, and shared by every benchmark, so its cost stays outside all
    // timings; 30 frames of at least 1920 × 1080 × 4 = 8,294,400 bytes each come to about 249 MB.
    static const std::vector<platform::VideoFrame> frames = [] {
        std::vector<platform::VideoFrame> list;
        for (int f = 0; f < 30; ++f) {
            platform::VideoFrame frame = platform::VideoFrame::allocate(kWidth, kHeight);
            for (int y = 0; y < kHeight; ++y) {
                // Rows start at multiples of stride, which may be larger than width × 4.
                uint8_t* row = frame.data() + size_t(y) * size_t(frame.stride());
                for (int x = 0; x < kWidth; ++x) {
                    uint8_t* p = row + 4 * x;
                    const bool window = x > 200 && x < 1400 && y > 120 && y < 900;
                    // Text rows alternate every 18 lines; below y 500 the pattern shifts by 9 × f,
                    // so that band moves from frame to frame.
                    const bool text = window && (y / 18) % 2 == 0 && ((x * 7 + y * 3 + (y > 500 ? f * 9 : 0)) % 11) < 4;
                    // The box centre moves 40 px right and 5 px down per frame: frame 0 is at
                    // (300, 600) and frame 29 at (1460, 745).
                    const bool box = std::abs(x - (300 + f * 40)) < 60 && std::abs(y - (600 + f * 5)) < 60;
                    uint8_t r = uint8_t(40 + x / 16), g = uint8_t(60 + y / 10), b = 140;
                    if (window) r = g = b = 245;
                    if (text) r = g = b = 30;
                    if (box) r = 220, g = 60, b = 40;
                    // Bytes are in BGRA order, with alpha opaque.
                    p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
                }
            }
            list.push_back(frame);
        }
        return list;
    }();
    return frames;
}

// Adds user and system time; RUSAGE_SELF covers every thread of this process, including any
// encoder threads.
double processCpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

void RecordingWriterRealtime(benchmark::State& state) {
    const auto& frames = screenFrames();
    const int total = benchSeconds() * kFrameRate;
    for (auto _ : state) {
        QTemporaryDir dir;
        VideoEncoder encoder((dir.path() + "/bench.mp4").toStdString(), kWidth, kHeight, kFrameRate, kBitrate);
        encoder.prepare();
        const int track = *encoder.addAudioInput();
        encoder.start();
        platform::AudioBuffer audio;
        audio.samples.assign(800 * 2, 0.1f);  // 1/60 s of 48 kHz stereo

        // Sampled after prepare and start, so encoder setup is left out of the CPU figure.
        const double cpuBefore = processCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < total; ++i) {
            // Deadlines are absolute from begin, so a late frame does not delay the ones after it:
            // frame 60 is due 1,000,000 µs in. The int64 product avoids int overflow once i passes
            // 2147.
            std::this_thread::sleep_until(begin + std::chrono::microseconds(int64_t(i) * 1'000'000 / kFrameRate));
            // Cycles through the 30 cached frames; setTime below acts on this local VideoFrame,
            // not on the cached one.
            platform::VideoFrame frame = frames[size_t(i) % frames.size()];
            frame.setTime(i / double(kFrameRate));
            encoder.appendVideo(frame);
            // The audio chunk carries the same timestamp as its frame.
            audio.time = frame.time();
            encoder.appendAudio(audio, track);
        }
        // Marks the end of offering; the wait in finish is reported separately as finish_s.
        const auto offered = std::chrono::steady_clock::now();
        encoder.finish().waitForFinished();
        const auto done = std::chrono::steady_clock::now();
        const double cpu = processCpuSeconds() - cpuBefore;

        const platform::MovieWriterStats stats = encoder.stats();
        // Only the offering time is used here, so written_fps near 60 means the writer kept up
        // with the capture rate.
        const double seconds = std::chrono::duration<double>(offered - begin).count();
        state.counters["frames_offered"] = total;
        state.counters["frames_written"] = double(stats.videoFramesEncoded);
        state.counters["frames_dropped"] = double(stats.videoFramesDropped);
        state.counters["written_fps"] = double(stats.videoFramesEncoded) / seconds;
        // The max keeps the division defined when no frame was encoded.
        state.counters["cpu_ms_per_frame"] = 1000 * cpu / double(std::max<int64_t>(stats.videoFramesEncoded, 1));
        state.counters["finish_s"] = std::chrono::duration<double>(done - offered).count();
    }
}

platform::MovieWriterSettings throughputSettings(const std::filesystem::path& path) {
    platform::MovieWriterSettings s;
    s.path = path;
    s.width = kWidth;
    s.height = kHeight;
    s.frameRate = kFrameRate;
    s.bitrate = kBitrate;
    // fps and cpu_ms_per_frame in the throughput runs divide by total, the number of frames
    // offered, so dropping is kept off.
    s.dropWhenBusy = false;
    return s;
}

void WriterThroughput(benchmark::State& state) {
    const auto& frames = screenFrames();
    const int total = benchSeconds() * kFrameRate;
    for (auto _ : state) {
        QTemporaryDir dir;
        platform::MovieWriter writer(throughputSettings((dir.path() + "/bench.mp4").toStdString()));
        writer.start();
        // The session starts at time 0, the timestamp of the first frame.
        writer.startSession(0);
        const double cpuBefore = processCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < total; ++i) {
            platform::VideoFrame frame = frames[size_t(i) % frames.size()];
            frame.setTime(i / double(kFrameRate));
            writer.appendVideo(frame);
        }
        writer.finish().waitForFinished();
        // Unlike the realtime run, this elapsed time includes finishing.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.counters["fps"] = total / seconds;
        state.counters["cpu_ms_per_frame"] = 1000 * (processCpuSeconds() - cpuBefore) / total;
    }
}

void FfmpegCliThroughput(benchmark::State& state) {
    const auto& frames = screenFrames();
    const int total = benchSeconds() * kFrameRate;
    // Only preset is read from these settings, so the path is left empty.
    const auto settings = throughputSettings({});
    for (auto _ : state) {
        QTemporaryDir dir;
        // The output path is single-quoted for the shell, so a temporary directory with spaces
        // still works.
        const std::string command =
            "ffmpeg -v error -y -f rawvideo -pix_fmt bgra -s 1920x1080 -r 60 -i - -c:v libx264 -preset " +
            settings.preset.toStdString() + " -b:v " + std::to_string(kBitrate) + " -bf 0 -g 120 -pix_fmt yuv420p " +
            "-colorspace bt709 -color_trc bt709 -color_primaries bt709 -f mp4 '" + dir.path().toStdString() +
            "/cli.mp4'";
        // RUSAGE_CHILDREN only counts children that have been waited for; pclose waits for ffmpeg,
        // so the reading after it includes ffmpeg's CPU but not this process's fwrite cost.
        const double cpuBefore = processCpuSeconds(RUSAGE_CHILDREN);
        const auto begin = std::chrono::steady_clock::now();
        FILE* pipe = popen(command.c_str(), "w");
        for (int i = 0; i < total; ++i) {
            const platform::VideoFrame& frame = frames[size_t(i) % frames.size()];
            // Rows are written one at a time so that any stride padding is left out; rawvideo
            // expects packed rows of 1920 × 4 bytes.
            for (int y = 0; y < kHeight; ++y) fwrite(frame.data() + size_t(y) * size_t(frame.stride()), 4, kWidth, pipe);
        }
        pclose(pipe);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.counters["fps"] = total / seconds;
        state.counters["cpu_ms_per_frame"] = 1000 * (processCpuSeconds(RUSAGE_CHILDREN) - cpuBefore) / total;
    }
}

}  // namespace

// One iteration each, since a single pass already lasts benchSeconds of frames; time is reported
// as wall time.
BENCHMARK(RecordingWriterRealtime)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(WriterThroughput)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(FfmpegCliThroughput)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
    // Created before any benchmark runs and kept alive for the whole run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
