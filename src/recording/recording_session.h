#pragma once

#include "recording/video_encoder.h"
#include "records/capture_source.h"
#include "records/recording_settings.h"

#include <QFuture>
#include <QPromise>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace kestrova {

// The writers of one recording and the times the capture threads share. Each
// value is read and written under one short lock; a thread that uses a writer
// works on its own reference, taken under that lock.
class RecordingWriters {
public:
    struct Main {
        std::shared_ptr<VideoEncoder> encoder;
        std::optional<int> systemAudioTrack;
        std::optional<int> microphoneTrack;
    };

    Main main() const;
    void setMain(Main main);
    std::shared_ptr<VideoEncoder> camera() const;
    void setCamera(std::shared_ptr<VideoEncoder> encoder);
    std::shared_ptr<VideoEncoder> macScreen() const;
    void setMacScreen(std::shared_ptr<VideoEncoder> encoder);

    // The time of the first recorded screen frame; the first call sets it.
    double noteVideoSessionStart(double time);
    std::optional<double> videoSessionStart() const;
    double noteMacScreenSessionStart(double time);

    // Screen frames handed to the main writer; written by the frame path only.
    std::atomic<int64_t> frameCount{0};

private:
    mutable std::mutex mutex_;
    Main main_;
    std::shared_ptr<VideoEncoder> camera_;
    std::shared_ptr<VideoEncoder> macScreen_;
    std::optional<double> videoSessionStart_;
    std::optional<double> macScreenSessionStart_;
};

// One running recording as its capture threads see it: what the start fixed,
// the writers, and one lock per kind of buffer so that each kind is handled
// one buffer at a time, in arrival order. Capture threads hold a reference
// while they handle a buffer; when the last reference goes, `released()`
// finishes, so that whoever finishes the writers knows no buffer can reach
// them any more.
class RecordingSession {
public:
    struct Config {
        RecordingSettings settings;
        std::optional<CaptureSource> source;
        std::optional<std::filesystem::path> outputURL;
        std::optional<std::filesystem::path> macScreenOutputURL;
        bool isDualRecording = false;
        std::optional<uint32_t> macDisplayID;
    };

    RecordingSession(Config config, std::shared_ptr<RecordingWriters> writers);
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    const Config config;
    const std::shared_ptr<RecordingWriters> writers;
    QFuture<void> released() { return released_.future(); }

    // Screen frames of the recorded source, one at a time.
    std::mutex videoPath;
    // Frames of the Mac display of a dual recording; guards lastMacScreenWriterAttempt.
    std::mutex macScreenPath;
    std::optional<double> lastMacScreenWriterAttempt;
    std::mutex systemAudioPath;
    std::mutex macScreenAudioPath;
    // Microphone buffers, one at a time.
    std::mutex microphonePath;

private:
    QPromise<void> released_;
};

}  // namespace kestrova
