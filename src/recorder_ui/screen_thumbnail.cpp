/*
 * Takes a display's still picture off the main thread and hands it to the thumbnail view. A
 * process-wide capturer sits behind a mutex and defaults to a display screenshot. showEvent copies
 * it under the lock and runs the copy on the global thread pool. A non-null result is posted to
 * the main thread, where it is stored, repainted and signalled only if the QPointer shows the view
 * still exists; until then paintEvent draws a dark fill with a centred display symbol.
 */
#include "recorder_ui/screen_thumbnail.h"

#include "platform/core/dispatch.h"
#include "platform/media/frame_image.h"
#include "platform/screen/pixel_ops.h"
#include "platform/screen/screenshot.h"
#include "platform/style/symbol_icons.h"

#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <mutex>

namespace kestrova {

namespace {

// The display's picture at its full pixel size; a null image when it cannot be taken.
QImage displayImage(uint32_t displayID) {
    // Any exception from the screenshot or its conversion becomes a null image, which the worker
    // drops, so the placeholder stays.
    try {
        return platform::imageOfFrame(platform::captureDisplayScreenshot(displayID));
    } catch (const std::exception&) {
        return {};
    }
}

// Guards capturerSlot, which setCapturer may write while showEvent reads it.
std::mutex capturerMutex;
ScreenThumbnail::Capturer& capturerSlot() {
    static ScreenThumbnail::Capturer capturer = displayImage;
    return capturer;
}

}  // namespace

ScreenThumbnail::ScreenThumbnail(uint32_t displayID, QWidget* parent) : QWidget(parent), displayID_(displayID) {}

void ScreenThumbnail::setCapturer(Capturer capturer) {
    std::lock_guard lock(capturerMutex);
    // An empty function puts the screenshot capturer back, so the slot never holds an empty
    // callable.
    capturerSlot() = capturer ? std::move(capturer) : Capturer(displayImage);
}

void ScreenThumbnail::showEvent(QShowEvent*) {
    QPointer<ScreenThumbnail> view(this);
    Capturer capturer;
    {
        std::lock_guard lock(capturerMutex);
        capturer = capturerSlot();
    }
    QThreadPool::globalInstance()->start([view, capturer, displayID = displayID_] {
        QImage image = capturer(displayID);
        if (image.isNull()) return;
        platform::runOnMain([view, image = std::move(image)] {
            if (!view) return;
            view->image_ = image;
            view->update();
            emit view->imageChanged();
        });
    });
}

void ScreenThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(), QColor(0, 0, 0, 204));
        // The symbol is at most 34 wide and at most half the shorter side: a 40×60 view gives 20.
        const double side = std::min(34.0, std::min(width(), height()) * 0.5);
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(rect()).center());
        platform::SymbolIcons::draw(painter, u"display", box, Qt::gray);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(platform::fittedRect(image_.size(), size()), image_);
}

}  // namespace kestrova
