/*
 * Builds synthetic screen recordings for the export benchmarks and times ffmpeg over one.
 * generatedRecording renders a tall page once with screenPage and copies a scrolling window of it
 * into each frame. It paints a moving block on each frame, feeds the frames to MovieWriter, and
 * adds travellingPointer's track. Each result is memoised for the process. The file is also kept
 * on disk, which first holds a partial name that is renamed only after the writer finishes.
 * cpuSeconds reads getrusage, and timedFfmpeg brackets the child run with it.
 */
#include "generated_recording.h"

#include "export/export_encoding.h"
#include "platform/media/movie_writer.h"

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace kestrova::bench {

namespace fs = std::filesystem;

namespace {

fs::path recordingsFolder() {
    const fs::path folder = fs::temp_directory_path() / "kestrova-export-bench";
    fs::create_directories(folder);
    return folder;
}

// A page of text lines and panels, taller than the frame, to scroll through.
QImage screenPage(int width, int height) {
    // The page is twice the frame's height, so any scroll offset below height still leaves a full
    // frame of rows to copy.
    QImage page(width, height * 2, QImage::Format_RGB32);
    page.fill(QColor(246, 246, 248));
    QPainter painter(&page);
    QFont font = painter.font();
    font.setPixelSize(std::max(10, height / 60));
    painter.setFont(font);
    // Line spacing is 1.5 times the font size. At height 1080 the font is 18 px and the lines are
    // 27 px apart.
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

}  // namespace

MouseTrackData travellingPointer(int width, int height, double seconds) {
    MouseTrackData track;
    track.frameWidth = width;
    track.frameHeight = height;
    track.sourceKind = MouseTrackSourceKind::screen;
    for (int i = 0; i <= int(seconds * 60); ++i) {
        const double t = i / 60.0;
        // Each 1.5 s block advances the phase by exactly 1: it moves during the first second and
        // holds for the last half. At t=1.2 the phase is 0+1=1, and at t=1.6 it is 1+0.1=1.1.
        const double phase = std::floor(t / 1.5) + std::min(std::fmod(t, 1.5), 1.0);
        const QPointF at(width * (0.5 + 0.35 * std::sin(phase * 1.3)), height * (0.5 + 0.35 * std::cos(phase * 0.9)));
        track.positions.push_back({t, at, std::nullopt});
    }
    // Clicks fall at 1.2 s, 2.7 s, and so on, inside each resting half-second, at the sampled
    // position.
    for (double t = 1.2; t < seconds; t += 1.5) track.clicks.push_back({t, *track.position(t), true});
    return track;
}

GeneratedRecording generatedRecording(int width, int height, int frameRate, double seconds) {
    // Keyed on all four arguments, so a repeat call in the same process returns the stored value
    // without touching the disk.
    static std::map<std::tuple<int, int, int, double>, GeneratedRecording> made;
    const auto key = std::make_tuple(width, height, frameRate, seconds);
    if (auto found = made.find(key); found != made.end()) return found->second;
    GeneratedRecording recording;
    recording.file = recordingsFolder() / QStringLiteral("Recording %1x%2 %3fps %4s.mp4")
                                              .arg(width).arg(height).arg(frameRate).arg(seconds).toStdString();
    recording.width = width;
    recording.height = height;
    recording.frameRate = frameRate;
    recording.seconds = seconds;
    recording.track = travellingPointer(width, height, seconds);
    made[key] = recording;
    if (fs::exists(recording.file)) return recording;

    const fs::path partial = recording.file.string() + ".partial.mp4";
    platform::MovieWriterSettings settings;
    settings.path = partial;
    settings.width = width;
    settings.height = height;
    settings.frameRate = frameRate;
    // The bit rate scales with pixel area from 20 Mbit/s at 1920x1080. At 1280x720 it is
    // 20e6*921600/2073600, about 8.9 Mbit/s.
    settings.bitrate = int64_t(20e6 * width * height / (1920.0 * 1080));
    settings.dropWhenBusy = false;
    platform::MovieWriter writer(settings);
    writer.start();
    writer.startSession(0);
    const QImage page = screenPage(width, height);
    const int frames = int(seconds * frameRate);
    for (int i = 0; i < frames; ++i) {
        platform::VideoFrame frame = platform::VideoFrame::allocate(width, height);
        const double t = double(i) / frameRate;
        // The scroll rises height/8 per second for the first 2 s of each 4 s, then holds, and each
        // finished 4 s adds height/4. At height 1080 and t=5 this gives 135+270=405. Taking it
        // modulo height keeps it inside the page.
        const int scroll = int(std::min(std::fmod(t, 4.0), 2.0) * height / 8 + std::floor(t / 4) * height / 4) %
                           height;
        for (int y = 0; y < height; ++y) {
            // Copies width*4 bytes, the RGB32 pixels, and steps by the frame's own stride, which
            // may exceed that.
            std::memcpy(frame.data() + size_t(y) * size_t(frame.stride()), page.constScanLine(y + scroll),
                        size_t(width) * 4);
        }
        // This QImage constructor wraps the frame's buffer without copying, so the painting lands
        // in the frame.
        QImage canvas(frame.data(), width, height, frame.stride(), QImage::Format_RGB32);
        // The block moves 3 px per frame from a tenth of the width and wraps after half the width.
        QPainter(&canvas).fillRect(QRect(int(width * 0.1 + i * 3 % (width / 2)), height * 3 / 4, width / 10, height / 10),
                                   QColor(230, 80, 40));
        frame.setTime(t);
        writer.appendVideo(frame);
    }
    // Waits until the file is complete, so the rename never exposes a half-written recording.
    writer.finish().waitForFinished();
    fs::rename(partial, recording.file);
    return recording;
}

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

Timed timedFfmpeg(const GeneratedRecording& recording, int frameRate, QSizeF size, const fs::path& output) {
    const int64_t bitrate = videoBitrate(frameRate, size.width(), size.height(), true, false, false);
    const QStringList arguments{
        "-v", "error", "-y", "-i", QString::fromStdString(recording.file.string()),
        "-vf", QStringLiteral("crop=iw/2:ih/2,scale=%1:%2:flags=lanczos,format=yuv420p")
                   .arg(int(size.width())).arg(int(size.height())),
        "-r", QString::number(frameRate), "-an",
        "-c:v", "libx264", "-preset", kExportEncoderPreset, "-profile:v", "high",
        "-b:v", QString::number(bitrate), "-g", QString::number(keyFrameInterval(frameRate, true)),
        QString::fromStdString(output.string())};
    QProcess ffmpeg;
    QElapsedTimer timer;
    // RUSAGE_CHILDREN counts only children that have been waited for, so the second reading
    // follows waitForFinished.
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    timer.start();
    ffmpeg.start("ffmpeg", arguments);
    ffmpeg.waitForFinished(-1);
    return {timer.nsecsElapsed() / 1e9, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore, size};
}

}  // namespace kestrova::bench
