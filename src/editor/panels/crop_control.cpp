/*
 * Draws and edits one editor model's crop over its video. A cached base image holds the rounded
 * plate and the current video frame, and it is rebuilt only when one of its inputs changes. Each
 * paint copies that image and draws the overlay on top in frame coordinates. A left press inside
 * the frame starts a drag, and every later move goes through CropDrag, which returns a cursor and
 * possibly a region for setManualCropRegion. The control follows whichever player the model holds
 * and repaints on that player's frame changes.
 */
#include "editor/panels/crop_control.h"

#include "editor/model/editor_view_model.h"
#include "overlays/continuous_rounded_rect.h"
#include "platform/media/frame_image.h"
#include "platform/media/media_player.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kestrova {

namespace {

constexpr double kIndicatorLength = 34;
constexpr double kIndicatorThickness = 4;
constexpr double kIndicatorInset = 3;

// Each CropCursor value maps to a Qt shape. The trailing return only covers values outside the
// enum.
Qt::CursorShape cursorShape(CropCursor cursor) {
    switch (cursor) {
    case CropCursor::arrow: return Qt::ArrowCursor;
    case CropCursor::closedHand: return Qt::ClosedHandCursor;
    case CropCursor::openHand: return Qt::OpenHandCursor;
    case CropCursor::crosshair: return Qt::CrossCursor;
    case CropCursor::resizeUpDown: return Qt::SizeVerCursor;
    case CropCursor::resizeLeftRight: return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

// `frame` is the frame's size and `r` is the crop in frame points. The caller has already
// translated the painter to the frame's top left.
void paintCropOverlay(QPainter& painter, QSizeF frame, const QRectF& r) {
    const QColor accent = CropControl::accent();
    // The dimming: everything of the frame but the crop, by the odd-even
    // rule; a path of two rectangles needs no antialiasing.
    QPainterPath dimmed;
    dimmed.setFillRule(Qt::OddEvenFill);
    dimmed.addRect(QRectF(QPointF(), frame));
    dimmed.addRect(r);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The crop rectangle lies inside the frame rectangle. Under odd-even filling the doubly
    // covered crop area stays clear, and only the area around it is darkened.
    painter.fillPath(dimmed, QColor::fromRgbF(0, 0, 0, 0.62f));
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.58f), 1));
    painter.drawRect(r);
    painter.setPen(QPen(accent, 2));
    painter.drawRect(r);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.34f), 1));
    // Lines are drawn at one and two thirds of each side. For example, a crop 300 points wide
    // starting at x 0 gets vertical lines at x 100 and 200.
    for (int i = 1; i <= 2; ++i) {
        const double x = r.left() + r.width() * i / 3;
        const double y = r.top() + r.height() * i / 3;
        painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }

    const double half = kIndicatorLength / 2;
    // The four bars are each 34 by 4 points, centred on one side and set 3 points inside the crop,
    // in the order top, bottom, left, right.
    const QRectF bars[] = {
        {r.center().x() - half, r.top() + kIndicatorInset, kIndicatorLength, kIndicatorThickness},
        {r.center().x() - half, r.bottom() - kIndicatorThickness - kIndicatorInset, kIndicatorLength,
         kIndicatorThickness},
        {r.left() + kIndicatorInset, r.center().y() - half, kIndicatorThickness, kIndicatorLength},
        {r.right() - kIndicatorThickness - kIndicatorInset, r.center().y() - half, kIndicatorThickness,
         kIndicatorLength},
    };
    painter.setPen(QPen(accent, 1.5));
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.95f));
    for (const QRectF& bar : bars) painter.drawRoundedRect(bar, 2, 2);

    const double s = crop_geometry::handleSize;
    // The 18-point handles sit inside the crop's corners. Each one first gets a translucent black
    // copy 1 point lower, then the white fill with the accent outline.
    const QRectF handles[] = {{r.left(), r.top(), s, s},
                              {r.right() - s, r.top(), s, s},
                              {r.left(), r.bottom() - s, s, s},
                              {r.right() - s, r.bottom() - s, s, s}};
    for (const QRectF& handle : handles) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.25f));
        painter.drawRoundedRect(handle.translated(0, 1), 4, 4);
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(handle, 4, 4);
    }
}

}  // namespace

CropControl::CropControl(EditorViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // With tracking on, moves arrive even without a button held, but mouseMoveEvent ignores them
    // unless a press started inside the frame.
    setMouseTracking(true);
    // Every paint covers the whole widget with the opaque base image, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A model change may swap the player, so followPlayer runs before the repaint.
    connect(&model_, &EditorViewModel::changed, this, [this] {
        followPlayer();
        update();
    });
    followPlayer();
}

CropControl::~CropControl() { disconnect(frameConnection_); }

QColor CropControl::accent() { return QColor(52, 178, 123); }

void CropControl::followPlayer() {
    // If the player is unchanged, nothing happens. Otherwise the old frame connection is dropped
    // before the new player's is made, so only the current player's frames trigger repaints.
    if (model_.player() == player_) return;
    disconnect(frameConnection_);
    player_ = model_.player();
    if (player_) frameConnection_ = connect(player_.get(), &platform::MediaPlayer::frameChanged, this, [this] { update(); });
}

QRectF CropControl::frameRect() const { return crop_geometry::frameRect(QSizeF(size()), model_.videoSize()); }

QRectF CropControl::cropRect() const { return crop_geometry::cropRect(model_.canvasCropRegion(), frameRect().size()); }

const QImage& CropControl::base() {
    // The cache is keyed on the frame's data pointer and time, the frame rect, the pixel size and
    // whether a player exists. Without a player, source is null and time is -1.
    const platform::VideoFrame* frame = player_ ? &player_->currentFrame() : nullptr;
    const void* source = frame ? frame->data() : nullptr;
    const double time = frame ? frame->time() : -1;
    const QRectF frameRect = this->frameRect();
    const qreal ratio = devicePixelRatioF();
    // For example, a 400×300 control at ratio 2 gives an 800×600 image. setDevicePixelRatio makes
    // it paint back at 400×300 points.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (base_.size() != pixels || source != baseSource_ || time != baseTime_ || frameRect != baseFrame_ ||
        bool(player_) != baseHadPlayer_) {
        // Opaque, on the window's background, so that it is copied, not
        // blended, on every paint.
        base_ = QImage(pixels, QImage::Format_RGB32);
        base_.setDevicePixelRatio(ratio);
        base_.fill(palette().color(QPalette::Window));
        QPainter painter(&base_);
        paintBase(painter, frameRect);
        baseSource_ = source;
        baseTime_ = time;
        baseFrame_ = frameRect;
        baseHadPlayer_ = bool(player_);
    }
    return base_;
}

// The plate is filled with the control background, then with 92% black, then outlined in 10% of
// the label colour. The video is clipped to the frame's 10-point continuous rounded shape.
void CropControl::paintBase(QPainter& painter, const QRectF& frame) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const platform::SystemColors colors(palette());
    const QPainterPath background = continuousRoundedRectPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14);
    painter.fillPath(background, colors.controlBackground());
    painter.fillPath(background, QColor::fromRgbF(0, 0, 0, 0.92f));
    painter.strokePath(background, QPen(platform::withOpacity(colors.label(), 0.1), 1));

    const QPainterPath frameShape = continuousRoundedRectPath(frame, 10);
    painter.setClipPath(frameShape);
    // Without a player the frame is darkened and shows the message only. paintEvent still draws
    // the crop overlay over it, so editing keeps working.
    if (!player_) {
        painter.fillPath(frameShape, QColor::fromRgbF(0, 0, 0, 0.65f));
        painter.setFont(platform::textStyleFont(platform::TextStyle::caption));
        painter.setPen(colors.secondaryLabel());
        painter.drawText(frame, Qt::AlignCenter, QStringLiteral("Video not ready"));
        return;
    }
    const QImage picture = platform::imageOfFrame(player_->currentFrame());
    // A frame that yields no image is drawn black instead of letting the backdrop show through.
    if (picture.isNull()) painter.fillRect(frame, Qt::black);
    else painter.drawImage(frame, picture);
}

void CropControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode copies the opaque base over the widget. SourceOver must come back afterwards, or
    // the overlay's translucent fills would replace pixels instead of blending.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(), base());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRectF frame = frameRect();
    painter.setRenderHint(QPainter::Antialiasing);
    // The crop lies inside the frame; its rounded corners are covered by
    // the base's backdrop, so a rectangular clip keeps the overlay cheap.
    painter.setClipRect(frame);
    // After this the overlay works in frame points, the same coordinates that cropRect and
    // CropDrag use.
    painter.translate(frame.topLeft());
    paintCropOverlay(painter, frame.size(), cropRect());
}

void CropControl::mousePressEvent(QMouseEvent* event) {
    // A press outside the frame leaves pressed_ false, so the moves and the release that follow do
    // nothing.
    if (event->button() != Qt::LeftButton) return;
    const QRectF frame = frameRect();
    // Presses land on the gesture layer, which covers the frame.
    if (!frame.contains(event->position())) return;
    pressed_ = true;
    // dragTo runs at the press itself, so CropDrag fixes its handle and press-time crop now and
    // the cursor changes at once.
    pressPoint_ = event->position() - frame.topLeft();
    dragTo(event->position());
}

void CropControl::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_) dragTo(event->position());
}

void CropControl::dragTo(QPointF position) {
    const QRectF frame = frameRect();
    const CropDrag::Change change =
        drag_.changed(pressPoint_, position - frame.topLeft(), frame.size(), model_.canvasCropRegion());
    showCursor(change.cursor);
    // Only a change that carries a region writes to the model. This includes restoring the
    // press-time crop when the pointer returns near the press point.
    if (change.write) model_.setManualCropRegion(change.write->x, change.write->y, change.write->width, change.write->height);
}

void CropControl::mouseReleaseEvent(QMouseEvent* event) {
    // Releases of other buttons, or without a press inside the frame, are ignored. ended() clears
    // the drag so the next press picks its handle afresh.
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    showCursor(drag_.ended());
}

void CropControl::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // During a drag the cursor keeps its drag shape after the pointer leaves the widget.
    if (!pressed_) showCursor(CropCursor::arrow);
}

void CropControl::showCursor(CropCursor cursor) { setCursor(cursorShape(cursor)); }

}  // namespace kestrova
