/*
 * Draws the camera panel's pictures and builds its tiles: a miniature screen with the camera box
 * for each display mode, a framed or frameless shape for each template, and a badge that tells
 * whether a camera video exists. The painters get their geometry from the public functions beside
 * them (cameraLayoutGlyphScreen with cameraLayoutGlyphRect, and cameraTemplateGlyphFrame), so what
 * is painted matches what those functions report. The two tile factories wrap the painters in
 * ChoiceTiles whose sizes come from cameraTileLook. CameraSourceBadge keeps a single flag and
 * repaints only when it changes.
 */
#include "editor/panels/camera_glyphs.h"

#include "editor/panels/camera_layout_glyph_rect.h"
#include "editor/inspectors/choice_tiles.h"
#include "overlays/continuous_rounded_rect.h"
#include "overlays/drop_shadow.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "project/camera_template.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

// Width over height of the miniature screen, so a screen 1.7 wide is 1 high.
constexpr double kScreenAspect = 1.7;

// The camera tiles: a 1.5-point accent line at 65 % while current, the
// primary colour at 4.5 % under a line of it at 8 % otherwise; the name
// shrinks to 80 % before it is cut.
ChoiceTile::Look cameraTileLook(int glyphHeight, int spacing, int minimumHeight, int padding) {
    ChoiceTile::Look look = optionTileLook(0.045, 0.65, 1.5, 0.08);
    look.pictureHeight = glyphHeight;
    look.spacing = spacing;
    look.minimumHeight = minimumHeight;
    look.verticalPadding = padding;
    look.labelFont = platform::systemFont(10, QFont::DemiBold);
    look.minimumLabelScale = 0.8;
    return look;
}

}  // namespace

QRectF cameraLayoutGlyphScreen(const QRectF& bounds) {
    // The screen is as wide as the bounds allow, capped by height times 1.7. For bounds 100 × 34
    // the cap is 57.8, so the screen is 57.8 × 34. For bounds 50 × 40 the cap of 68 exceeds 50, so
    // it is 50 × about 29.4.
    const double width = std::min(bounds.height() * kScreenAspect, bounds.width());
    const double height = width / kScreenAspect;
    // Any space left over is split evenly on both sides, which centres the screen.
    return {bounds.left() + (bounds.width() - width) / 2, bounds.top() + (bounds.height() - height) / 2, width,
            height};
}

// The screen is a label-tinted rounded shape. The fullScreen camera box covers most of the screen,
// so it is drawn at 32 % with a corner of 5; the other boxes are drawn at 75 % with a corner of
// 10.
void paintCameraLayoutGlyph(QPainter& painter, const QRectF& bounds, CameraDisplayMode mode) {
    const platform::SystemColors colors = platform::SystemColors::application();
    const QRectF screen = cameraLayoutGlyphScreen(bounds);
    // The save and restore keep the antialiasing hint from leaking into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath screenShape = continuousRoundedRectPath(screen, 6);
    painter.fillPath(screenShape, platform::withOpacity(colors.label(), 0.10));
    painter.strokePath(screenShape, QPen(platform::withOpacity(colors.label(), 0.12), 1));
    const bool full = mode == CameraDisplayMode::fullScreen;
    const QRectF camera = cameraLayoutGlyphRect(mode, screen);
    painter.fillPath(continuousRoundedRectPath(camera, full ? 5 : 10),
                     platform::withOpacity(colors.accent(), full ? 0.32 : 0.75));
    painter.restore();
}

QRectF cameraTemplateGlyphFrame(const QRectF& bounds, CameraTemplate look) {
    const QSizeF size(look == CameraTemplate::rounded ? 34 : 28, 26);
    return {bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2, size.width(),
            size.height()};
}

void paintCameraTemplateGlyph(QPainter& painter, const QRectF& bounds, CameraTemplate look) {
    const platform::SystemColors colors = platform::SystemColors::application();
    const QRectF frame = cameraTemplateGlyphFrame(bounds, look);
    QPainterPath shape;
    if (look == CameraTemplate::rounded) {
        shape = continuousRoundedRectPath(frame, 8);
    } else {
        // For the circle, the diameter is the frame's shorter side: 26 in the 28 × 26 frame,
        // centred in it.
        const double d = std::min(frame.width(), frame.height());
        shape.addEllipse(QRectF(frame.center().x() - d / 2, frame.center().y() - d / 2, d, d));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool framed = look != CameraTemplate::frameless;
    // The shape is drawn through a lambda that takes a painter, so the same drawing serves both
    // the shadowed path and the direct one. It sets antialiasing on whichever painter it receives.
    const auto drawShape = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape, platform::withOpacity(colors.accent(), 0.65));
        // The frameless template gets only the accent fill, with no outline.
        if (framed) p.strokePath(shape, QPen(platform::withOpacity(colors.label(), 0.45), 3));
    };
    if (framed) {
        // The framed shapes cast a soft shadow, blurred by 3 and 2 down.
        drawWithShadow(painter, frame.adjusted(-8, -8, 8, 10), {Qt::black, 0.18, 3, {0, 2}}, drawShape);
    } else {
        drawShape(painter);
    }
    painter.restore();
}

ChoiceTile* cameraDisplayModeButton(CameraDisplayMode mode) {
    // Each tile's lambda captures its own mode by value and ignores the colour argument. Layout
    // tiles use a 34-high glyph, 7 spacing, 70 minimum height and 8 padding; style tiles below use
    // 26, 6, 58 and 7.
    return new ChoiceTile([mode](QPainter& painter, const QRectF& box, const QColor&) { paintCameraLayoutGlyph(painter, box, mode); },
                          cameraDisplayModeName(mode), cameraTileLook(34, 7, 70, 8));
}

ChoiceTile* cameraTemplateButton(CameraTemplate look) {
    return new ChoiceTile([look](QPainter& painter, const QRectF& box, const QColor&) { paintCameraTemplateGlyph(painter, box, look); },
                          enumText(look), cameraTileLook(26, 6, 58, 7));
}

// The badge is a fixed square of side points.
CameraSourceBadge::CameraSourceBadge(QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

void CameraSourceBadge::setHasCameraSource(bool has) {
    // Setting the same value again returns early without a repaint.
    if (hasCameraSource_ == has) return;
    hasCameraSource_ = has;
    update();
}

void CameraSourceBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Colours come from the widget's own palette, whereas the glyph painters use the application
    // colours.
    const platform::SystemColors colors(palette());
    painter.fillPath(continuousRoundedRectPath(QRectF(rect()), 10),
                     hasCameraSource_ ? platform::withOpacity(colors.green(), 0.16)
                                      : platform::withOpacity(colors.label(), 0.06));
    // The 16-point symbol is centred: with side 36 it spans 10 to 26 on both axes.
    const QRectF symbol(side / 2.0 - 8, side / 2.0 - 8, 16, 16);
    platform::SymbolIcons::draw(painter, hasCameraSource_ ? u"camera.fill" : u"camera.slash", symbol,
                                hasCameraSource_ ? colors.green() : colors.secondaryLabel());
}

}  // namespace kestrova
