// What a movie export costs, beside ffmpeg doing the least comparable work:
//
//   build/bench/export_bench
//
// Recordings are generated once into "kestrova-export-bench" of the
// temporary folder and kept for later runs: screen-like pictures
// (a page of text and panels that scrolls now and then, a coloured block that
// moves), a pointer that travels and clicks every 1.5 s, written like a
// recording (libx264 ultrafast, 20 Mbit/s per 1080p).
//
// Export1080p60: a 20 s 1080p60 recording with automatic zoom, the cursor, a
// ripple click effect and a gradient background with padding and shadow, at
// the export dialog's defaults but for the size ("1080p", 30 fps, MP4,
// H.264): the exporter's wall time, beside ffmpeg cropping and Lanczos-
// scaling the same source to the same size with the same encoder, preset,
// bit rate and key-frame interval. Counters: seconds of each, their ratio
// (ffmpeg's time over ours: above 1 we are faster) and our realtime factor.
// Export1080p60At60fps: the same at 60 frames a second.
// WorkersOnTheirOwnThreads: Export1080p60 with the frames drawn on threads
// outside Qt's global pool, where every large fill is split over that pool.
// Export4K: 10 s of 3840x2160 at 60 fps, the same edit.
// Passthrough: the 20 s 1080p60 recording trimmed, copied without decoding.
// PeakMemory: the peak resident size of a 1-minute and of a 10-minute export
// (640x360 at 30 fps, the same edit), each in a child process.
// Gif2088x1174: a 16 s 2088x1174 recording with the same edit exported as a
// GIF at the dialog's defaults (15 fps, full size): seconds, realtime factor
// and the GIF's size in MB. The zoom follows the travelling pointer, so most
// frames change everywhere. Gif2088x1174Unzoomed: the same without the zoom,
// where a frame changes where the page scrolls, the block moves and the
// pointer is.
//
// The last line printed is the headline:
//   export_vs_ffmpeg=<ratio> realtime=<factor>

#include "export/export_encoding.h"
#include "export/export_settings_factory.h"
#include "export/gif_exporter.h"
#include "export/video_exporter.h"
#include "planning/auto_zoom_generator.h"
#include "platform/media/movie_writer.h"
#include "project/gradient_preset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <map>

using namespace kestrova;
namespace fs = std::filesystem;

namespace {

struct Source {
    fs::path file;
    int width = 0;
    int height = 0;
    int frameRate = 0;
    double seconds = 0;
    MouseTrackData track;
};

fs::path workFolder() {
    static QTemporaryDir dir;
    return fs::path(dir.path().toStdString());
}

// Generated recordings are kept between runs here.
fs::path recordingsFolder() {
    const fs::path folder = fs::temp_directory_path() / "kestrova-export-bench";
    fs::create_directories(folder);
    return folder;
}

// A page of text lines and panels, taller than the frame, to scroll through.
QImage screenPage(int width, int height) {
    QImage page(width, height * 2, QImage::Format_RGB32);
    page.fill(QColor(246, 246, 248));
    QPainter painter(&page);
    QFont font = painter.font();
    font.setPixelSize(std::max(10, height / 60));
    painter.setFont(font);
    const int line = font.pixelSize() * 3 / 2;
    for (int y = line, n = 0; y < page.height(); y += line, ++n) {
        painter.setPen(n % 7 == 0 ? QColor(20, 90, 200) : QColor(30, 30, 30));
        painter.drawText(width / 12, y,
                         QStringLiteral("%1  Kestrova records the screen and turns it into a tutorial video, "
                                        "line %2 of the page")
                             .arg(n)
                             .arg(n * 37 % 1000));
    }
    for (int i = 0; i < 6; ++i) {
        painter.fillRect(QRect(width * 2 / 3, height / 10 + i * height / 3, width / 4, height / 5),
                         QColor::fromHsv(i * 50, 90, 230));
    }
    return page;
}

// The pointer travelling over the frame, a click every 1.5 s.
MouseTrackData travellingPointer(int width, int height, double seconds) {
    MouseTrackData track;
    track.frameWidth = width;
    track.frameHeight = height;
    track.sourceKind = MouseTrackSourceKind::screen;
    for (int i = 0; i <= int(seconds * 60); ++i) {
        const double t = i / 60.0;
        // Moves for a second, rests for half a second.
        const double phase = std::floor(t / 1.5) + std::min(std::fmod(t, 1.5), 1.0);
        const QPointF at(width * (0.5 + 0.35 * std::sin(phase * 1.3)), height * (0.5 + 0.35 * std::cos(phase * 0.9)));
        track.positions.push_back({t, at, std::nullopt});
    }
    for (double t = 1.2; t < seconds; t += 1.5) track.clicks.push_back({t, *track.position(t), true});
    return track;
}

Source generatedRecording(int width, int height, int frameRate, double seconds) {
    static std::map<std::tuple<int, int, int, double>, Source> made;
    const auto key = std::make_tuple(width, height, frameRate, seconds);
    if (auto found = made.find(key); found != made.end()) return found->second;
    Source source;
    source.file = recordingsFolder() / QStringLiteral("Recording %1x%2 %3fps %4s.mp4")
                                     .arg(width).arg(height).arg(frameRate).arg(seconds).toStdString();
    source.width = width;
    source.height = height;
    source.frameRate = frameRate;
    source.seconds = seconds;
    source.track = travellingPointer(width, height, seconds);
    made[key] = source;
    if (fs::exists(source.file)) return source;

    const fs::path partial = source.file.string() + ".partial.mp4";
    platform::MovieWriterSettings settings;
    settings.path = partial;
    settings.width = width;
    settings.height = height;
    settings.frameRate = frameRate;
    settings.bitrate = int64_t(20e6 * width * height / (1920.0 * 1080));
    settings.dropWhenBusy = false;
    platform::MovieWriter writer(settings);
    writer.start();
    writer.startSession(0);
    const QImage page = screenPage(width, height);
    const int frames = int(seconds * frameRate);
    for (int i = 0; i < frames; ++i) {
        platform::VideoFrame frame = platform::VideoFrame::allocate(width, height);
        // Scrolls during the first half of every 4 s.
        const double t = double(i) / frameRate;
        const int scroll = int(std::min(std::fmod(t, 4.0), 2.0) * height / 8 + std::floor(t / 4) * height / 4) %
                           height;
        for (int y = 0; y < height; ++y) {
            std::memcpy(frame.data() + size_t(y) * size_t(frame.stride()), page.constScanLine(y + scroll),
                        size_t(width) * 4);
        }
        QImage canvas(frame.data(), width, height, frame.stride(), QImage::Format_RGB32);
        QPainter(&canvas).fillRect(QRect(int(width * 0.1 + i * 3 % (width / 2)), height * 3 / 4, width / 10, height / 10),
                                   QColor(230, 80, 40));
        frame.setTime(t);
        writer.appendVideo(frame);
    }
    writer.finish().waitForFinished();
    fs::rename(partial, source.file);
    return source;
}

// The edit of every export here: automatic zoom, the cursor, ripple clicks,
// a gradient background with padding and shadow; the dialog's defaults but
// for the size.
ExportSettings editedSettings(const Source& source, int frameRate) {
    ExportSettings settings;
    settings.mouseTrackData = source.track;
    settings.cursorStyle = CursorStyle::automatic;
    settings.clickEffect = ClickEffect::ripple;
    settings.background = ExportBackground::gradient(GradientPreset::builtIns().front().colors, 45);
    settings.padding = 0.2;
    settings.includeAudio = false;
    settings.zoomSegments = AutoZoomGenerator::generateSegments(source.track.positions, source.track.clicks,
                                                                source.width, source.height, source.seconds, {}, 0,
                                                                0, {}, {});
    ExportOptions options;
    options.videoQuality = ExportQuality::medium1080p;
    options.videoFrameRate = *exportFrameRate(frameRate);
    applyExportOptions(settings, options);
    return settings;
}

struct Timed {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system, all threads
    QSizeF outputSize;
};

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

Timed timedExport(const Source& source, const ExportSettings& settings, ParallelFrameRenderer::Options options = {}) {
    const fs::path destination = workFolder() / "Export.mp4";
    VideoExporter exporter(source.file, destination, settings);
    exporter.setRenderOptions(options);
    QElapsedTimer timer;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    timer.start();
    exporter.exportMovie();
    return {timer.nsecsElapsed() / 1e9, cpuSeconds(RUSAGE_SELF) - cpuBefore, exporter.outputSize()};
}

// ffmpeg cropping the middle half of the source and scaling it with Lanczos
// to `size`, encoding like the export.
Timed timedFfmpeg(const Source& source, const ExportSettings& settings, QSizeF size) {
    const int64_t bitrate = videoBitrate(settings.frameRate, size.width(), size.height(), true, false, false);
    const QStringList arguments{
        "-v", "error", "-y", "-i", QString::fromStdString(source.file.string()),
        "-vf", QStringLiteral("crop=iw/2:ih/2,scale=%1:%2:flags=lanczos,format=yuv420p")
                   .arg(int(size.width())).arg(int(size.height())),
        "-r", QString::number(settings.frameRate), "-an",
        "-c:v", "libx264", "-preset", kExportEncoderPreset, "-profile:v", "high",
        "-b:v", QString::number(bitrate), "-g", QString::number(keyFrameInterval(settings.frameRate, true)),
        QString::fromStdString((workFolder() / "ffmpeg.mp4").string())};
    QProcess ffmpeg;
    QElapsedTimer timer;
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    timer.start();
    ffmpeg.start("ffmpeg", arguments);
    ffmpeg.waitForFinished(-1);
    return {timer.nsecsElapsed() / 1e9, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore, size};
}

struct Headline {
    double ratio = 0;
    double realtime = 0;
};
Headline headline;

void reportBeside(benchmark::State& state, const Source& source, const ExportSettings& settings,
                  bool isHeadline) {
    Timed ours;
    Timed theirs;
    for (auto _ : state) {
        ours = timedExport(source, settings);
        theirs = timedFfmpeg(source, settings, ours.outputSize);
        state.SetIterationTime(ours.seconds);
    }
    state.counters["kestrova_s"] = ours.seconds;
    state.counters["ffmpeg_s"] = theirs.seconds;
    state.counters["kestrova_cpu_s"] = ours.cpuSeconds;
    state.counters["ffmpeg_cpu_s"] = theirs.cpuSeconds;
    state.counters["vs_ffmpeg"] = theirs.seconds / ours.seconds;
    state.counters["realtime"] = source.seconds / ours.seconds;
    state.SetLabel(QStringLiteral("output %1x%2").arg(ours.outputSize.width()).arg(ours.outputSize.height())
                       .toStdString());
    if (isHeadline) headline = {theirs.seconds / ours.seconds, source.seconds / ours.seconds};
}

void Export1080p60(benchmark::State& state) {
    const Source source = generatedRecording(1920, 1080, 60, 20);
    reportBeside(state, source, editedSettings(source, 30), true);
}

void Export1080p60At60fps(benchmark::State& state) {
    const Source source = generatedRecording(1920, 1080, 60, 20);
    reportBeside(state, source, editedSettings(source, 60), false);
}

void WorkersOnTheirOwnThreads(benchmark::State& state) {
    const Source source = generatedRecording(1920, 1080, 60, 20);
    QThreadPool ownThreads;
    ownThreads.setMaxThreadCount(QThreadPool::globalInstance()->maxThreadCount());
    Timed ours;
    for (auto _ : state) {
        ours = timedExport(source, editedSettings(source, 30), {&ownThreads, 0, 0});
        state.SetIterationTime(ours.seconds);
    }
    state.counters["kestrova_s"] = ours.seconds;
    state.counters["kestrova_cpu_s"] = ours.cpuSeconds;
    state.counters["realtime"] = source.seconds / ours.seconds;
}

void Export4K(benchmark::State& state) {
    const Source source = generatedRecording(3840, 2160, 60, 10);
    reportBeside(state, source, editedSettings(source, 30), false);
}

void Passthrough(benchmark::State& state) {
    const Source source = generatedRecording(1920, 1080, 60, 20);
    ExportSettings settings;
    settings.headTrim = 2.5;
    settings.tailTrim = 18;
    Timed ours;
    for (auto _ : state) {
        ours = timedExport(source, settings);
        state.SetIterationTime(ours.seconds);
    }
    state.counters["kestrova_s"] = ours.seconds;
    state.counters["realtime"] = (18 - 2.5) / ours.seconds;
}

// The peak resident size in MB of a child process (this program again) that
// makes the export of `source`.
double peakMegabytesOfExport(const Source& source) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--export-peak", QString::fromStdString(source.file.string()), QString::number(source.width),
                 QString::number(source.height), QString::number(source.seconds)});
    child.waitForFinished(-1);
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    return lines.last().toDouble();
}

// In the child: export the recording and print the peak resident size in MB.
int exportAndPrintPeak(char** argv) {
    Source source;
    source.file = argv[2];
    source.width = std::atoi(argv[3]);
    source.height = std::atoi(argv[4]);
    source.seconds = std::atof(argv[5]);
    source.track = travellingPointer(source.width, source.height, source.seconds);
    timedExport(source, editedSettings(source, 30));
    // The high-water mark of this process's own memory: getrusage's maximum
    // would carry over the parent's, whose memory the child shared until exec.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) std::printf("%.1f\n", std::atof(line.c_str() + 6) / 1024.0);
    }
    return 0;
}

void PeakMemory(benchmark::State& state) {
    const Source minute = generatedRecording(640, 360, 30, 60);
    const Source tenMinutes = generatedRecording(640, 360, 30, 600);
    double short_ = 0;
    double long_ = 0;
    for (auto _ : state) {
        short_ = peakMegabytesOfExport(minute);
        long_ = peakMegabytesOfExport(tenMinutes);
        state.SetIterationTime(1);
    }
    state.counters["peak_1min_MB"] = short_;
    state.counters["peak_10min_MB"] = long_;
}

void reportGif(benchmark::State& state, bool zoomed) {
    const Source source = generatedRecording(2088, 1174, 30, 16);
    ExportSettings settings = editedSettings(source, 30);
    if (!zoomed) settings.zoomSegments.clear();
    ExportOptions options;
    options.format = ExportFormat::gif;
    applyExportOptions(settings, options);
    const fs::path destination = workFolder() / "Export.gif";
    double seconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        GIFExporter exporter(source.file, destination, settings, GIFLoop::infinite);
        QElapsedTimer timer;
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        timer.start();
        exporter.exportGif();
        seconds = timer.nsecsElapsed() / 1e9;
        cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
        state.SetIterationTime(seconds);
    }
    state.counters["kestrova_s"] = seconds;
    state.counters["kestrova_cpu_s"] = cpu;
    state.counters["realtime"] = source.seconds / seconds;
    state.counters["size_MB"] = double(fs::file_size(destination)) / 1e6;
}

void Gif2088x1174(benchmark::State& state) { reportGif(state, true); }

void Gif2088x1174Unzoomed(benchmark::State& state) { reportGif(state, false); }

}  // namespace

BENCHMARK(Export1080p60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Export1080p60At60fps)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(WorkersOnTheirOwnThreads)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Export4K)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Passthrough)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(PeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Gif2088x1174)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(Gif2088x1174Unzoomed)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "--export-peak") == 0) return exportAndPrintPeak(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("export_vs_ffmpeg=%.2f realtime=%.2f\n", headline.ratio, headline.realtime);
    return 0;
}
