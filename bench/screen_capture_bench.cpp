// Capturing a whole 1920x1080 display at 60 frames per second: how many frames
// arrive per second, how many frame times pass without a frame, and the CPU
// time per frame of our capture thread and of the X server that copies the
// pixels. Run it inside scripts/test-session (Xvfb), optionally under
// taskset -c 0,1 to see it on two cores.

#include "platform/core/clock.h"
#include "platform/screen/capture_stream.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

using namespace kestrova::platform;

// The X server's process, from the lock file of $DISPLAY; 0 when unknown.
pid_t xServerProcess() {
    const QString display = qEnvironmentVariable("DISPLAY");
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(display.mid(display.indexOf(':') + 1).section('.', 0, 0)));
    if (!lock.open(QIODevice::ReadOnly)) return 0;
    return pid_t(lock.readAll().trimmed().toInt());
}

// User plus system CPU seconds of a process.
double processCpuSeconds(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = stat.readAll().split(' ');
    if (fields.size() < 15) return 0;
    return double(fields[13].toLongLong() + fields[14].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

void BM_CaptureDisplay1080p60(benchmark::State& state) {
    const double seconds = double(state.range(0));
    const pid_t server = xServerProcess();
    double frames = 0, missed = 0, withoutBuffer = 0, captureCpu = 0, serverCpu = 0, elapsed = 0;
    for (auto _ : state) {
        std::atomic<uint64_t> touched{0};
        CaptureStreamConfiguration configuration;
        configuration.width = 1920;
        configuration.height = 1080;
        configuration.minimumFrameInterval = 1.0 / 60;
        // The receiver reads one byte per frame, as a consumer would look at it.
        CaptureStream stream(CaptureTarget::display(QRect(0, 0, 1920, 1080)), configuration,
                             [&](const VideoFrame& frame) { touched += frame.data()[frame.stride() * 540 + 3840]; }, {});
        const double serverBefore = server ? processCpuSeconds(server) : 0;
        const double start = monotonicSeconds();
        stream.start();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const CaptureStreamStatistics statistics = stream.statistics();
        elapsed += monotonicSeconds() - start;
        stream.stop().waitForFinished();
        serverCpu += server ? processCpuSeconds(server) - serverBefore : 0;
        frames += double(statistics.deliveredFrames);
        missed += double(statistics.missedIntervals);
        withoutBuffer += double(statistics.framesWithoutBuffer);
        captureCpu += statistics.captureCpuSeconds;
        benchmark::DoNotOptimize(touched.load());
    }
    state.counters["frames_per_second"] = frames / elapsed;
    state.counters["missed_intervals"] = missed / double(state.iterations());
    state.counters["frames_without_buffer"] = withoutBuffer / double(state.iterations());
    state.counters["capture_cpu_ms_per_frame"] = frames > 0 ? captureCpu * 1000 / frames : 0;
    state.counters["xserver_cpu_ms_per_frame"] = frames > 0 ? serverCpu * 1000 / frames : 0;
}

}  // namespace

BENCHMARK(BM_CaptureDisplay1080p60)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
