#include "rendering/exact/export_frame_view.h"

#include "rendering/effective_cursor_style.h"
#include "rendering/export_settings.h"

#include <QPainter>

#include <algorithm>

// The layers over the composed frame: the pointer with its click effect, and
// the typing bubble of phone and tablet recordings.

namespace kestrova {

namespace {

bool isDeviceRecording(const std::optional<MouseTrackData>& mouse) {
    return mouse && mouse->sourceKind == MouseTrackSourceKind::iosDevice;
}

const KeyboardTrackData* keyboardTrack(const ExportSettings& settings) {
    return settings.keyboardTrackData ? &*settings.keyboardTrackData : nullptr;
}

QPointF scaled(QPointF fraction, QSizeF size) { return {fraction.x() * size.width(), fraction.y() * size.height()}; }

}  // namespace

CursorStyle ExportFrameView::effectiveCursorStyle() const {
    return kestrova::effectiveCursorStyle(settings_, frame_.time);
}

std::optional<CursorEffectOverlay> ExportFrameView::cursorOverlayLayer() const {
    if (!frame_.showCursorOverlay || !frame_.cursorPosition) return std::nullopt;
    const CursorStyle style = effectiveCursorStyle();
    if (style == CursorStyle::hidden && settings_.clickEffect == CursorClickEffect::none) return std::nullopt;

    const QSizeF size = frame_.outputSize;
    CursorEffectOverlay overlay;
    overlay.cursorPosition = scaled(*frame_.cursorPosition, size);
    overlay.style = style;
    overlay.size = settings_.cursorSize * previewToOutputScale();
    overlay.clickEffect = settings_.clickEffect;
    if (frame_.recentClick) {
        MouseClickEvent click = *frame_.recentClick;
        click.position = scaled(click.position, size);
        overlay.recentClick = click;
    }
    overlay.currentTime = frame_.time;
    overlay.frameSize = size;
    overlay.ringColor = settings_.ringColor;
    if (style == CursorStyle::liquidLens) {
        if (std::optional<QImage> composed = liquidLensSourceView()) {
            overlay.liquidLensSourceContent = [image = std::move(*composed)](QPainter& painter) {
                painter.drawImage(QPointF(), image);
            };
        }
    }
    return overlay;
}

std::optional<DeviceTypingOverlay> ExportFrameView::typingOverlayLayer() const {
    const std::optional<MouseTrackData>& mouse = settings_.mouseTrackData;
    if (!isDeviceRecording(mouse)) return std::nullopt;
    const std::optional<DeviceTypingOverlay::TypedText> typed =
        DeviceTypingOverlay::typedText(keyboardTrack(settings_), &*mouse, frame_.time);
    if (!typed) return std::nullopt;
    return DeviceTypingOverlay(typed->text, mouseTrackPointToOutput(typed->anchor), frame_.time,
                               previewToOutputScale(), frame_.outputSize);
}

QPointF ExportFrameView::mouseTrackPointToOutput(QPointF point) const {
    const std::optional<MouseTrackData>& mouse = settings_.mouseTrackData;
    if (!mouse) return {};
    const ExportVideoLayout layout = this->layout();
    const QRectF& window = layout.videoRect;
    const QRectF& content = layout.contentRect;
    // A track without a frame size counts its frame as one pixel.
    const double frameWidth = std::max(mouse->frameWidth, 1.0);
    const double frameHeight = std::max(mouse->frameHeight, 1.0);
    const QPointF unzoomed(content.left() + point.x() * content.width() / frameWidth,
                           content.top() + point.y() * content.height() / frameHeight);
    // The video is scaled about the window's centre and panned to the zoom
    // centre; the point follows it, the centre left unclamped.
    const double zoom = std::max(frame_.zoom, 1.0);
    const QPointF middle = window.center();
    return {middle.x() + zoom * (unzoomed.x() - middle.x()) + zoom * (0.5 - frame_.centerX) * window.width(),
            middle.y() + zoom * (unzoomed.y() - middle.y()) + zoom * (0.5 - frame_.centerY) * window.height()};
}

}  // namespace kestrova
