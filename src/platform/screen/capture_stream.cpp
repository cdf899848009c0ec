#include "platform/screen/capture_stream.h"

#include "platform/core/clock.h"
#include "platform/core/dispatch.h"
#include "platform/screen/pixel_ops.h"

#include <QtConcurrent/QtConcurrentRun>

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <poll.h>
#include <pthread.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer does not see shmat: memory it maps may still carry the
// access history of whatever the address held before, which it would report
// as races with threads long gone. This resets that history.
extern "C" void AnnotateNewMemory(const char* file, int line, const volatile void* memory, size_t size);
#endif

namespace kestrova::platform {

namespace {

// One System V shared-memory segment attached to the X server: the server
// writes a grabbed image straight into it. The memory stays mapped while a
// frame that wraps it is alive, also after the stream has gone.
class ShmBuffer {
public:
    static std::shared_ptr<ShmBuffer> attach(xcb_connection_t* connection, size_t bytes) {
        auto buffer = std::shared_ptr<ShmBuffer>(new ShmBuffer);
        buffer->bytes = bytes;
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) return nullptr;
        void* memory = shmat(id, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return nullptr;
        }
#if defined(__SANITIZE_THREAD__)
        AnnotateNewMemory(__FILE__, __LINE__, memory, bytes);
#endif
        buffer->memory = static_cast<uint8_t*>(memory);
        buffer->segment = xcb_generate_id(connection);
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_shm_attach_checked(connection, buffer->segment, uint32_t(id), 0));
        // Both sides are attached (or the server refused): the segment goes
        // away by itself once the last of them detaches.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            std::free(error);
            return nullptr;
        }
        return buffer;
    }

    ~ShmBuffer() {
        if (memory) shmdt(memory);
    }

    uint8_t* memory = nullptr;
    size_t bytes = 0;
    xcb_shm_seg_t segment = 0;

private:
    ShmBuffer() = default;
};

template <typename Reply>
struct ReplyDeleter {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, ReplyDeleter<Reply>>;

bool hasExtension(xcb_connection_t* connection, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
    return data && data->present;
}

uint64_t threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

QRect wholePixels(const QRectF& rect) {
    return QRect(int(std::floor(rect.x())), int(std::floor(rect.y())), int(std::lround(rect.width())),
                 int(std::lround(rect.height())));
}

}  // namespace

struct CaptureStream::Impl {
    CaptureTarget target;
    CaptureStreamConfiguration configuration;
    FrameHandler frameHandler;
    ErrorHandler errorHandler;

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    QRect rootRect;

    // Window capture: the Composite pixmap of the window and its geometry.
    xcb_pixmap_t pixmap = 0;
    bool pixmapStale = true;
    bool windowMapped = true;
    QRect windowContent; // the window's own area inside its pixmap (inside the border)

    // What the server reports as drawn since the last grab (Damage extension;
    // none without it): a frame time waits a little for new content.
    xcb_damage_damage_t damage = 0;
    uint8_t damageNotifyEvent = 0;
    bool contentChanged = true;
    // An end of the stream seen while waiting for new content.
    std::optional<CaptureStreamError> endedWhileWaiting;

    std::vector<std::shared_ptr<ShmBuffer>> pool;
    std::shared_ptr<ShmBuffer> staging; // grabs of another size than the frames, before scaling
    int frameStride = 0;

    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};
    std::atomic<uint64_t> delivered{0};
    std::atomic<uint64_t> missed{0};
    std::atomic<uint64_t> withoutBuffer{0};
    std::atomic<uint64_t> cpuNanoseconds{0};

    // Closed by stop() without waiting: a handler may itself wait for the
    // main thread, which stop() is usually called on.
    std::atomic<bool> deliveryOpen{true};

    std::mutex stopMutex;
    std::optional<QFuture<void>> stopFuture;

    ~Impl() { disconnect(); }

    void connect() {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) throw CaptureStreamException(CaptureStreamError::displayUnavailable);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        root = screen->root;
        rootRect = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);

        if (!hasExtension(connection, &xcb_shm_id)) throw CaptureStreamException(CaptureStreamError::extensionMissing);
        if (configuration.showsCursor) {
            if (!hasExtension(connection, &xcb_xfixes_id))
                throw CaptureStreamException(CaptureStreamError::extensionMissing);
            std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
        }
        if (hasExtension(connection, &xcb_damage_id)) {
            ReplyPtr<xcb_damage_query_version_reply_t> version(
                xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
            if (version) damageNotifyEvent = xcb_get_extension_data(connection, &xcb_damage_id)->first_event;
        }
        if (target.kind == CaptureTarget::Kind::window) {
            if (!hasExtension(connection, &xcb_composite_id))
                throw CaptureStreamException(CaptureStreamError::extensionMissing);
            std::free(xcb_composite_query_version_reply(connection, xcb_composite_query_version(connection, 0, 4),
                                                        nullptr));
        }
    }

    void disconnect() {
        if (!connection) return;
        // Closing the connection releases the pixmap and the server's side of
        // every segment; frames still held keep their own mapping.
        xcb_disconnect(connection);
        connection = nullptr;
    }

    void prepareSource() {
        if (target.kind == CaptureTarget::Kind::display) {
            if (!target.displayFrame.intersects(rootRect))
                throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
            watchDamage(root);
            return;
        }
        ReplyPtr<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target.windowID), nullptr));
        if (!geometry) throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, target.windowID, XCB_CW_EVENT_MASK, &events);
        xcb_composite_redirect_window(connection, target.windowID, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        refreshPixmap();
        watchDamage(target.windowID);
    }

    // One notification when the drawable's content first changes after each
    // subtraction (the server then keeps quiet until the next one).
    void watchDamage(xcb_drawable_t drawable) {
        if (!damageNotifyEvent) return;
        damage = xcb_generate_id(connection);
        xcb_damage_create(connection, damage, drawable, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }

    void allocatePool() {
        frameStride = configuration.width * 4;
        const size_t bytes = size_t(frameStride) * size_t(configuration.height);
        const int count = std::max(2, configuration.queueDepth);
        for (int i = 0; i < count; ++i) {
            auto buffer = ShmBuffer::attach(connection, bytes);
            if (!buffer) throw CaptureStreamException(CaptureStreamError::extensionMissing);
            pool.push_back(std::move(buffer));
        }
    }

    // Names the window's current pixmap again (after a resize or a map).
    // False while the window is not viewable.
    bool refreshPixmap() {
        if (pixmap) {
            xcb_free_pixmap(connection, pixmap);
            pixmap = 0;
        }
        ReplyPtr<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target.windowID), nullptr));
        if (!geometry) return false;
        const xcb_pixmap_t named = xcb_generate_id(connection);
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_composite_name_window_pixmap_checked(connection, target.windowID, named));
        if (error) {
            std::free(error);
            return false;
        }
        pixmap = named;
        const int border = geometry->border_width;
        windowContent = QRect(border, border, geometry->width, geometry->height);
        pixmapStale = false;
        return true;
    }

    // The rectangle to grab, in the drawable's coordinates.
    QRect grabArea() const {
        if (target.kind == CaptureTarget::Kind::display) {
            QRect area = target.displayFrame;
            if (configuration.sourceRect)
                area = wholePixels(*configuration.sourceRect).translated(target.displayFrame.topLeft());
            return area.intersected(target.displayFrame).intersected(rootRect);
        }
        if (!configuration.sourceRect) return windowContent;
        return wholePixels(*configuration.sourceRect).translated(windowContent.topLeft()).intersected(windowContent);
    }

    // Handles the window's structure events and the damage notifications.
    // False when the stream must end.
    bool drainEvents(CaptureStreamError& error) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const uint8_t type = event->response_type & 0x7F;
            if (damageNotifyEvent && type == damageNotifyEvent + XCB_DAMAGE_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                const QRect drawn(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
                if (target.kind == CaptureTarget::Kind::window || drawn.intersects(grabArea())) {
                    contentChanged = true;
                } else {
                    // Drawn outside the recorded region: listen again at once.
                    xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
                    xcb_flush(connection);
                }
                std::free(event);
                continue;
            }
            if (type == XCB_DESTROY_NOTIFY) {
                std::free(event);
                error = CaptureStreamError::windowClosed;
                return false;
            }
            if (type == XCB_UNMAP_NOTIFY) windowMapped = false;
            if (type == XCB_MAP_NOTIFY) {
                windowMapped = true;
                pixmapStale = true;
            }
            if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (configure->width != windowContent.width() || configure->height != windowContent.height())
                    pixmapStale = true;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            error = CaptureStreamError::connectionLost;
            return false;
        }
        return true;
    }

    std::shared_ptr<ShmBuffer> freeBuffer() const {
        for (const auto& buffer : pool) {
            if (buffer.use_count() == 1) return buffer;
        }
        return nullptr;
    }

    // Grabs one frame. Returns the frame, or an invalid frame when this
    // interval yields none; sets `error` when the stream must end.
    VideoFrame grab(std::optional<CaptureStreamError>& error) {
        xcb_drawable_t drawable = root;
        CaptureStreamError eventError{};
        if (endedWhileWaiting) {
            error = endedWhileWaiting;
            return {};
        }
        if (!drainEvents(eventError)) {
            error = eventError;
            return {};
        }
        if (target.kind == CaptureTarget::Kind::window) {
            if (!windowMapped) return {};
            if (pixmapStale && !refreshPixmap()) return {};
            drawable = pixmap;
        }

        const QRect area = grabArea();
        if (area.width() < 1 || area.height() < 1) return {};
        std::shared_ptr<ShmBuffer> buffer = freeBuffer();
        if (!buffer) {
            withoutBuffer.fetch_add(1, std::memory_order_relaxed);
            return {};
        }
        const bool direct = area.width() == configuration.width && area.height() == configuration.height;
        if (!direct && (!staging || staging->bytes < size_t(area.width()) * size_t(area.height()) * 4)) {
            // The server lets go of the old scratch segment too; no frame wraps it.
            if (staging) xcb_shm_detach(connection, staging->segment);
            staging = ShmBuffer::attach(connection, size_t(area.width()) * size_t(area.height()) * 4);
            if (!staging) return {};
        }
        ShmBuffer& into = direct ? *buffer : *staging;

        // Ask for the cursor and the window's place first, so that all three
        // answers come back in one round trip.
        xcb_xfixes_get_cursor_image_cookie_t cursorCookie{};
        xcb_translate_coordinates_cookie_t placeCookie{};
        if (configuration.showsCursor) {
            cursorCookie = xcb_xfixes_get_cursor_image(connection);
            if (target.kind == CaptureTarget::Kind::window)
                placeCookie = xcb_translate_coordinates(connection, target.windowID, root, 0, 0);
        }
        // What is drawn from here on is news for the next frame time; the
        // server handles the subtraction before it copies the image.
        if (damage) xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
        contentChanged = false;
        const double requested = monotonicSeconds();
        xcb_generic_error_t* grabError = nullptr;
        ReplyPtr<xcb_shm_get_image_reply_t> image(xcb_shm_get_image_reply(
            connection,
            xcb_shm_get_image(connection, drawable, int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                              uint16_t(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, into.segment, 0),
            &grabError));
        // The server copies the image between the request and the reply.
        const double time = (requested + monotonicSeconds()) / 2;
        ReplyPtr<xcb_xfixes_get_cursor_image_reply_t> cursor;
        ReplyPtr<xcb_translate_coordinates_reply_t> place;
        if (configuration.showsCursor) {
            cursor.reset(xcb_xfixes_get_cursor_image_reply(connection, cursorCookie, nullptr));
            if (target.kind == CaptureTarget::Kind::window)
                place.reset(xcb_translate_coordinates_reply(connection, placeCookie, nullptr));
        }
        if (grabError || !image) {
            std::free(grabError);
            // The window changed under us (unmapped or resized): name it again next time.
            pixmapStale = true;
            return {};
        }

        const int stride = area.width() * 4;
        if (cursor) {
            QPoint origin = area.topLeft();
            if (target.kind == CaptureTarget::Kind::window) {
                if (place) origin += QPoint(place->dst_x, place->dst_y) - windowContent.topLeft();
            }
            compositeCursor(into.memory, area.width(), area.height(), stride,
                            xcb_xfixes_get_cursor_image_cursor_image(cursor.get()), cursor->width, cursor->height,
                            cursor->x - cursor->xhot - origin.x(), cursor->y - cursor->yhot - origin.y());
        }
        if (direct) {
            forceOpaque(buffer->memory, area.width(), area.height(), frameStride);
        } else {
            forceOpaque(staging->memory, area.width(), area.height(), stride);
            scaleToFit(staging->memory, area.width(), area.height(), stride, buffer->memory, configuration.width,
                       configuration.height, frameStride);
        }
        VideoFrame frame = VideoFrame::wrap(configuration.width, configuration.height, PixelFormat::bgra,
                                            buffer->memory, frameStride, buffer);
        frame.setTime(time);
        return frame;
    }

    // At a frame time with nothing new drawn yet, waits for the next drawing
    // until `deadline`: content that changes at about the frame rate is then
    // grabbed just after each change, not twice between two of them. Returns
    // at once without the Damage extension, and when the stream is stopping.
    void awaitNewContent(double deadline) {
        if (!damage) return;
        while (!stopRequested.load()) {
            CaptureStreamError error{};
            if (!drainEvents(error)) {
                endedWhileWaiting = error;
                return;
            }
            if (contentChanged) return;
            const double remaining = deadline - monotonicSeconds();
            if (remaining <= 0) return;
            pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
            const timespec timeout{0, long(remaining * 1e9)};
            if (ppoll(&descriptor, 1, &timeout, nullptr) < 0 && errno != EINTR) return;
        }
    }

    void deliver(const VideoFrame& frame) {
        if (!deliveryOpen.load() || !frameHandler) return;
        frameHandler(frame);
        delivered.fetch_add(1, std::memory_order_relaxed);
    }

    void fail(CaptureStreamError error, const std::shared_ptr<Impl>& self) {
        runOnMain([self, error] {
            if (!self->deliveryOpen.exchange(false)) return;
            if (self->errorHandler) self->errorHandler(error);
        });
    }

    void run(std::shared_ptr<Impl> self) {
        const double interval = configuration.minimumFrameInterval;
        const double start = monotonicSeconds();
        uint64_t index = 0;
        while (!stopRequested.load()) {
            sleepUntilMonotonic(start + double(index) * interval);
            awaitNewContent(start + (double(index) + 0.75) * interval);
            if (stopRequested.load()) break;
            std::optional<CaptureStreamError> error;
            VideoFrame frame = grab(error);
            if (error) {
                fail(*error, self);
                break;
            }
            if (frame.isValid()) deliver(frame);
            else missed.fetch_add(1, std::memory_order_relaxed);
            frame = {};
            cpuNanoseconds.store(threadCpuNanoseconds(), std::memory_order_relaxed);

            // The next frame time; frame times that passed during this grab
            // are skipped, and counted.
            const uint64_t due = uint64_t(std::floor((monotonicSeconds() - start) / interval));
            if (due > index + 1) missed.fetch_add(due - index - 1, std::memory_order_relaxed);
            index = std::max(index + 1, due);
        }
        running.store(false);
    }
};

CaptureStream::CaptureStream(CaptureTarget target, CaptureStreamConfiguration configuration,
                             FrameHandler frameHandler, ErrorHandler errorHandler)
    : impl_(std::make_shared<Impl>()) {
    impl_->target = target;
    impl_->configuration = std::move(configuration);
    impl_->frameHandler = std::move(frameHandler);
    impl_->errorHandler = std::move(errorHandler);
}

CaptureStream::~CaptureStream() {
    if (impl_->thread.joinable()) stop();
}

void CaptureStream::start() {
    Impl& impl = *impl_;
    const auto& configuration = impl.configuration;
    if (impl.thread.joinable() || configuration.width < 2 || configuration.height < 2 ||
        configuration.width > 16384 || configuration.height > 16384 ||
        !std::isfinite(configuration.minimumFrameInterval) || configuration.minimumFrameInterval <= 0)
        throw CaptureStreamException(CaptureStreamError::invalidConfiguration);
    try {
        impl.connect();
        impl.prepareSource();
        impl.allocatePool();
    } catch (...) {
        impl.disconnect();
        throw;
    }
    impl.running.store(true);
    impl.thread = std::thread([self = impl_] { self->run(self); });
    pthread_setname_np(impl.thread.native_handle(), "kestrova-screen");
}

QFuture<void> CaptureStream::stop() {
    std::shared_ptr<Impl> impl = impl_;
    impl->deliveryOpen.store(false);
    impl->stopRequested.store(true);
    std::lock_guard lock(impl->stopMutex);
    if (!impl->stopFuture) {
        impl->stopFuture = QtConcurrent::run([impl] {
            if (impl->thread.joinable()) impl->thread.join();
            impl->disconnect();
        });
    }
    return *impl->stopFuture;
}

bool CaptureStream::isRunning() const { return impl_->running.load(); }

CaptureStreamStatistics CaptureStream::statistics() const {
    CaptureStreamStatistics statistics;
    statistics.deliveredFrames = impl_->delivered.load();
    statistics.missedIntervals = impl_->missed.load();
    statistics.framesWithoutBuffer = impl_->withoutBuffer.load();
    statistics.captureCpuSeconds = double(impl_->cpuNanoseconds.load()) * 1e-9;
    return statistics;
}

const CaptureStreamConfiguration& CaptureStream::configuration() const { return impl_->configuration; }

}  // namespace kestrova::platform
