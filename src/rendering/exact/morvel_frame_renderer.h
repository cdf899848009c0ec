#pragma once

#include "rendering/camera_frame_cache.h"
#include "rendering/export_settings.h"

#include <QImage>
#include <QSizeF>

#include <filesystem>

namespace kestrova {

class CameraFrameReader;

// The host of the exact export pipeline and of GIF export: it holds the
// export's output size and settings and supplies the camera pictures that the
// exact frame view draws for camera annotations, reading each camera file
// through one reader for the whole export (tolerance 1/30 s).
//
// The exporters call extractCameraFrames once per frame for every camera
// annotation visible at the frame's time (start ≤ t ≤ end + 0.18 s) and
// leave out those without a picture; the view draws a placeholder instead.
// One renderer belongs to one thread at a time.
class MorvelFrameRenderer {
public:
    MorvelFrameRenderer(QSizeF outputSize, ExportSettings settings);
    ~MorvelFrameRenderer();
    MorvelFrameRenderer(const MorvelFrameRenderer&) = delete;
    MorvelFrameRenderer& operator=(const MorvelFrameRenderer&) = delete;

    QSizeF outputSize() const { return outputSize_; }
    const ExportSettings& settings() const { return settings_; }

    // The camera picture of `annotation` at the frame's source time `time`,
    // the moment the preview's camera player shows: the camera file runs on
    // the recording's clock. A null image without a camera file, for an
    // unreadable file, or for a time before 0 or past the file's end; a
    // picture that cannot be decoded logs one line and gives none too.
    QImage extractCameraFrames(const Annotation& annotation, double time);

    // The reader of one camera file; null when the file cannot be read.
    CameraFrameReader* cameraGenerator(const std::filesystem::path& file);

private:
    QSizeF outputSize_;
    ExportSettings settings_;
    CameraFrameCache cameraGenerators_;
};

}  // namespace kestrova
