/*
 * Helpers shared by the recording coordinator. They turn paths and exceptions into log text, tell
 * whether a source is an iOS device, throw away an unneeded writer together with its file, and
 * build and start the main writer. discardWriter does its removal off the calling thread and
 * returns a future for it. startMainWriter creates, prepares, adds audio inputs to and starts a
 * VideoEncoder, in that order.
 */
#include "recording/recording_coordinator_internal.h"

#include "recording/encoder_error.h"
#include "recording/recording_error.h"

#include "platform/core/log.h"

#include <QFile>
#include <QtConcurrent>

#include <system_error>

namespace kestrova::coordinator_internal {

QString pathText(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

QString errorDescription(const std::exception& error) {
    // Encoder errors are tried first, then recording errors. Any other exception falls back to its
    // what() text, read as UTF-8.
    if (auto* encoder = dynamic_cast<const EncoderException*>(&error)) return encoder->debugDescription();
    if (auto* recording = dynamic_cast<const RecordingException*>(&error)) return recording->error().debugDescription();
    return QString::fromUtf8(error.what());
}

bool isIOSDevice(const std::optional<CaptureSource>& source) {
    return source && source->as<CaptureSource::IosDevice>() != nullptr;
}

QFuture<void> discardWriter(std::shared_ptr<VideoEncoder> writer) {
    // A null writer gives an already finished future, so callers can chain on the result in every
    // case.
    if (!writer) return QtFuture::makeReadyFuture();
    const std::filesystem::path file = writer->outputURL();
    auto remove = [file] {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    };
    // A writer that is not recording has nothing to finish. The lambda holds the last reference,
    // so the writer stays alive until the file is removed on a pool thread.
    if (!writer->isRecording()) return QtConcurrent::run([remove, last = std::move(writer)] { remove(); });
    // The file goes once the finish is done, on the writer's own thread, which
    // then also lets go of the writer.
    QFuture<std::filesystem::path> finished = writer->finish();
    return finished.then([remove, writer = std::move(writer)](QFuture<std::filesystem::path> done) {
        try {
            // A failed finish is swallowed here: the file is removed whether the finish succeeded
            // or threw.
            done.waitForFinished();
        } catch (...) {
        }
        remove();
    });
}

void startMainWriter(RecordingWriters::Main& main, const std::filesystem::path& outputURL,
                     const RecordingSettings& settings, int width, int height) {
    const int frameRate = RecordingCoordinator::writerFrameRate(settings.frameRate);
    const int64_t bitrate = recommendedBitrate(width, height, frameRate);
    platform::logLine(QStringLiteral("Delayed Encoder Init: Input %1x%2 -> Output %1x%2 @ %3fps, rate: %4kbps")
                          .arg(width)
                          .arg(height)
                          .arg(frameRate)
                          .arg(bitrate / 1000));
    main.encoder = std::make_shared<VideoEncoder>(outputURL, width, height, frameRate, bitrate);
    main.encoder->prepare();
    // Each requested track gets its own audio input, system audio before microphone. The inputs
    // are added after prepare and before start.
    if (settings.recordSystemAudio) main.systemAudioTrack = main.encoder->addAudioInput();
    if (settings.recordMicrophone) main.microphoneTrack = main.encoder->addAudioInput();
    main.encoder->start();
}

}  // namespace kestrova::coordinator_internal
