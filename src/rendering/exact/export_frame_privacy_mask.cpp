// Where privacy masks lie: on the video, carried by every placement of it.

#include "project/annotation.h"
#include "rendering/exact/dual_video_arrangement.h"
#include "rendering/exact/export_frame_view.h"
#include "rendering/export_settings.h"

#include <algorithm>

namespace kestrova {

namespace {

// A mask anchored to the recording measures its lengths in points of the
// recorded frame drawn this wide, whatever the size its pictures are decoded
// at.
constexpr double kRecordingReferenceWidth = 1440;

QRectF centred(QPointF centre, QSizeF size) {
    QRectF rect(QPointF(), size);
    rect.moveCenter(centre);
    return rect;
}

// Carries the content rectangle onto `to`, keeping the relative place of
// every point.
QTransform rectToRect(const QRectF& from, const QRectF& to) {
    if (from.width() <= 0 || from.height() <= 0) return {};
    return QTransform::fromTranslate(-from.x(), -from.y()) *
           QTransform::fromScale(to.width() / from.width(), to.height() / from.height()) *
           QTransform::fromTranslate(to.x(), to.y());
}

}  // namespace

QRectF ExportFrameView::PrivacyMaskPlacement::shownRect() const { return zoom.mapRect(rect); }

QTransform ExportFrameView::videoZoomTransform() const {
    const ExportVideoLayout layout = this->layout();
    const QRectF& content = layout.contentRect;
    if (screenForm() == ScreenForm::dualVideo) return dualVideoZoom(layout.videoRect).transform(layout.videoRect);
    if (const std::optional<QRectF>& window = frame_.sourcePixelZoomWindow) {
        // The picture shows the window enlarged to the whole content.
        const QRectF windowOnContent(content.x() + window->x() * content.width(),
                                     content.y() + window->y() * content.height(), window->width() * content.width(),
                                     window->height() * content.height());
        return rectToRect(windowOnContent, content);
    }
    const ZoomedVideoPlacement placement =
        zoomedVideoPlacement(layout.videoRect, content, frame_.zoom, frame_.centerX, frame_.centerY);
    return rectToRect(content, placement.rect(layout.videoRect));
}

ExportFrameView::PrivacyMaskPlacement ExportFrameView::privacyMaskPlacement(const Annotation& mask) const {
    PrivacyMaskPlacement placement;
    placement.zoom = videoZoomTransform();
    if (mask.anchoredToRecording) {
        const QRectF content = layout().contentRect;
        placement.lengthScale = content.width() / kRecordingReferenceWidth;
        const QPointF at = mask.normalizedPosition();
        placement.rect = centred({content.x() + at.x() * content.width(), content.y() + at.y() * content.height()},
                                 mask.overlaySize * placement.lengthScale);
    } else {
        placement.lengthScale = previewToOutputScale();
        placement.rect =
            centred(previewPointToOutput(mask.normalizedPosition()), mask.overlaySize * placement.lengthScale);
    }
    return placement;
}

Annotation ExportFrameView::privacyMaskShownAt(const Annotation& mask, const QRectF& shown) const {
    const PrivacyMaskPlacement before = privacyMaskPlacement(mask);
    const QRectF rect = before.zoom.inverted().mapRect(shown);
    const QRectF content = layout().contentRect;
    Annotation moved = mask;
    moved.anchoredToRecording = true;
    moved.placement = AnnotationPlacement::free;
    if (content.width() <= 0 || content.height() <= 0) return moved;
    const double lengthScale = content.width() / kRecordingReferenceWidth;
    moved.position = {(rect.center().x() - content.x()) / content.width(),
                      (rect.center().y() - content.y()) / content.height()};
    moved.overlaySize = rect.size() / lengthScale;
    moved.privacyMaskCornerRadius = mask.privacyMaskCornerRadius * before.lengthScale / lengthScale;
    return moved;
}

DualVideoZoomModifier ExportFrameView::dualVideoZoom(const QRectF& bounds) const {
    // The arrangement is zoomed as one picture, its centre unclamped.
    return {true, frame_.zoom, (0.5 - frame_.centerX) * bounds.width() * frame_.zoom,
            frame_.zoom * (0.5 - frame_.centerY) * bounds.height()};
}

}  // namespace kestrova
