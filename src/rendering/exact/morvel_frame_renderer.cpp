/*
 * Supplies the camera pictures drawn for camera annotations. Each camera file gets one reader from
 * the cache, which lives as long as the renderer. A frame is read only for a time inside the
 * file's duration. A failed read or an empty picture is logged and becomes a null image.
 */
#include "rendering/exact/morvel_frame_renderer.h"

#include "platform/core/log.h"
#include "platform/media/media_error.h"
#include "rendering/camera_frame_reader.h"

namespace kestrova {

namespace {
// The time tolerance, in seconds, handed to the camera cache for its readers.
constexpr double kCameraTolerance = 1.0 / 30;
}  // namespace

MorvelFrameRenderer::MorvelFrameRenderer(QSizeF outputSize, ExportSettings settings)
    : outputSize_(outputSize), settings_(std::move(settings)), cameraGenerators_(kCameraTolerance, settings_.packageFolder) {}

MorvelFrameRenderer::~MorvelFrameRenderer() = default;

QImage MorvelFrameRenderer::extractCameraFrames(const Annotation& annotation, double time) {
    if (!annotation.cameraVideoURL) return {};
    CameraFrameReader* reader = cameraGenerator(*annotation.cameraVideoURL);
    if (!reader) return {};
    if (time < 0 || time > reader->duration()) return {};
    try {
        QImage picture = reader->frameAt(time);
        // An empty result is treated like a decoding error, so both are logged the same way.
        if (picture.isNull()) throw platform::MediaError("the camera video holds no pictures");
        return picture;
    } catch (const platform::MediaError& error) {
        platform::logLine(std::string("⚠️ [MorvelFrameRenderer] Camera frame extraction failed: ") + error.what());
        return {};
    }
}

CameraFrameReader* MorvelFrameRenderer::cameraGenerator(const std::filesystem::path& file) {
    return cameraGenerators_.reader(file);
}

}  // namespace kestrova
