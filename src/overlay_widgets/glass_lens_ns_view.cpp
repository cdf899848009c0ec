/*
 * Draws a round magnifier over a host window. Showing the widget starts a timer, and each tick
 * reads the host window's pixels under the lens through a lazily opened reader, then turns them
 * into a bulged, enlarged picture with glassLensPicture. paintEvent fills the ellipse with that
 * picture and draws the rims, the conical highlight and the arrow cursor. Hiding the widget stops
 * the timer and drops the reader. The picture only changes on a successful refresh.
 */
#include "overlay_widgets/glass_lens_ns_view.h"

#include "overlays/drop_shadow.h"
#include "overlays/glass_lens_picture.h"
#include "platform/media/frame_image.h"
#include "platform/screen/capture_stream_error.h"
#include "platform/screen/window_content_reader.h"
#include "platform/style/standard_cursors.h"
#include "platform/style/system_colors.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace kestrova {

using platform::StandardCursor;
using platform::StandardCursors;
using platform::withAlpha;

namespace {

// Checked against both the widget size and its size in the host window.
constexpr int minimumSide = 4;  // a lens this small or smaller never refreshes
constexpr double arrowHeight = 24;

QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }

}  // namespace

GlassLensNSView::GlassLensNSView(QWidget* host)
    : QWidget(host, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                        Qt::WindowTransparentForInput),
      host_(host),
      ringColor_(platform::SystemColors::application().yellow()) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The lens never takes focus or input, so the host stays the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &GlassLensNSView::refreshLens);
}

GlassLensNSView::~GlassLensNSView() = default;

void GlassLensNSView::setCursorScale(double scale) {
    cursorScale_ = scale;
    update();
}

void GlassLensNSView::setRingColor(const QColor& color) {
    ringColor_ = color;
    update();
}

void GlassLensNSView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startRefreshTimer();
}

void GlassLensNSView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stopRefreshTimer();
}

void GlassLensNSView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Round without a compositing manager too.
    setMask(QRegion(rect(), QRegion::Ellipse));
}

void GlassLensNSView::startRefreshTimer() {
    if (timer_.isActive() || refreshFPS_ <= 0) return;
    // 30 fps gives lround(33.33) = 33 ms; 0.5 fps is raised to 1 and gives 1000 ms.
    timer_.start(int(std::lround(1000 / std::max(refreshFPS_, 1.0))));
}

void GlassLensNSView::stopRefreshTimer() {
    timer_.stop();
    // The next showing opens a reader for the host's window as it is then.
    reader_.reset();
}

void GlassLensNSView::refreshLens() {
    // isRefreshing_ stops a nested refresh; the scope guard clears it on every return, including
    // the catch path.
    if (isRefreshing_ || !isVisible() || !host_ || width() <= minimumSide || height() <= minimumSide) return;
    isRefreshing_ = true;
    const auto done = qScopeGuard([this] { isRefreshing_ = false; });

    // The lens's rectangle in the host window's pixels, to whole pixels.
    QWidget* window = host_->window();
    const QRectF inWindow(window->mapFromGlobal(mapToGlobal(QPoint(0, 0))), QSizeF(size()));
    if (inWindow.width() <= minimumSide || inWindow.height() <= minimumSide) return;
    const double ratio = window->devicePixelRatioF();
    // Ratio 2 and top-left (10.25, 5) give (20.5, 10); toAlignedRect rounds outward to whole
    // device pixels.
    const QRect capture = QRectF(inWindow.topLeft() * ratio, inWindow.size() * ratio).toAlignedRect();

    QImage beneath;
    try {
        // The reader is opened on the top-level window's id, once per showing.
        if (!reader_) reader_ = std::make_unique<platform::WindowContentReader>(uint32_t(window->winId()));
        beneath = platform::imageOfFrame(reader_->read(capture));
    } catch (const platform::CaptureStreamException&) {
        // The host window went away or cannot be read: keep the last picture
        // and try a new reader next time.
        reader_.reset();
        return;
    }
    // Parts beyond the host window are transparent.
    beneath.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    QImage picture = glassLensPicture(beneath, magnification_, bumpScale_);
    // A null result keeps the previous picture on screen.
    if (picture.isNull()) return;
    // With the ratio set, deviceIndependentSize in paintEvent comes back to logical points.
    picture.setDevicePixelRatio(ratio);
    picture_ = std::move(picture);
    update();
}

void GlassLensNSView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    QPainterPath clip;
    clip.addEllipse(bounds);
    painter.setClipPath(clip);

    if (!picture_.isNull()) {
        // Fills the lens, aspect kept.
        const QSizeF picture = picture_.deviceIndependentSize();
        // The larger factor covers the lens: bounds 100 × 100 and picture 100 × 80 give k 1.25 and
        // 125 × 100, with the overflow cut by the ellipse clip.
        const double k = std::max(bounds.width() / picture.width(), bounds.height() / picture.height());
        QRectF target(QPointF(), picture * k);
        target.moveCenter(bounds.center());
        painter.drawImage(target, picture_);
    }

    QPainterPath circle;
    // Inset one pixel so the strokes stay inside the round mask.
    circle.addEllipse(bounds.adjusted(1, 1, -1, -1));
    painter.strokePath(circle, QPen(white(0.55), 1.2));
    // The accent ring is laid over the white rim at a quarter of the colour's alpha.
    painter.strokePath(circle, QPen(withAlpha(ringColor_, 0.25), 2));
    // The highlight turns about the centre from the top-right.
    QConicalGradient highlight(bounds.center(), 45);
    highlight.setStops({{0, white(0.85)}, {0.22, white(0.1)}, {0.5, white(0.55)}, {0.78, white(0.08)}, {1, white(0.85)}});
    // The highlight's width follows cursorScale but is never thinner than 1.
    painter.strokePath(circle, QPen(QBrush(highlight), std::max(1.2 * cursorScale_, 1.0)));

    // The arrow's tip on the lens's centre.
    const QSizeF image = StandardCursors::size(StandardCursor::arrow);
    const double height = arrowHeight * cursorScale_;
    // A zero, negative or NaN cursorScale skips the arrow.
    if (!(height > 0)) return;
    const double s = height / image.height();
    // Subtracting the scaled hot spot from the centre puts the arrow's tip there.
    const QRectF arrow(bounds.center() - StandardCursors::hotSpot(StandardCursor::arrow) * s, image * s);
    // The shadow's rectangle is padded 2 on each side so its offset blur is not cut off.
    drawWithShadow(painter, arrow.adjusted(-2, -2, 2, 2), DropShadow{Qt::black, 0.35, 1, QPointF(0.5, 0.5)},
                   [&](QPainter& p) { StandardCursors::draw(p, StandardCursor::arrow, arrow); });
}

}  // namespace kestrova
