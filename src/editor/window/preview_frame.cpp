#include "editor/window/preview_frame.h"

#include "editor/model/editor_view_model.h"
#include "editor/window/canvas_cursor_state.h"
#include "editor/window/canvas_editing_aids.h"
#include "editor/window/player_layer_container_view.h"
#include "export/export_settings_factory.h"
#include "platform/media/frame_image.h"
#include "platform/media/media_player.h"
#include "platform/motion/reduce_motion.h"
#include "rendering/annotation_images.h"
#include "rendering/exact/export_frame_geometry.h"
#include "rendering/exact/export_frame_view.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrova {

namespace {

QPointF fraction(QPointF point, QSizeF size) { return {point.x() / size.width(), point.y() / size.height()}; }

// The videos of a dual recording are drawn side by side or one in the other
// rather than through the main player's layer (a device frame shows the main
// video alone).
bool showsDualVideo(const ExportSettings& settings) {
    return settings.dualVideoSettings && settings.deviceFrameType == DeviceFrameType::none;
}

// Gives `frame` the layer's picture of the part of the zoomed main video
// that its window shows, one picture pixel on each device pixel.
void placePlayerPicture(ExportFrameState& frame, const QImage& video, const PlayerLayerFilters& filters,
                        double scale, QImage reused) {
    const ExportVideoLayout layout = videoLayout(*frame.settings, frame.sourceSize, frame.outputSize);
    const QRectF zoomed =
        zoomedVideoPlacement(layout.videoRect, layout.contentRect, frame.zoom, frame.centerX, frame.centerY)
            .rect(layout.videoRect);
    const QRectF visible = zoomed & layout.videoRect;
    if (visible.isEmpty() || zoomed.isEmpty()) return;
    const QRect device(QPoint(int(std::floor(visible.left() * scale)), int(std::floor(visible.top() * scale))),
                       QPoint(int(std::ceil(visible.right() * scale)) - 1, int(std::ceil(visible.bottom() * scale)) - 1));
    const QRectF shown(device.x() / scale, device.y() / scale, device.width() / scale, device.height() / scale);
    const QRectF region((shown.x() - zoomed.x()) / zoomed.width(), (shown.y() - zoomed.y()) / zoomed.height(),
                        shown.width() / zoomed.width(), shown.height() / zoomed.height());
    const QRectF sourceRegion(region.x() * video.width(), region.y() * video.height(), region.width() * video.width(),
                              region.height() * video.height());
    frame.videoImage = filters.picture(video, sourceRegion, device.size(), std::move(reused));
    frame.videoImageRegion = region;
}

// The annotations the canvas draws: the stored ones in their order, a camera
// overlay only while they are on unless it is selected, `live` in place of
// the one of its id.
std::vector<Annotation> canvasAnnotations(const EditorViewModel& model, const std::optional<Annotation>& live) {
    const std::optional<QUuid>& selected = model.selectedAnnotationID();
    std::vector<Annotation> shown;
    for (const Annotation& annotation : model.annotations()) {
        if (annotation.type == AnnotationType::camera && !model.includeCameraOverlay() && annotation.id != selected)
            continue;
        shown.push_back(live && live->id == annotation.id ? *live : annotation);
    }
    return shown;
}

// The frame of `model` at `moment`, the players' pictures `video` and
// `companion` of that moment.
PreviewFrame frameAt(const EditorViewModel& model, const PlaybackMoment& moment, platform::VideoFrame video,
                     platform::VideoFrame companion, QSizeF canvas, const PlayerLayerContainerView& layer,
                     const std::optional<Annotation>& live, AnnotationImageCache* pictures) {
    PreviewFrame frame;
    ExportSettings canvasSettings = makeExportSettings(model, canvas.width(), canvas.height());
    canvasSettings.annotations = canvasAnnotations(model, live);
    if (pictures) pictures->fill(canvasSettings.annotations);
    auto settings = std::make_shared<const ExportSettings>(std::move(canvasSettings));
    frame.loading = !layer.player();
    frame.video = std::move(video);
    if (showsDualVideo(*settings)) frame.companion = std::move(companion);
    frame.filters = layer.filters();
    frame.contentsScale = layer.contentsScale();

    ExportFrameState& state = frame.state;
    // The picture's own size once there is one, so that the layout has its
    // shape exactly.
    state.sourceSize =
        frame.video.isValid() ? QSizeF(frame.video.width(), frame.video.height()) : model.sourceAspectSize();
    state.outputSize = canvas;
    state.time = moment.time;
    state.settings = settings;
    const ExportVideoLayout layout = videoLayout(*settings, state.sourceSize, canvas);
    if (const std::optional<CanvasCursorState> cursor = CanvasCursorState::of(model, moment, layout)) {
        state.cursorPosition = fraction(cursor->point, canvas);
        if (cursor->recentClick) {
            MouseClickEvent click = *cursor->recentClick;
            click.position = fraction(click.position, canvas);
            state.recentClick = click;
        }
    }
    // The dual videos are shown unzoomed; the pointer still follows the zoom.
    if (!showsDualVideo(*settings)) {
        state.zoom = moment.zoom.zoom;
        state.centerX = moment.zoom.centerX;
        state.centerY = moment.zoom.centerY;
    }
    state.typingContentScale = typingContentScale(layout.videoRect.width());
    state.editorCanvas = true;
    state.editingAnnotationID = model.selectedAnnotationID();
    state.reduceMotion = platform::ReduceMotion::shared().isOn();
    return frame;
}

}  // namespace

double typingContentScale(double videoWidth) { return std::clamp(videoWidth / 390, 0.85, 1.35); }

PreviewFrame PreviewFrame::make(const EditorViewModel& model, QSizeF canvas, const PlayerLayerContainerView& layer,
                                const std::optional<Annotation>& live, AnnotationImageCache* pictures) {
    const platform::MediaPlayer* companion = model.iosVideoPlayer().get();
    return frameAt(model, model.currentMoment(), layer.player() ? layer.player()->currentFrame() : platform::VideoFrame(),
                   companion ? companion->currentFrame() : platform::VideoFrame(), canvas, layer, live, pictures);
}

std::optional<PreviewFrame> PreviewFrame::makeAhead(const EditorViewModel& model, const PlaybackMoment& moment,
                                                    QSizeF canvas, const PlayerLayerContainerView& layer,
                                                    const std::optional<Annotation>& live,
                                                    AnnotationImageCache* pictures) {
    if (!layer.player()) return std::nullopt;
    std::optional<platform::VideoFrame> video = layer.player()->frameAt(moment.time);
    if (!video) return std::nullopt;
    platform::VideoFrame companion;
    if (const platform::MediaPlayer* player = model.iosVideoPlayer().get()) {
        companion = player->frameAt(moment.time).value_or(player->currentFrame());
    }
    return frameAt(model, moment, std::move(*video), std::move(companion), canvas, layer, live, pictures);
}

QImage PreviewFrame::render(QImage reused, QImage* video) const {
    const QSize pixels(int(std::ceil(state.outputSize.width() * contentsScale)),
                       int(std::ceil(state.outputSize.height() * contentsScale)));
    if (pixels.isEmpty()) return {};
    // A picture of its own size spares the allocation and the clearing of
    // new memory, which for a canvas-sized picture cost a millisecond.
    QImage image = reused.size() == pixels && reused.isDetached() ? std::move(reused)
                                                                   : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(contentsScale);
    image.fill(Qt::black);
    QPainter painter(&image);
    ExportFrameState frame = state;
    if (loading) {
        ExportFrameView(frame).paintBackground(painter);
        return image;
    }
    const QImage main = platform::imageOfFrame(this->video);
    const bool dual = showsDualVideo(*frame.settings);
    if (dual) {
        frame.videoImage = main;
        frame.secondaryVideoImage = platform::imageOfFrame(companion);
    } else if (!main.isNull()) {
        placePlayerPicture(frame, main, filters, contentsScale, video ? std::exchange(*video, {}) : QImage());
    }
    for (const auto& [id, camera] : cameraFrames) frame.cameraFrames[id] = platform::imageOfFrame(camera);
    ExportFrameView(frame).paint(painter);
    CanvasEditingAids(frame).paint(painter);
    painter.end();
    // The scaled picture only: the dual videos are the players' own memory.
    if (video && !dual) *video = std::move(frame.videoImage);
    // Opaque throughout: the canvas then copies it to the window rather than
    // blending it pixel by pixel on every paint.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace kestrova
