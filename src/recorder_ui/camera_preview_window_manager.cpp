/*
 * Manages one frameless, stay-on-top tool window. Its view shows the camera's latest frame through
 * a PreviewView, or a drawn placeholder when there is no frame. The manager, reached through
 * shared(), creates the window on the first showCameraPreview, places it at the top right each
 * time it is shown, and drops it on close. Menu interactions nest by a depth counter: the first
 * begin saves the stay-on-top and input-transparency flags and steps the window back, and only the
 * matching last end restores them.
 */
#include "recorder_ui/camera_preview_window_manager.h"

#include "capture/device_manager.h"
#include "recorder_ui/preview_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace kestrova {

CameraPreviewWindowView::CameraPreviewWindowView(DeviceManager& deviceManager, QWidget* parent)
    : QWidget(parent), deviceManager_(deviceManager), preview_(new PreviewView(this)) {
    // Mouse events pass through the picture, so presses reach this view and drag the window.
    preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&deviceManager_.camera(), &CameraCapture::latestFrameChanged, this, &CameraPreviewWindowView::frameChanged);
    // Called once here so that the view starts with the current frame, or with the placeholder,
    // before any signal arrives.
    frameChanged();
}

void CameraPreviewWindowView::frameChanged() {
    const std::optional<platform::VideoFrame>& frame = deviceManager_.latestCameraFrame();
    // paintEvent draws the placeholder only while the preview is hidden, so the preview's
    // visibility must follow whether a frame exists.
    preview_->setVisible(frame.has_value());
    if (frame) preview_->enqueue(*frame);
    update();
}

void CameraPreviewWindowView::resizeEvent(QResizeEvent*) { preview_->setGeometry(rect()); }

void CameraPreviewWindowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    if (!preview_->isVisible()) {
        // The crossed-out camera and "No camera feed".
        painter.setPen(QPen(QColor(255, 255, 255, 150), 2));
        const QPointF c(width() / 2.0, height() / 2.0 - 14);
        painter.drawRoundedRect(QRectF(c.x() - 16, c.y() - 10, 24, 20), 4, 4);
        painter.drawLine(QPointF(c.x() + 8, c.y() - 2), QPointF(c.x() + 16, c.y() - 7));
        painter.drawLine(QPointF(c.x() + 8, c.y() + 2), QPointF(c.x() + 16, c.y() + 7));
        painter.drawLine(QPointF(c.x() - 20, c.y() - 14), QPointF(c.x() + 20, c.y() + 14));
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(QRectF(0, c.y() + 18, width(), 20), Qt::AlignCenter, tr("No camera feed"));
    }
}

void CameraPreviewWindowView::mousePressEvent(QMouseEvent* event) {
    // The offset from the frame's corner to the cursor is kept so that the window follows the
    // cursor without jumping.
    dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void CameraPreviewWindowView::mouseMoveEvent(QMouseEvent* event) {
    // The window moves only while the left button is held. window() is the top-level tool window,
    // not this view.
    if (event->buttons() & Qt::LeftButton) window()->move(event->globalPosition().toPoint() - dragOffset_);
}

CameraPreviewWindowManager& CameraPreviewWindowManager::shared() {
    static CameraPreviewWindowManager manager;
    return manager;
}

void CameraPreviewWindowManager::showCameraPreview(DeviceManager& deviceManager) {
    if (!window_) {
        // With no parent, this is a top-level tool window without a frame, kept above other
        // windows.
        auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window->setObjectName(QStringLiteral("cameraPreviewWindow"));
        window->setWindowTitle(QStringLiteral("Camera Preview"));
        window->setFixedSize(windowSize);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new CameraPreviewWindowView(deviceManager));
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(windowSize)), cornerRadius, cornerRadius);
        // The mask clips the window to the rounded shape. It is a polygon region, so its corners
        // have no antialiasing.
        window->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
        window_ = window;
    }
    // The window is repositioned on every show, so a window dragged away comes back to the top
    // right.
    positionCameraPreview(window_);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void CameraPreviewWindowManager::closeCameraPreview() {
    if (window_) {
        window_->close();
        // window_ is a QPointer, which would go null after the deletion; clear() nulls it at once.
        // The menu state is reset as well, so a later window starts with no menu open.
        window_->deleteLater();
    }
    window_.clear();
    menuInteractionDepth_ = 0;
    stayedOnTopBeforeMenuInteraction_.reset();
}

void CameraPreviewWindowManager::positionCameraPreview(QWidget* window) {
    QScreen* screen = nullptr;
    // The active window's screen is preferred, unless the active window is the preview itself;
    // after that come the primary screen and then the first screen.
    if (QWidget* key = QApplication::activeWindow(); key && key != window) screen = key->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().first();
    const QRect visible = screen ? screen->availableGeometry() : QRect();
    if (visible.width() > 0 && visible.height() > 0) {
        // For example, with an available area spanning x 0 to 1919 and a top of 25, the window is
        // placed at x 1920 − 340 − 24 = 1556 and y 49.
        window->setGeometry(visible.right() + 1 - windowSize.width() - margin, visible.top() + margin,
                            windowSize.width(), windowSize.height());
    } else if (screen) {
        window->move(screen->geometry().center() - QPoint(windowSize.width() / 2, windowSize.height() / 2));
    }
}

void CameraPreviewWindowManager::beginMenuInteraction() {
    if (!window_) return;
    // Only the outermost begin saves and changes the flags; nested begins just count.
    if (menuInteractionDepth_ == 0) {
        stayedOnTopBeforeMenuInteraction_ = window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        ignoredMouseEventsBeforeMenuInteraction_ = window_->windowFlags().testFlag(Qt::WindowTransparentForInput);
        const bool visible = window_->isVisible();
        window_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        window_->setWindowFlag(Qt::WindowTransparentForInput, true);
        // Changing window flags hides a widget in Qt, so a window that was showing is shown again.
        if (visible) window_->show();
    }
    ++menuInteractionDepth_;
}

void CameraPreviewWindowManager::endMenuInteraction() {
    // An end without a matching begin, or one after close, does nothing.
    if (!window_ || menuInteractionDepth_ == 0) return;
    --menuInteractionDepth_;
    if (menuInteractionDepth_ > 0) return;
    const bool visible = window_->isVisible();
    window_->setWindowFlag(Qt::WindowTransparentForInput, ignoredMouseEventsBeforeMenuInteraction_);
    // When no value was saved, the window goes back to staying on top.
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, stayedOnTopBeforeMenuInteraction_.value_or(true));
    stayedOnTopBeforeMenuInteraction_.reset();
    if (visible) {
        window_->show();
        window_->raise();
    }
}

}  // namespace kestrova
