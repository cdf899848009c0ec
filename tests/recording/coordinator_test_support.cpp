/*
 * Helpers for the recording tests: reading packet times and averaged grey grids back from a
 * finished movie, turning a pixel rectangle into a fractional region source, running external
 * programs, and building coordinator services aimed at a test folder. Every wait goes through
 * waitUntil, which spins the event loop, so work the coordinator queues keeps running while a test
 * blocks. The future helpers are defined here, so only their explicitly instantiated types can be
 * used.
 */
#include "recording/coordinator_test_support.h"

#include "support/test_environment.h"

#include <QProcess>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <stdexcept>

namespace kestrova::testing {

std::vector<double> videoPacketTimes(const std::filesystem::path& movie) {
    AVFormatContext* context = nullptr;
    // A file that cannot be opened throws, but one whose stream info cannot be read yields an
    // empty list.
    if (avformat_open_input(&context, movie.c_str(), nullptr, nullptr) < 0) {
        throw std::runtime_error("cannot open " + movie.string());
    }
    std::vector<double> times;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        const int stream = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        AVPacket* packet = av_packet_alloc();
        // When no video stream is found the loop never runs, and the packet is still freed below.
        while (stream >= 0 && av_read_frame(context, packet) >= 0) {
            if (packet->stream_index == stream && packet->pts != AV_NOPTS_VALUE) {
                // The pts is scaled by the stream's time base; for example, 3000 in a 1/90000 base
                // is about 0.033 s.
                times.push_back(double(packet->pts) * av_q2d(context->streams[stream]->time_base));
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&context);
    // Packets arrive in file order, which with reordered frames is not presentation order.
    std::sort(times.begin(), times.end());
    return times;
}

std::vector<QByteArray> averagedCells(const std::filesystem::path& movie, const QRect& area, QSize cells) {
    // The area is cropped, then shrunk with area averaging to one pixel per cell and output as
    // 8-bit grey, so each frame is exactly width times height bytes.
    const QString filter = QStringLiteral("crop=%1:%2:%3:%4,scale=%5:%6:flags=area")
                               .arg(area.width())
                               .arg(area.height())
                               .arg(area.x())
                               .arg(area.y())
                               .arg(cells.width())
                               .arg(cells.height());
    QProcess process;
    // Passthrough keeps each decoded frame as it is, instead of duplicating or dropping frames to
    // reach a fixed rate.
    process.start("ffmpeg", {"-v", "error", "-i", QString::fromStdString(movie.string()), "-map", "0:v:0", "-vf",
                             filter, "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    // After two minutes it stops waiting, and whatever output was read by then is used.
    process.waitForFinished(120000);
    const QByteArray bytes = process.readAllStandardOutput();
    const int frameBytes = cells.width() * cells.height();
    std::vector<QByteArray> frames;
    // A trailing partial frame is dropped; a 12 by 1 grid gives one 12-byte slice per frame.
    for (int at = 0; at + frameBytes <= bytes.size(); at += frameBytes) frames.push_back(bytes.mid(at, frameBytes));
    return frames;
}

CaptureSource displayRegion(const platform::DisplayInfo& display, const QRect& pixels) {
    const QRectF frame(display.frame);
    // Each value becomes a fraction of the display frame; x = 240 on a 1920-wide display gives
    // 0.125.
    return CaptureSource::region(display.id, QRectF(pixels.x() / frame.width(), pixels.y() / frame.height(),
                                                    pixels.width() / frame.width(), pixels.height() / frame.height()));
}

int runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Polling the state instead of blocking keeps the event loop turning, for example for input
    // tracking during xdotool runs. The wait gives up after 20 s.
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(20));
    // A crashed process gives -1 rather than its exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

RecordingCoordinator::Services servicesWritingTo(const std::filesystem::path& folder, std::optional<int64_t> freeBytes) {
    RecordingCoordinator::Services services = RecordingCoordinator::Services::system();
    services.outputFolder = [folder] { return std::optional(folder); };
    // Free space is faked only when a value is given, and the lambda ignores which path it is
    // asked about.
    if (freeBytes) services.availableDiskSpace = [bytes = *freeBytes](const std::filesystem::path&) { return bytes; };
    return services;
}

template <typename T>
T awaitResult(QFuture<T> future) {
    waitUntil([&] { return future.isFinished(); }, std::chrono::seconds(20));
    return future.result();
}
// These instantiations are needed because the template body lives in this file, not in the header.
template std::shared_ptr<RecordingCoordinator::ReleasedRecording> awaitResult(
    QFuture<std::shared_ptr<RecordingCoordinator::ReleasedRecording>>);
template std::filesystem::path awaitResult(QFuture<std::filesystem::path>);
template std::optional<std::filesystem::path> awaitResult(QFuture<std::optional<std::filesystem::path>>);

void awaitDone(QFuture<void> future) {
    waitUntil([&] { return future.isFinished(); }, std::chrono::seconds(20));
    // Calling waitForFinished after the bounded wait makes a failed future rethrow here, and it
    // blocks on if the 20 s ran out.
    future.waitForFinished();
}

}  // namespace kestrova::testing
