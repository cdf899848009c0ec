// What the recorder costs in CPU, inside scripts/test-session (Xvfb and the
// private audio server), on the first two cores this process may use:
//
//   scripts/test-session build/bench/recorder_cpu_bench
//
// IdleApplication: the Kestrova application itself, started with a set-up
// home, showing its control bar with nothing shared; its CPU time over
// KESTROVA_BENCH_SECONDS (default 10), as a percentage of one core.
// Previewing: a display shared for the preview (60 frames a second) and the
// preview window showing it, on that display; the display still but for the
// preview itself, or with the moving picture below on it.
// Recording1080p60: the 1920x1080 display recorded at 60 frames a second with
// system audio, microphone and the pointer and keyboard trackers, while a
// 640x360 picture on it moves 60 times a second, beside ffmpeg doing the same
// job: x11grab with libx264 ultrafast for the screen (without the pointer,
// which our recording leaves out too and tracks apart), and the same two
// audio sources to AAC. The CPU of each while recording (ours over ffmpeg's),
// the frames each wrote against those the time allowed, and of those the
// fresh ones (a picture other than the frame before it: a grabber that falls
// behind takes two pictures of the same screen in a row, which costs little
// to encode), with the CPU per fresh frame of each. ffmpeg encodes what our
// writer encodes: 4:2:0 (its default for a BGR source is 4:4:4, about twice
// the encoding work), the same average bit rate and key-frame interval, AAC
// at 128 kbit/s, libx264's own thread count in both.
//
// ffmpeg's screen and its sound run as two processes, their CPU summed (and
// printed apart: ffmpeg_screen_cpu_percent, ffmpeg_sound_cpu_percent). In
// one process ffmpeg reads its three inputs in turn, each from a queue of 8
// packets: while it waits for the next sound packet the screen's queue fills
// and x11grab stops, then catches up with pictures of the same screen in a
// row. Its recording then held 11-15 fresh frames a second of 60, and its CPU
// swung with how often that happened (34-49 % of a core). Deeper queues
// (-thread_queue_size 1024) kept 80-90 % of its pictures fresh, its CPU then
// swinging between 80 and 125 %. Apart, nothing holds x11grab back: its
// recording holds 59.3-59.5 fresh frames a second, as ours holds 60.
//
// While a figure is measured the bench's main thread sleeps in the event loop
// as the application's does, so that only the recorder's own work is counted.
// Previewing and Recording1080p60 also print where their CPU went, by thread:
// "main" (the event loop: preview deliveries, pointer and keyboard tracks),
// kestrova-screen (grabs), kestrova-writer (colour conversion, libx264's
// calling side, AAC, muxing), kestrova-audio (the two sound sources), and the
// name of the thread that opened the encoder (a pool's "Thread (pooled)"),
// which libx264's own threads inherit. Neither side is charged for the X
// server's copies (ffmpeg has it copy the whole screen at every frame).
//
// Figures, Recording1080p60 over 10 s, load average of the 8-core machine
// beside them (the ratio counts; the percentages grow with the load):
//
//   ffmpeg in one process (11-15 fresh frames a second), load 1-12:
//     ours 38.8-42.6 %, ffmpeg 34-49 %, ours over ffmpeg 0.87, 0.92, 0.93,
//     1.10, 1.23
//   ffmpeg's screen and sound apart (59.0-59.5 fresh frames a second):
//     load 7.0-9.5: ours 47.2, 47.4, 54.4 %; ffmpeg 77.4, 69.9, 79.8 %
//       (screen 69.6, 62.6, 70.7; sound 7.8, 7.3, 9.1); ours over ffmpeg
//       0.61, 0.68, 0.68; no frame dropped by our writer
//     load 9-11: ours 38.1-45.1 %, ffmpeg 68.4-80.0 %, ours over ffmpeg
//       0.48-0.65
//
// Where ours goes: about two thirds is libx264 (its threads 23-32 %, and its
// calling side in kestrova-writer about 2.5 %, which copies each picture in
// and estimates its cost for the rate control), the AAC of the two tracks
// about 3 %, the colour conversion of the changed box about 1 %, the grabs
// 2-3 %, the two sound sources 2-4.5 %, the main thread 1.2-2 %. libx264's
// threads cost the same with 2 frame threads, 2 slices or its own choice of
// 3 frame threads here (22.9-23.2 % each). Most of libx264's work is on the
// whole picture whatever changed: told which macroblocks did not change (its
// mb_info, which FFmpeg 5.1's libx264 encoder cannot pass on), libx264 alone
// encoding this picture at 60 frames a second on two cores, at this bit rate
// with its own thread count, stayed at 31-33 % of a core (one thread: 32 % to
// 28 %; a constant quantiser: 28 % to 25 %).

#include "capture/device_manager.h"
#include "capture/screen_capture_manager.h"
#include "platform/core/clock.h"
#include "platform/screen/display_list.h"
#include "recorder_ui/screen_preview_window.h"
#include "recording/recording_coordinator.h"
#include "records/app_state.h"
#include "records/recording_settings.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace kestrova;

namespace {

double benchSeconds() {
    const char* value = std::getenv("KESTROVA_BENCH_SECONDS");
    return value ? std::max(1, std::atoi(value)) : 10;
}

// User plus system CPU seconds of a process, from /proc.
double processCpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double ownCpuSeconds() { return processCpuSeconds(getpid()); }

// User plus system CPU seconds of each thread of this process, summed by
// thread name; the main thread is "main". Unnamed threads carry the name of
// the thread that started them (libx264's that of the thread opening the
// encoder).
std::map<QString, double> threadCpuSeconds() {
    std::map<QString, double> byName;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(id + "/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (open < 0 || close < open || fields.size() < 13) continue;
        const QString name = id.toLongLong() == getpid() ? QStringLiteral("main")
                                                         : QString::fromUtf8(text.mid(open + 1, close - open - 1));
        byName[name] += double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    return byName;
}

// Prints where the CPU went between two readings of threadCpuSeconds, the
// largest first, as percentages of one core over `seconds`.
void printThreadBreakdown(const char* title, const std::map<QString, double>& before,
                          const std::map<QString, double>& after, double seconds) {
    std::vector<std::pair<double, QString>> spent;
    for (const auto& [name, cpu] : after) {
        const auto earlier = before.find(name);
        spent.emplace_back(cpu - (earlier == before.end() ? 0 : earlier->second), name);
    }
    std::sort(spent.rbegin(), spent.rend());
    std::printf("%s, %% of a core by thread:", title);
    for (const auto& [cpu, name] : spent) {
        if (cpu > 0) std::printf(" %s %.1f;", qPrintable(name), 100 * cpu / seconds);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// Runs the event loop for `seconds`, asleep between events as the
// application's own loop is (no polling of ours lands in the measure).
void spin(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(std::lround(seconds * 1000)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename T>
T await(QFuture<T> future) {
    while (!future.isFinished()) spin(0.02);
    return future.result();
}
void await(QFuture<void> future) {
    while (!future.isFinished()) spin(0.02);
    future.waitForFinished();
}

// What a recorded movie's video track holds, by FFmpeg's own tools.
struct VideoTrack {
    double frames = 0;
    double freshShare = 0;  // frames that differ from the one before them, of all frames
    double megabitsPerSecond = 0;
};

VideoTrack describeVideo(const QString& movie) {
    VideoTrack track;
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                            "stream=bit_rate,nb_read_packets", "-of", "csv=p=0", movie});
    probe.waitForFinished(60000);
    const QList<QByteArray> fields = probe.readAllStandardOutput().trimmed().split(',');
    if (fields.size() == 2) {
        track.megabitsPerSecond = fields[0].toDouble() / 1e6;
        track.frames = fields[1].toDouble();
    }
    // One checksum per decoded frame; a repeated picture repeats its checksum.
    QProcess checksums;
    checksums.start("ffmpeg", {"-v", "error", "-i", movie, "-map", "0:v", "-f", "framemd5", "-"});
    checksums.waitForFinished(120000);
    int fresh = 0;
    int all = 0;
    QByteArray previous;
    for (const QByteArray& line : checksums.readAllStandardOutput().split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QByteArray checksum = line.mid(line.lastIndexOf(',') + 1).trimmed();
        ++all;
        fresh += checksum != previous;
        previous = checksum;
    }
    track.freshShare = all > 0 ? double(fresh) / all : 0;
    return track;
}

// A home in which the application finds its projects folder granted, so it
// starts into its control bar.
QTemporaryDir& setUpHome() {
    static QTemporaryDir home;
    QDir(home.path()).mkpath("config/Kestrova");
    QDir(home.path()).mkpath("Kestrova Projects");
    const QString projects = home.path() + "/Kestrova Projects";
    QFile defaults(home.path() + "/config/Kestrova/defaults.json");
    defaults.open(QIODevice::WriteOnly);
    defaults.write(QStringLiteral("{\"defaultProjectSaveLocation\": {\"string\": \"%1\"}, "
                                  "\"defaultProjectSaveLocationBookmark\": {\"data\": \"%2\"}}")
                       .arg(projects, QString::fromLatin1(projects.toUtf8().toBase64()))
                       .toUtf8());
    return home;
}

void IdleApplication(benchmark::State& state) {
    const double seconds = benchSeconds();
    for (auto _ : state) {
        QTemporaryDir& home = setUpHome();
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.remove("QT_QPA_PLATFORM");
        app.setProcessEnvironment(environment);
        app.setProgram(QStringLiteral(KESTROVA_APP_PATH));
        app.setStandardOutputFile(QProcess::nullDevice());
        app.start();
        app.waitForStarted();
        spin(4);  // start-up settles
        const double before = processCpuSeconds(app.processId());
        spin(seconds);
        const double cpu = processCpuSeconds(app.processId()) - before;
        app.terminate();
        app.waitForFinished(5000);
        state.counters["cpu_percent_of_a_core"] = 100 * cpu / seconds;
    }
}

// A child process painting a moving 640x360 picture 60 times a second.
class MovingPicture {
public:
    MovingPicture() {
        painter_.setProgram(QApplication::applicationFilePath());
        painter_.setArguments({QStringLiteral("--paint-moving-picture")});
        painter_.start();
        painter_.waitForStarted();
        spin(1);
    }
    ~MovingPicture() {
        painter_.kill();
        painter_.waitForFinished();
    }

    static int run(int argc, char** argv) {
        QApplication app(argc, argv);
        QWidget window(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        window.setGeometry(200, 200, 640, 360);
        int frame = 0;
        struct Canvas : QWidget {
            int* frame;
            void paintEvent(QPaintEvent*) override {
                QPainter p(this);
                for (int x = 0; x < width(); x += 40) {
                    p.fillRect(x, 0, 20, height(), QColor::fromHsv((x + *frame * 7) % 360, 200, 230));
                }
                p.drawText(rect(), Qt::AlignCenter, QString::number(*frame));
            }
        } canvas;
        canvas.frame = &frame;
        canvas.setParent(&window);
        canvas.setGeometry(0, 0, 640, 360);
        window.show();
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++frame;
            canvas.update();
        });
        timer.start(16);
        return app.exec();
    }

private:
    QProcess painter_;
};

void Previewing(benchmark::State& state) {
    const double seconds = benchSeconds();
    for (auto _ : state) {
        std::optional<MovingPicture> picture;
        if (state.range(0)) picture.emplace();
        const std::vector<platform::DisplayInfo> displays = platform::listDisplays();
        AppState::shared().setAvailableScreens(displays);
        RecordingSettings settings;
        settings.frameRate = 60;
        RecordingCoordinator& coordinator = RecordingCoordinator::shared();
        await(coordinator.startPreview(CaptureSource::screen(displays.front()), settings));
        showScreenPreview();
        spin(1);
        const double before = ownCpuSeconds();
        const std::map<QString, double> threadsBefore = threadCpuSeconds();
        spin(seconds);
        state.counters["cpu_percent_of_a_core"] = 100 * (ownCpuSeconds() - before) / seconds;
        printThreadBreakdown(state.range(0) ? "Previewing a moving picture" : "Previewing a still display",
                             threadsBefore, threadCpuSeconds(), seconds);
        closeScreenPreview();
        coordinator.stopPreview();
        await(ScreenCaptureManager::shared().stopCapture());
    }
}

// Plays a tone into both sinks of the test session for as long as it lives.
class Tones {
public:
    explicit Tones(double seconds) {
        const QString pcm = folder_.path() + "/tone.raw";
        QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                     QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                                     "-ac", "2", "-f", "s16le", pcm});
        for (const char* sink : {"kestrova_null", "kestrova_mic"}) {
            auto player = std::make_unique<QProcess>();
            player->start("pacat", {"--playback", QStringLiteral("--device=%1").arg(sink), "--raw", pcm});
            players_.push_back(std::move(player));
        }
    }
    ~Tones() {
        for (auto& player : players_) {
            player->kill();
            player->waitForFinished();
        }
    }

private:
    QTemporaryDir folder_;
    std::vector<std::unique_ptr<QProcess>> players_;
};

void Recording1080p60(benchmark::State& state) {
    const double seconds = benchSeconds();
    for (auto _ : state) {
        MovingPicture picture;
        Tones tones(2 * seconds + 10);
        QTemporaryDir folder;
        const std::vector<platform::DisplayInfo> displays = platform::listDisplays();
        AppState::shared().setAvailableScreens(displays);

        // ffmpeg first, alone: the screen in one process, the two sound
        // sources in another (see the header for why).
        const QString ffmpegMovie = folder.path() + "/ffmpeg.mp4";
        const QString duration = QString::number(seconds + 2);
        QProcess ffmpegVideo;
        ffmpegVideo.start("ffmpeg", {"-v", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-framerate", "60",
                                     "-video_size", "1920x1080", "-i", qEnvironmentVariable("DISPLAY"), "-c:v",
                                     "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-b:v",
                                     QString::number(recommendedBitrate(1920, 1080, 60)), "-g", "120", "-t", duration,
                                     ffmpegMovie});
        QProcess ffmpegAudio;
        ffmpegAudio.start("ffmpeg", {"-v", "error", "-y", "-f", "pulse", "-i", "kestrova_null.monitor", "-f", "pulse",
                                     "-i", "kestrova_microphone", "-map", "0", "-map", "1", "-c:a", "aac", "-b:a",
                                     "128k", "-t", duration, folder.path() + "/ffmpeg.m4a"});
        ffmpegVideo.waitForStarted();
        ffmpegAudio.waitForStarted();
        spin(1);
        const double ffmpegVideoBefore = processCpuSeconds(ffmpegVideo.processId());
        const double ffmpegAudioBefore = processCpuSeconds(ffmpegAudio.processId());
        spin(seconds);
        const double ffmpegVideoCpu = processCpuSeconds(ffmpegVideo.processId()) - ffmpegVideoBefore;
        const double ffmpegAudioCpu = processCpuSeconds(ffmpegAudio.processId()) - ffmpegAudioBefore;
        const double ffmpegCpu = ffmpegVideoCpu + ffmpegAudioCpu;
        ffmpegVideo.waitForFinished(60000);
        ffmpegAudio.waitForFinished(60000);
        const VideoTrack ffmpegTrack = describeVideo(ffmpegMovie);

        RecordingCoordinator::Services services = RecordingCoordinator::Services::system();
        services.outputFolder = [&folder] { return std::optional(std::filesystem::path(folder.path().toStdString())); };
        RecordingCoordinator recorder(services);
        RecordingSettings settings;
        settings.frameRate = 60;
        settings.recordSystemAudio = true;
        settings.recordMicrophone = true;
        await(recorder.startRecording(CaptureSource::screen(displays.front()), settings));
        spin(1);
        const int64_t framesBefore = recorder.frameCount();
        const double before = ownCpuSeconds();
        const std::map<QString, double> threadsBefore = threadCpuSeconds();
        spin(seconds);
        const double ourCpu = ownCpuSeconds() - before;
        printThreadBreakdown("Recording", threadsBefore, threadCpuSeconds(), seconds);
        const int64_t frames = recorder.frameCount() - framesBefore;
        const platform::MovieWriterStats writer = recorder.videoEncoder()->stats();
        const platform::CaptureStreamStatistics capture = ScreenCaptureManager::shared().streamStatistics();
        const std::optional<std::filesystem::path> movie = await(recorder.stopRecording());
        DeviceManager::shared().stopMicrophoneCapture();
        const VideoTrack ourVideo = movie ? describeVideo(QString::fromStdString(movie->string())) : VideoTrack{};

        const double ourFresh = double(frames) / seconds * ourVideo.freshShare;
        const double ffmpegFresh = ffmpegTrack.frames / (seconds + 2) * ffmpegTrack.freshShare;
        state.counters["kestrova_cpu_percent"] = 100 * ourCpu / seconds;
        state.counters["ffmpeg_cpu_percent"] = 100 * ffmpegCpu / seconds;
        state.counters["ffmpeg_screen_cpu_percent"] = 100 * ffmpegVideoCpu / seconds;
        state.counters["ffmpeg_sound_cpu_percent"] = 100 * ffmpegAudioCpu / seconds;
        state.counters["cpu_ratio_to_ffmpeg"] = ffmpegCpu > 0 ? ourCpu / ffmpegCpu : 0;
        state.counters["frames_per_second"] = double(frames) / seconds;
        state.counters["ffmpeg_frames_per_second"] = ffmpegTrack.frames / (seconds + 2);
        state.counters["fresh_frames_per_second"] = ourFresh;
        state.counters["ffmpeg_fresh_frames_per_second"] = ffmpegFresh;
        state.counters["cpu_per_fresh_frame_ratio_to_ffmpeg"] =
            ffmpegCpu > 0 && ourFresh > 0 && ffmpegFresh > 0 ? (ourCpu / ourFresh) / (ffmpegCpu / ffmpegFresh) : 0;
        state.counters["video_mbit_per_second"] = ourVideo.megabitsPerSecond;
        state.counters["ffmpeg_video_mbit_per_second"] = ffmpegTrack.megabitsPerSecond;
        state.counters["frames_dropped_by_writer"] = double(writer.videoFramesDropped);
        state.counters["capture_missed_intervals"] = double(capture.missedIntervals);
    }
}

// The first two cores this process may run on, for it and its children.
void pinToTwoCores() {
    cpu_set_t allowed;
    sched_getaffinity(0, sizeof allowed, &allowed);
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    sched_setaffinity(0, sizeof two, &two);
}

}  // namespace

BENCHMARK(IdleApplication)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(Previewing)->ArgName("moving_picture")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(Recording1080p60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--paint-moving-picture") return MovingPicture::run(argc, argv);
    pinToTwoCores();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
