/*
 * Shows the live screen preview with a camera bubble on top that can be moved and resized.
 * PreviewContainerView holds two PreviewViews, fed from the recording coordinator's latest sample
 * and the device manager's latest camera frame whenever their signals fire, plus an outline widget
 * around the bubble. Both views ignore the mouse, so the container handles drags itself. The
 * camera_bubble functions do the geometry: which edge or corner a press hits, keeping the centre
 * inside a margin, and resizing from dragged edges. The free functions keep a single preview
 * window in a static guarded pointer, created on first show and deleted on close.
 */
#include "recorder_ui/screen_preview_window.h"

#include "capture/device_manager.h"
#include "platform/core/log.h"
#include "recorder_ui/preview_view.h"
#include "recording/recording_coordinator.h"
#include "records/app_state.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace camera_bubble {

std::optional<CameraResizeMode> resizeModeAt(QPointF start, QSizeF bubble) {
    const double w = bubble.width();
    const double h = bubble.height();
    // The grab zone is 12% of the shorter side, with a floor of 10, so a 200×150 bubble gets 18.
    // Corners are tested before edges, so a press near a corner resizes both of its sides. A press
    // in the middle returns none, which means move.
    const double zone = std::max(0.12 * std::min(w, h), 10.0);
    const double x = start.x();
    const double y = start.y();
    if (x <= zone && y <= zone) return CameraResizeMode::topLeft;
    if (x >= w - zone && y <= zone) return CameraResizeMode::topRight;
    if (x <= zone && y >= h - zone) return CameraResizeMode::bottomLeft;
    if (y >= h - zone && x >= w - zone) return CameraResizeMode::bottomRight;
    if (x <= zone) return CameraResizeMode::left;
    if (x >= w - zone) return CameraResizeMode::right;
    if (y <= zone) return CameraResizeMode::top;
    if (y >= h - zone) return CameraResizeMode::bottom;
    return std::nullopt;
}

QPointF clampedCenter(QPointF center, QSizeF bubble, QSizeF view) {
    const double minX = margin + bubble.width() / 2;
    // When the view is too small for the bubble and its margins, maxX falls back to minX.
    // std::clamp then never gets a lower bound above the upper one, and the bubble pins to the
    // left or top margin.
    const double maxX = std::max(minX, view.width() - bubble.width() / 2 - margin);
    const double minY = margin + bubble.height() / 2;
    const double maxY = std::max(minY, view.height() - bubble.height() / 2 - margin);
    return {std::clamp(center.x(), minX, maxX), std::clamp(center.y(), minY, maxY)};
}

std::pair<QPointF, QSizeF> resized(CameraResizeMode mode, QPointF startCenter, QSizeF startSize, QPointF translation,
                                   QSizeF view) {
    using M = CameraResizeMode;
    double left = startCenter.x() - startSize.width() / 2;
    double right = startCenter.x() + startSize.width() / 2;
    double top = startCenter.y() - startSize.height() / 2;
    double bottom = startCenter.y() + startSize.height() / 2;
    // Only the edges on the dragged sides move by the translation; the others stay where they
    // started.
    const bool dragsLeft = mode == M::left || mode == M::topLeft || mode == M::bottomLeft;
    const bool dragsRight = mode == M::right || mode == M::topRight || mode == M::bottomRight;
    const bool dragsTop = mode == M::top || mode == M::topLeft || mode == M::topRight;
    const bool dragsBottom = mode == M::bottom || mode == M::bottomLeft || mode == M::bottomRight;
    if (dragsLeft) left += translation.x();
    if (dragsRight) right += translation.x();
    if (dragsTop) top += translation.y();
    if (dragsBottom) bottom += translation.y();
    // Below the minimum, the dragged edge is pushed back so the opposite edge stays fixed. When no
    // horizontal edge is dragged, the right edge grows instead.
    if (right - left < minimumSize.width()) {
        if (dragsLeft) {
            left = right - minimumSize.width();
        } else {
            right = left + minimumSize.width();
        }
    }
    if (bottom - top < minimumSize.height()) {
        if (dragsTop) {
            top = bottom - minimumSize.height();
        } else {
            bottom = top + minimumSize.height();
        }
    }
    // The edges are then kept inside the view less the margin. A side squeezed below the minimum
    // regrows to the right or downward, but never past the far margin, so in a tiny view it can
    // stay smaller than the minimum.
    left = std::max(left, margin);
    top = std::max(top, margin);
    right = std::min(right, view.width() - margin);
    bottom = std::min(bottom, view.height() - margin);
    if (right - left < minimumSize.width()) right = std::min(left + minimumSize.width(), view.width() - margin);
    if (bottom - top < minimumSize.height()) bottom = std::min(top + minimumSize.height(), view.height() - margin);
    const QSizeF size(right - left, bottom - top);
    return {clampedCenter(QPointF((left + right) / 2, (top + bottom) / 2), size, view), size};
}

QPointF defaultCenter(QSizeF bubble, QSizeF view) {
    // The default place is the view's bottom-right corner, inset by the margin.
    return {view.width() - bubble.width() / 2 - margin, view.height() - bubble.height() / 2 - margin};
}

}  // namespace camera_bubble

namespace {

// The bubble's rounded outline: white and 3 points wide, blue and 4 points
// wide while it is dragged.
class CameraOutline : public QWidget {
public:
    explicit CameraOutline(const PreviewContainerView& container, QWidget* parent)
        : QWidget(parent), container_(container) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The drag state is read on each paint, so the outline changes colour only when the
        // container makes it repaint.
        const bool dragging = container_.isDraggingCamera();
        const double width = dragging ? 4 : 3;
        painter.setPen(QPen(dragging ? QColor(0, 122, 255) : QColor(Qt::white), width));
        painter.setBrush(Qt::NoBrush);
        // The widget is the bubble enlarged by inset on each side, so insetting again places the
        // stroke on the bubble's own edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
    }

public:
    static constexpr double inset = 4;

private:
    const PreviewContainerView& container_;
};

}  // namespace

PreviewContainerView::PreviewContainerView(QWidget* parent)
    : QWidget(parent), main_(new PreviewView(this)), camera_(new PreviewView(this)),
      cameraOutline_(new CameraOutline(*this, this)) {
    setMinimumSize(400, 225);
    camera_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Both views pass mouse events through to the container, which drives the bubble drag.
    main_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&RecordingCoordinator::shared(), &RecordingCoordinator::latestSampleBufferChanged, this,
            &PreviewContainerView::frameChanged);
    connect(&DeviceManager::shared().camera(), &CameraCapture::latestFrameChanged, this,
            &PreviewContainerView::cameraFrameChanged);
    // A repaint refreshes the hint text, which depends on the selected source.
    connect(&AppState::shared(), &AppState::selectedSourceChanged, this, qOverload<>(&QWidget::update));
    // Reading the current frames once shows a preview that is already running, without waiting for
    // the next signal.
    frameChanged();
    cameraFrameChanged();
}

void PreviewContainerView::showEvent(QShowEvent*) {
    platform::logLine(QStringLiteral("PreviewContainerView appeared - camera should be visible if running"));
}

void PreviewContainerView::frameChanged() {
    const std::optional<platform::VideoFrame>& frame = RecordingCoordinator::shared().latestSampleBuffer();
    main_->setVisible(frame.has_value());
    if (frame) main_->enqueue(*frame);
    update();
}

void PreviewContainerView::cameraFrameChanged() {
    const std::optional<platform::VideoFrame>& frame = DeviceManager::shared().latestCameraFrame();
    camera_->setVisible(frame.has_value());
    cameraOutline_->setVisible(frame.has_value());
    if (frame) camera_->enqueue(*frame);
    // Raising on every camera frame keeps the bubble and its outline above the main view.
    camera_->raise();
    cameraOutline_->raise();
    update();
}

QString PreviewContainerView::hintText() const {
    if (main_->isVisible()) return {};
    const std::optional<CaptureSource>& source = AppState::shared().selectedSource();
    if (source && source->as<CaptureSource::IosDevice>()) return QStringLiteral("Prepare for recording screen");
    return QStringLiteral("Waiting for preview...");
}

QPointF PreviewContainerView::effectiveCameraCenter() const {
    // A centre of (0, 0) means no position has been set. The bubble then follows the view's
    // bottom-right corner through resizes until the first drag stores a centre.
    if (cameraCenter_.x() == 0 && cameraCenter_.y() == 0) return camera_bubble::defaultCenter(cameraSize_, size());
    return cameraCenter_;
}

QRectF PreviewContainerView::bubbleRect() const {
    QRectF rect(QPointF(0, 0), cameraSize_);
    rect.moveCenter(effectiveCameraCenter());
    return rect;
}

void PreviewContainerView::placeBubble() {
    const QRect bubble = bubbleRect().toRect();
    camera_->setGeometry(bubble);
    // Clipped to the rounded rectangle of radius 12.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(bubble.size())), 12, 12);
    // The mask is the rounded path's polygon approximation, in the camera view's own coordinates,
    // so pixels outside the rounded corners are not drawn.
    camera_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    const int inset = int(CameraOutline::inset);
    cameraOutline_->setGeometry(bubble.adjusted(-inset, -inset, inset, inset));
    cameraOutline_->update();
}

void PreviewContainerView::resizeEvent(QResizeEvent*) {
    main_->setGeometry(rect());
    placeBubble();
}

void PreviewContainerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    if (!main_->isVisible()) {
        painter.setPen(Qt::white);
        QFont font = painter.font();
        // The device-source hint gets a bold title just above the centre and a smaller instruction
        // below it, wrapped to 320 pixels. Every other hint is one centred line.
        if (hintText() == QStringLiteral("Prepare for recording screen")) {
            font.setPixelSize(13);
            font.setBold(true);
            painter.setFont(font);
            painter.drawText(QRectF(0, height() / 2.0 - 24, width(), 20), Qt::AlignCenter, hintText());
            font.setBold(false);
            font.setPixelSize(11);
            painter.setFont(font);
            painter.setPen(QColor(255, 255, 255, 204));
            painter.drawText(QRectF((width() - 320) / 2.0, height() / 2.0 + 4, 320, 40), Qt::AlignHCenter | Qt::TextWordWrap,
                             QString::fromUtf8("Connect your iPhone or iPad via USB, tap “Trust”, and keep it unlocked."));
        } else {
            painter.drawText(rect(), Qt::AlignCenter, hintText());
        }
    }
}

void PreviewContainerView::mousePressEvent(QMouseEvent* event) {
    // Only a press on the visible bubble arms a drag. Other presses leave pressPoint_ unset, so
    // the moves that follow are ignored.
    if (!camera_->isVisible() || !bubbleRect().contains(event->position())) return;
    pressPoint_ = event->position();
    // The offset inside the bubble is kept to pick the resize mode once the drag starts.
    pressInBubble_ = event->position() - bubbleRect().topLeft();
}

void PreviewContainerView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressPoint_) return;
    const QPointF translation = event->position() - *pressPoint_;
    // The pointer must travel 10 pixels before anything changes, so a plain click does not nudge
    // the bubble.
    if (!interaction_ && std::hypot(translation.x(), translation.y()) < 10) return;
    // The default centre is stored so the drag starts from the bubble's visible place.
    if (cameraCenter_.x() == 0 && cameraCenter_.y() == 0) cameraCenter_ = camera_bubble::defaultCenter(cameraSize_, size());
    if (!interaction_) {
        // The mode is chosen once per drag from the press point; none means the bubble is moved.
        interaction_ = Interaction{camera_bubble::resizeModeAt(pressInBubble_, cameraSize_), cameraCenter_, cameraSize_};
    }
    if (!interaction_->mode) {
        // In both branches, the centre and size come from the start of the drag plus the total
        // translation.
        cameraCenter_ = camera_bubble::clampedCenter(interaction_->startCenter + translation, cameraSize_, size());
    } else {
        const auto [center, bubble] = camera_bubble::resized(*interaction_->mode, interaction_->startCenter,
                                                             interaction_->startSize, translation, size());
        cameraCenter_ = center;
        cameraSize_ = bubble;
    }
    placeBubble();
    update();
}

void PreviewContainerView::mouseReleaseEvent(QMouseEvent*) {
    // Ending the drag and repainting the outline returns its colour to white.
    pressPoint_.reset();
    interaction_.reset();
    cameraOutline_->update();
    update();
}

namespace {

QPointer<QWidget>& windowSlot() {
    // The QPointer becomes null whenever the window is destroyed, so a stale window is never
    // reused.
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

void showScreenPreview() {
    QPointer<QWidget>& slot = windowSlot();
    if (!slot) {
        // Creates a parentless top-level window at (100, 100), sized 800×450, holding one
        // PreviewContainerView with no margins.
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setObjectName(QStringLiteral("screenPreviewWindow"));
        window->setWindowTitle(QStringLiteral("Screen Preview"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new PreviewContainerView);
        window->setGeometry(100, 100, 800, 450);
        slot = window;
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

void closeScreenPreview() {
    QPointer<QWidget>& slot = windowSlot();
    if (slot) {
        slot->close();
        // Deletion is deferred to the event loop. Clearing the slot now makes the next
        // showScreenPreview build a fresh window.
        slot->deleteLater();
    }
    slot.clear();
}

// Returns null when no preview window exists.
QWidget* screenPreviewWindow() { return windowSlot(); }

}  // namespace kestrova
