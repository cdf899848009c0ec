#include "editor/panels/camera_glyphs.h"

#include "editor/panels/camera_layout_glyph_rect.h"
#include "editor/panels/option_tile.h"
#include "overlays/continuous_rounded_rect.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "project/camera_template.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

namespace {

constexpr double kScreenAspect = 1.7;

OptionTile::Look cameraTileLook(int glyphHeight, int spacing, int minimumHeight, int padding) {
    OptionTile::Look look;
    look.glyphHeight = glyphHeight;
    look.spacing = spacing;
    look.minimumHeight = minimumHeight;
    look.verticalPadding = padding;
    look.nameFont = platform::systemFont(10, QFont::DemiBold);
    look.minimumNameScale = 0.8;
    look.fill = 0.045;
    look.chosenOutline = 0.65;
    look.chosenOutlineWidth = 1.5;
    look.outline = 0.08;
    return look;
}

}  // namespace

QRectF cameraLayoutGlyphScreen(const QRectF& bounds) {
    const double width = std::min(bounds.height() * kScreenAspect, bounds.width());
    const double height = width / kScreenAspect;
    return {bounds.left() + (bounds.width() - width) / 2, bounds.top() + (bounds.height() - height) / 2, width,
            height};
}

void paintCameraLayoutGlyph(QPainter& painter, const QRectF& bounds, CameraDisplayMode mode) {
    const platform::SystemColors colors = platform::SystemColors::application();
    const QRectF screen = cameraLayoutGlyphScreen(bounds);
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
        const double d = std::min(frame.width(), frame.height());
        shape.addEllipse(QRectF(frame.center().x() - d / 2, frame.center().y() - d / 2, d, d));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool framed = look != CameraTemplate::frameless;
    if (framed) painter.fillPath(shape.translated(0, 2), QColor::fromRgbF(0, 0, 0, 0.18f));
    painter.fillPath(shape, platform::withOpacity(colors.accent(), 0.65));
    if (framed) painter.strokePath(shape, QPen(platform::withOpacity(colors.label(), 0.45), 3));
    painter.restore();
}

OptionTile* cameraDisplayModeButton(CameraDisplayMode mode) {
    return new OptionTile([mode](QPainter& painter, const QRectF& box) { paintCameraLayoutGlyph(painter, box, mode); },
                          cameraDisplayModeName(mode), cameraTileLook(34, 7, 70, 8));
}

OptionTile* cameraTemplateButton(CameraTemplate look) {
    return new OptionTile([look](QPainter& painter, const QRectF& box) { paintCameraTemplateGlyph(painter, box, look); },
                          enumText(look), cameraTileLook(26, 6, 58, 7));
}

CameraSourceBadge::CameraSourceBadge(QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

void CameraSourceBadge::setHasCameraSource(bool has) {
    if (hasCameraSource_ == has) return;
    hasCameraSource_ = has;
    update();
}

void CameraSourceBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const platform::SystemColors colors(palette());
    painter.fillPath(continuousRoundedRectPath(QRectF(rect()), 10),
                     hasCameraSource_ ? platform::withOpacity(colors.green(), 0.16)
                                      : platform::withOpacity(colors.label(), 0.06));
    const QRectF symbol(side / 2.0 - 8, side / 2.0 - 8, 16, 16);
    platform::SymbolIcons::draw(painter, hasCameraSource_ ? u"camera.fill" : u"camera.slash", symbol,
                                hasCameraSource_ ? colors.green() : colors.secondaryLabel());
}

}  // namespace kestrova
