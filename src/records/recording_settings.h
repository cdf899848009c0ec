#pragma once

#include "platform/core/json.h"
#include "records/capture_aspect_ratio.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kestrova {

// The camera recorded with the screen, and how its overlay looks.
struct CameraOverlaySettings {
    bool enabled = false;
    QString position = QStringLiteral("Bottom Right");
    double size = 200;
    double borderWidth = 3;
    QString borderColor = QStringLiteral("#FFFFFF");

    bool operator==(const CameraOverlaySettings&) const = default;

    platform::Json toJson() const;
    static CameraOverlaySettings fromJson(const platform::JsonReader& in);
};

// The capture quality a settings text names.
enum class RecordingVideoQuality { native, p720, p1080, uhd4K };

// "Native", "720p", "1080p" or "4K", exactly; no value for any other text.
std::optional<RecordingVideoQuality> parseRecordingVideoQuality(const QString& text);

// The video bit rate, in bits per second, for frames of the given size at the
// given rate: 0.34 bits per pixel per frame, at least 80 Mbit/s from 1080p up
// (45 Mbit/s below), at most 240 Mbit/s.
int64_t recommendedBitrate(double width, double height, int64_t frameRate);

// How the next recording is made. Stored in the user defaults under
// "RecordingSettings" as one compact JSON document.
struct RecordingSettings {
    QString videoQuality = QStringLiteral("Native");
    int64_t frameRate = 60;
    bool recordSystemAudio = true;
    bool recordMicrophone = false;
    CaptureAspectRatio captureAspectRatio = CaptureAspectRatio::original;
    CameraOverlaySettings cameraOverlay;
    QString outputDirectory;  // a folder path
    QString filenamePrefix = QStringLiteral("Kestrova");
    bool dualRecordingEnabled = false;
    std::optional<uint32_t> dualRecordingMacDisplayID;

    bool operator==(const RecordingSettings&) const = default;

    // The defaults, with the output folder set to the user's videos folder
    // (looked up on each call).
    static RecordingSettings defaultSettings();

    // The stored settings, or the defaults when none are stored or the stored
    // document is incomplete or unreadable. A fixed capture quality (720p,
    // 1080p, 4K) reads back as "Native".
    static RecordingSettings load();

    // Stores the settings; a value that cannot be encoded stores nothing.
    void save() const;

    platform::Json toJson() const;
    static RecordingSettings fromJson(const platform::JsonReader& in);
};

}  // namespace kestrova
