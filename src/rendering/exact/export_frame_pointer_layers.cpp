/*
 * Builds the layers drawn over the composed frame. cursorOverlayLayer turns the frame's fractional
 * pointer and click positions into output pixels and packs them, with the settings' cursor style,
 * size, click effect and ring colour, into a CursorEffectOverlay. For the liquid lens style it
 * also attaches a copy of the composed frame for the lens to draw from. typingOverlayLayer builds
 * the typing bubble only for device mouse tracks, placing its anchor through
 * mouseTrackPointToOutput, which carries a recorded-frame point through the layout and this
 * frame's zoom. Each layer is none when nothing of it should show.
 */
#include "rendering/exact/export_frame_view.h"

#include "records/cursor_size.h"
#include "rendering/effective_cursor_style.h"
#include "rendering/export_settings.h"

#include <QPainter>

// The layers over the composed frame: the pointer with its click effect, and
// the typing bubble of phone and tablet recordings.

namespace kestrova {

namespace {

// True only for a present mouse track whose source kind is iosDevice; an absent track is never a
// device recording.
bool isDeviceRecording(const std::optional<MouseTrackData>& mouse) {
    return mouse && mouse->sourceKind == MouseTrackSourceKind::iosDevice;
}

// Points into the settings' optional keyboard track, or null when there is none.
const KeyboardTrackData* keyboardTrack(const ExportSettings& settings) {
    return settings.keyboardTrackData ? &*settings.keyboardTrackData : nullptr;
}

// Fractions to pixels: (0.25, 0.5) in a 1920×1080 frame gives (480, 540).
QPointF scaled(QPointF fraction, QSizeF size) { return {fraction.x() * size.width(), fraction.y() * size.height()}; }

}  // namespace

CursorStyle ExportFrameView::effectiveCursorStyle() const {
    return kestrova::effectiveCursorStyle(settings_, frame_.time);
}

std::optional<CursorEffectOverlay> ExportFrameView::cursorOverlayLayer(double lensPixelScale) const {
    // No layer when the frame hides the overlay, has no pointer position, or the settings' cursor
    // size cannot be drawn.
    if (!frame_.showCursorOverlay || !frame_.cursorPosition || !isDrawableCursorSize(settings_.cursorSize)) {
        return std::nullopt;
    }
    const CursorStyle style = effectiveCursorStyle();
    // A hidden pointer still yields a layer while a click effect is set, so clicks can show
    // without the pointer.
    if (style == CursorStyle::hidden && settings_.clickEffect == CursorClickEffect::none) return std::nullopt;

    const QSizeF size = frame_.outputSize;
    CursorEffectOverlay overlay;
    overlay.cursorPosition = scaled(*frame_.cursorPosition, size);
    overlay.style = style;
    // The cursor size is in preview points and is scaled to output pixels here.
    overlay.size = settings_.cursorSize * previewToOutputScale();
    overlay.clickEffect = settings_.clickEffect;
    if (frame_.recentClick) {
        MouseClickEvent click = *frame_.recentClick;
        // The click is copied so that only the overlay's position is in pixels, while the frame
        // state keeps its fractions.
        click.position = scaled(click.position, size);
        overlay.recentClick = click;
    }
    overlay.currentTime = frame_.time;
    overlay.frameSize = size;
    overlay.ringColor = settings_.ringColor;
    if (style == CursorStyle::liquidLens) {
        if (std::optional<QImage> composed = liquidLensSourceView(lensPixelScale)) {
            // The rendered copy is moved into the callback, so the overlay owns it, and it is
            // drawn at the painter's origin.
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
    // No typed text at this time means no bubble.
    if (!typed) return std::nullopt;
    // The frame's own typing content scale wins; without one the bubble uses the preview-to-output
    // scale.
    return DeviceTypingOverlay(typed->text, mouseTrackPointToOutput(typed->anchor), frame_.time,
                               frame_.typingContentScale.value_or(previewToOutputScale()), frame_.outputSize);
}

QPointF ExportFrameView::mouseTrackPointToOutput(QPointF point) const {
    const std::optional<MouseTrackData>& mouse = settings_.mouseTrackData;
    // Without a mouse track there is no recorded frame size to map from, so the origin is
    // returned.
    if (!mouse) return {};
    return canvasPointForSourcePoint(point, {mouse->frameWidth, mouse->frameHeight}, layout(), frame_.zoom,
                                     frame_.centerX, frame_.centerY);
}

}  // namespace kestrova
