/*
 * Paints the two-video layout inside `window`. arrangeDualVideo splits the window into panes, an
 * optional divider and an optional picture-in-picture box, and paintDualVideo paints them in that
 * order, so the box lies over both panes and the divider. Every pane goes through paintDualPane:
 * the ios source shows frame_.secondaryVideoImage, bare or on the screen of a device frame
 * (paintIosPane), and the other source shows frame_.videoImage. paintPicture is the common last
 * step, and it turns a missing picture into black inside the pane's outline.
 */
#include "overlays/device_frame_view.h"
#include "project/dual_video_settings.h"
#include "overlays/continuous_rounded_rect.h"
#include "overlays/drop_shadow.h"
#include "platform/style/system_colors.h"
#include "rendering/exact/dual_video_arrangement.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/exact/video_image_fill.h"
#include "rendering/export_settings.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace kestrova {

namespace {

// Only used while the divider rests; a dragged divider in the preview takes the application's blue
// instead.
const QColor kDividerColor = QColor::fromRgbF(142 / 255.f, 142 / 255.f, 147 / 255.f, 0.6f);  // the system grey
const QColor kDividerHandleColor = QColor::fromRgbF(1, 1, 1, 0.8f);
constexpr QSizeF kDividerHandleSize(4, 40);
// Half the handle's 4-point width, so both ends of the handle are fully rounded.
constexpr double kDividerHandleRadius = 2;
// Unlike other shadows, these numbers are not multiplied by a scale.
const DropShadow kPictureInPictureShadow{Qt::black, 0.4, 10, {0, 5}};

void paintDivider(QPainter& painter, const QRectF& divider, bool dragged) {
    painter.fillRect(divider, dragged ? platform::SystemColors::application().blue() : kDividerColor);
    QRectF handle(QPointF(), kDividerHandleSize);
    // The handle is centred on the divider and is not clipped to it, so a divider narrower than 4
    // lets the handle stand out on both sides.
    handle.moveCenter(divider.center());
    // Antialiasing is switched on only for the rounded handle; save/restore keeps the divider's
    // plain fill and the caller's painter unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRectPath(handle, kDividerHandleRadius), kDividerHandleColor);
    painter.restore();
}

// A picture fitted into `rect`, cut to `outline`; solid black for a missing
// companion picture.
void paintPicture(QPainter& painter, const QImage& image, const QRectF& rect, const QPainterPath& outline) {
    if (image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outline, Qt::black);
        painter.restore();
        return;
    }
    fillWithVideoImage(painter, outline, image, rect);
}

}  // namespace

void ExportFrameView::paintDualVideo(QPainter& painter, const DualVideoSettings& dual, const QRectF& window,
                                     double paneRadius, std::optional<DualVideoPreviewLook> preview) const {
    // The arrangement's rectangles start at the window's top left, which is why the painter is
    // translated to that corner before anything is drawn.
    const DualVideoArrangement arrangement = arrangeDualVideo(dual, window.size(), paneRadius);
    // True when the picture of that source exists: ios reads the secondary picture, the other
    // source the main one.
    const auto shown = [&](DualVideoSource source) {
        return !(source == DualVideoSource::ios ? frame_.secondaryVideoImage : frame_.videoImage).isNull();
    };
    painter.save();
    painter.translate(window.topLeft());
    for (const DualVideoPane& pane : arrangement.panes) {
        // The preview leaves out a lone video it has no picture of; side by
        // side the pane stays, black.
        if (preview && !arrangement.divider && !shown(pane.source)) continue;
        paintDualPane(painter, dual, pane.source, pane.rect, pane.cornerRadius);
    }
    // Only the preview can show the divider as dragged; the export always paints the resting
    // colour.
    if (arrangement.divider) paintDivider(painter, *arrangement.divider, preview && preview->dividerDragged);
    const auto& inset = arrangement.pictureInPicture;
    // The export paints the box even without its picture (paintPicture then fills it black); the
    // preview leaves it out.
    if (inset && (!preview || shown(inset->pane.source))) {
        const QRectF rect = inset->pane.rect;
        // The preview rounds a computer video in the box by the box's corners.
        const double videoRadius =
            preview && inset->pane.source == DualVideoSource::mac ? inset->borderRadius : inset->pane.cornerRadius;
        // The box and its border are painted through a callback so that drawWithShadow can cast
        // the shadow of exactly what is drawn.
        const auto draw = [&](QPainter& target) {
            paintDualPane(target, dual, inset->pane.source, rect, videoRadius);
            if (inset->borderWidth <= 0) return;
            QPen pen(inset->borderColor, inset->borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            target.save();
            target.setRenderHint(QPainter::Antialiasing);
            target.strokePath(continuousRoundedRectPath(rect, inset->borderRadius), pen);
            target.restore();
        };
        // The stroke is centred on the outline, so half its width lies outside `rect`; the
        // shadow's rectangle grows by that much, for example by 2 on each side for a 4-point
        // border.
        const double reach = inset->borderWidth / 2;
        drawWithShadow(painter, rect.adjusted(-reach, -reach, reach, reach),
                       inset->shadow ? kPictureInPictureShadow : DropShadow{}, draw);
    }
    painter.restore();
}

void ExportFrameView::paintDualPane(QPainter& painter, const DualVideoSettings& dual, DualVideoSource source,
                                    const QRectF& rect, double radius) const {
    if (source == DualVideoSource::ios) {
        paintIosPane(painter, dual, rect, radius);
        return;
    }
    paintPicture(painter, frame_.videoImage, rect, continuousRoundedRectPath(rect, radius));
}

void ExportFrameView::paintIosPane(QPainter& painter, const DualVideoSettings& dual, const QRectF& rect,
                                   double radius) const {
    const DeviceFrameType type = dual.iosDeviceFrameType;
    // Without a device frame the ios picture is simply cut to the pane's rounded rectangle, like
    // the other source.
    if (type == DeviceFrameType::none) {
        paintPicture(painter, frame_.secondaryVideoImage, rect, continuousRoundedRectPath(rect, radius));
        return;
    }
    // The device is sized so that its screen, at the ios aspect, fits the pane; then it is centred
    // in the pane.
    const DeviceFrameView device{type, dual.iosDeviceFrameColor,
                                 fittedScreenSize(type, rect.width(), rect.height(), iosScreenAspect(type))};
    QRectF frame(QPointF(), device.size());
    frame.moveCenter(rect.center());
    // The device calls this with its screen rectangle and outline, so the picture is fitted and
    // cut to the device's screen rather than to the pane.
    const auto screenContent = [&](QPainter& screenPainter, const QRectF& screen, const QPainterPath& outline) {
        paintPicture(screenPainter, frame_.secondaryVideoImage, screen, outline);
    };
    device.paint(painter, frame.topLeft(), screenContent);
}

}  // namespace kestrova
