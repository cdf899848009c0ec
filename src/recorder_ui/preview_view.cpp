#include "recorder_ui/preview_view.h"

#include "platform/core/dispatch.h"
#include "platform/media/frame_image.h"
#include "platform/media/frame_scaler.h"
#include "platform/screen/pixel_ops.h"

#include <QPainter>
#include <QPointer>

#include <cstring>

namespace kestrova {

namespace {

// One queue scales for every preview; it outlives the views, so that the
// last reference to a view's scaler may go away on it.
platform::SerialQueue& scalingQueue() {
    static platform::SerialQueue queue(QStringLiteral("com.tavimar.preview.scale"));
    return queue;
}

// Whether two pictures hold the same bytes (QImage's own comparison goes
// pixel by pixel).
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) return false;
    const size_t rowBytes = size_t(a.width()) * size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0) return false;
    }
    return true;
}

}  // namespace

// A view's scaler, used on the scaling queue only.
struct PreviewView::Worker {
    platform::FrameScaler scaler;
};

PreviewView::PreviewView(QWidget* parent) : QWidget(parent), worker_(std::make_shared<Worker>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PreviewView::~PreviewView() = default;

bool PreviewView::showsAlready(const platform::VideoFrame& frame) {
    const std::optional<platform::FrameChange>& change = frame.change();
    const bool same = change && lastReceived_ && change->stream == lastReceived_->stream &&
                      change->sequence == lastReceived_->sequence + 1 && change->isEmpty();
    lastReceived_ = change;
    return same;
}

void PreviewView::enqueue(const platform::VideoFrame& frame) {
    if (!frame.isValid() || frame.width() < 1 || frame.height() < 1) return;
    // The frame before it is shown, being scaled or waiting: nothing to do.
    if (showsAlready(frame)) return;
    const qreal scale = devicePixelRatioF();
    const QSize target = platform::fittedRect(QSize(frame.width(), frame.height()),
                                              (QSizeF(size()) * scale).toSize().expandedTo(QSize(1, 1)))
                             .size()
                             .expandedTo(QSize(1, 1));
    const bool enlarging = target.width() >= frame.width() && target.height() >= frame.height();
    if (frame.format() == platform::PixelFormat::bgra && enlarging) {
        // Cheap path: draw the frame's own pixels, scaled while painting.
        if (waiting_) ++droppedFrames_;
        waiting_.reset();
        image_ = platform::imageOfFrame(frame);
        update();
        emit frameShown();
        return;
    }
    if (scaling_) {
        if (waiting_) ++droppedFrames_;
        waiting_ = frame;
        return;
    }
    startScaling(frame);
}

void PreviewView::startScaling(const platform::VideoFrame& frame) {
    scaling_ = true;
    const qreal scale = devicePixelRatioF();
    const QRect fitted = platform::fittedRect(QSize(frame.width(), frame.height()),
                                              (QSizeF(size()) * scale).toSize().expandedTo(QSize(1, 1)));
    const QSize target = fitted.size().expandedTo(QSize(2, 2));
    QPointer<PreviewView> view(this);
    std::shared_ptr<Worker> worker = worker_;
    scalingQueue().async([view, worker, frame, target] {
        QImage image;
        try {
            image = worker->scaler.scaled(frame, QSize(target.width() & ~1, target.height() & ~1));
        } catch (const std::exception&) {
            // An unconvertible frame is dropped; the last picture stays.
        }
        platform::runOnMain([view, image = std::move(image)]() mutable {
            if (view) view->scaled(std::move(image));
        });
    });
}

void PreviewView::scaled(QImage image) {
    scaling_ = false;
    // The same picture again is not painted again: a preview on the display
    // it shows would otherwise repaint itself for every frame it caused.
    if (!image.isNull() && !samePixels(image, image_)) {
        image_ = std::move(image);
        update();
        emit frameShown();
    }
    if (waiting_) {
        const platform::VideoFrame next = *waiting_;
        waiting_.reset();
        startScaling(next);
    }
}

void PreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (image_.isNull()) return;
    const QRect target = platform::fittedRect(image_.size(), size());
    // No smoothing when enlarging; the worker already scaled larger frames down.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.width() < image_.width());
    painter.drawImage(target, image_);
}

}  // namespace kestrova
