#include "recorder_ui/screen_thumbnail.h"

#include "platform/core/dispatch.h"
#include "platform/screen/display_list.h"
#include "platform/style/symbol_icons.h"

#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace kestrova {

namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

std::mutex capturerMutex;
ScreenThumbnail::Capturer& capturerSlot() {
    static ScreenThumbnail::Capturer capturer = captureDisplayImage;
    return capturer;
}

}  // namespace

QImage captureDisplayImage(uint32_t displayID) {
    const std::optional<platform::DisplayInfo> display = platform::displayWithID(displayID);
    if (!display || display->frame.isEmpty()) return {};
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, ConnectionCloser> owner(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* connection = owner.get();
    if (xcb_connection_has_error(connection)) return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return {};
    const QRect frame = display->frame;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screens.data->root,
                                          int16_t(frame.x()), int16_t(frame.y()), uint16_t(frame.width()),
                                          uint16_t(frame.height()), ~0u),
                            nullptr),
        &std::free);
    if (!reply) return {};
    const int length = xcb_get_image_data_length(reply.get());
    // Only 32 bits per pixel is a BGRA picture.
    if (length < frame.width() * frame.height() * 4 || length % frame.height() != 0) return {};
    const int stride = length / frame.height();
    QImage image(frame.width(), frame.height(), QImage::Format_RGB32);
    const uint8_t* data = xcb_get_image_data(reply.get());
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(image.scanLine(y), data + size_t(y) * size_t(stride), size_t(frame.width()) * 4);
    return image;
}

ScreenThumbnail::ScreenThumbnail(uint32_t displayID, QWidget* parent) : QWidget(parent), displayID_(displayID) {}

void ScreenThumbnail::setCapturer(Capturer capturer) {
    std::lock_guard lock(capturerMutex);
    capturerSlot() = capturer ? std::move(capturer) : Capturer(captureDisplayImage);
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
        const double side = std::min(34.0, std::min(width(), height()) * 0.5);
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(rect()).center());
        platform::SymbolIcons::draw(painter, u"display", box, Qt::gray);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                      image_);
}

}  // namespace kestrova
