#pragma once

// A plain X window for tests that capture the screen: a solid background,
// optionally a solid rectangle inside it (a child window, so Composite keeps
// it), a title, a class and the process identifier, as an application shows
// them to a window list.

#include <QImage>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace kestrova::testing {

class XTestWindow {
public:
    XTestWindow(int x, int y, int width, int height, uint32_t rgb, const QString& title = QStringLiteral("Kestrova Test Window"),
                const char* applicationClass = "kestrova-test")
        : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) throw std::runtime_error("no X display");
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t values[] = {rgb, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, int16_t(x), int16_t(y),
                          uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        setTitle(title);
        // WM_CLASS is "instance\0class\0".
        std::string wmClass = std::string(applicationClass) + '\0' + applicationClass + '\0';
        xcb_icccm_set_wm_class(connection_, window_, uint32_t(wmClass.size()), wmClass.data());
        const uint32_t pid = uint32_t(getpid());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        waitViewable(window_);
    }

    ~XTestWindow() { xcb_disconnect(connection_); }
    XTestWindow(const XTestWindow&) = delete;
    XTestWindow& operator=(const XTestWindow&) = delete;

    uint32_t id() const { return window_; }
    xcb_connection_t* connection() const { return connection_; }

    void setTitle(const QString& title) {
        const QByteArray utf8 = title.toUtf8();
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            uint32_t(utf8.size()), utf8.constData());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(utf8.size()), utf8.constData());
        xcb_flush(connection_);
    }

    // A solid rectangle of another colour inside the window.
    void addRectangle(int x, int y, int width, int height, uint32_t rgb) {
        const xcb_window_t child = xcb_generate_id(connection_);
        const uint32_t values[] = {rgb};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, child, window_, int16_t(x), int16_t(y), uint16_t(width),
                          uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL,
                          values);
        xcb_map_window(connection_, child);
        xcb_flush(connection_);
        waitViewable(child);
    }

    // Shows `image` (scaled to nothing: drawn at its size from the top left)
    // as the window's background, which the server repaints by itself.
    void setBackgroundImage(const QImage& picture) {
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, screen_->root_depth, pixmap, window_, uint16_t(image.width()),
                          uint16_t(image.height()));
        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
        const int rowsPerRequest = std::max(1, 60000 / image.width());
        for (int y = 0; y < image.height(); y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, image.height() - y);
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width()), uint16_t(rows),
                          0, int16_t(y), 0, screen_->root_depth, uint32_t(rows * image.bytesPerLine()),
                          image.constScanLine(y));
        }
        xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
        xcb_free_gc(connection_, gc);
        xcb_free_pixmap(connection_, pixmap);
        xcb_aux_sync();
    }

    // Draws a small image straight into the window (not its background) at
    // (x, y) in one request, so no grab sees half of it, and sends it.
    void drawImage(const QImage& picture, int x, int y) {
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        if (!gc_) {
            gc_ = xcb_generate_id(connection_);
            xcb_create_gc(connection_, gc_, window_, 0, nullptr);
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, uint16_t(image.width()),
                      uint16_t(image.height()), int16_t(x), int16_t(y), 0, screen_->root_depth,
                      uint32_t(image.sizeInBytes()), image.constBits());
        xcb_flush(connection_);
    }

    // Returns once the server has handled every request sent so far.
    void sync() { xcb_aux_sync(); }

    void resize(int width, int height) {
        const uint32_t values[] = {uint32_t(width), uint32_t(height)};
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(connection_);
        xcb_aux_sync();
    }

    void raise() {
        const uint32_t values[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, values);
        xcb_aux_sync();
    }

    void destroy() {
        xcb_destroy_window(connection_, window_);
        xcb_aux_sync();
    }

    // Moves the pointer to a place on the root window.
    void warpPointer(int x, int y) {
        xcb_warp_pointer(connection_, XCB_NONE, screen_->root, 0, 0, 0, 0, int16_t(x), int16_t(y));
        xcb_aux_sync();
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return value;
    }

    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    void waitViewable(xcb_window_t window) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window), nullptr);
            const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(reply);
            if (viewable) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        throw std::runtime_error("test window never became viewable");
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
};

// The colour of one pixel of a BGRA frame as 0xRRGGBB.
inline uint32_t pixelAt(const uint8_t* data, int stride, int x, int y) {
    const uint8_t* p = data + size_t(y) * size_t(stride) + size_t(x) * 4;
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

}  // namespace kestrova::testing
