#include "platform/screen/capture_stream.h"

#include "platform/core/clock.h"
#include "platform/core/dispatch.h"
#include "platform/screen/capture_pool.h"
#include "platform/screen/pixel_ops.h"
#include "platform/screen/xcb_handles.h"

#include <QtConcurrent/QtConcurrentRun>

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <poll.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova::platform {

namespace {

bool hasExtension(xcb_connection_t* connection, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
    return data && data->present;
}

uint64_t threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

// How long a frame buffer may go without a whole grab: what Damage reports
// decides what is grabbed in between, and this bounds the cost of a drawing
// it ever failed to report.
constexpr double kWholeGrabInterval = 1.0;

// Numbers that tell the streams of this process apart in FrameChange.
std::atomic<uint64_t> lastStreamNumber{0};

QRect wholePixels(const QRectF& rect) {
    return QRect(int(std::floor(rect.x())), int(std::floor(rect.y())), int(std::lround(rect.width())),
                 int(std::lround(rect.height())));
}

PixelSpan rowsOf(const QRect& rect) {
    return rect.isEmpty() ? PixelSpan{} : PixelSpan{rect.top(), rect.top() + rect.height()};
}

// Where the cursor image was drawn into a frame, and which image it was.
struct CursorPlacement {
    QRect rect;  // frame pixels; empty when none was drawn
    uint32_t serial = 0;

    bool operator==(const CursorPlacement&) const = default;
};

}  // namespace

struct CaptureStream::Impl {
    CaptureTarget target;
    CaptureStreamConfiguration configuration;
    FrameHandler frameHandler;
    ErrorHandler errorHandler;

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    QRect rootRect;
    bool hasXFixes = false;

    // Window capture: the Composite pixmap of the window and its geometry.
    xcb_pixmap_t pixmap = 0;
    bool pixmapStale = true;
    bool windowMapped = true;
    QRect windowContent; // the window's own area inside its pixmap (inside the border)

    // What the server reports as drawn (Damage extension; none without it):
    // a frame time waits a little for new content, and a grab fetches only
    // the box drawn on since the frame buffer last showed the screen.
    xcb_damage_damage_t damage = 0;
    uint8_t damageNotifyEvent = 0;
    xcb_xfixes_region_t drawnRegion = 0;  // receives the damage at each look
    bool contentChanged = true;
    // An end of the stream seen while waiting for new content.
    std::optional<CaptureStreamError> endedWhileWaiting;

    std::unique_ptr<CapturePool> pool;
    // Grabs that do not go straight into a frame: a box narrower than the
    // frames, or a window of another size, before it is scaled.
    std::shared_ptr<ShmBuffer> staging;
    int frameStride = 0;

    // The frame delivered last, which a frame time with nothing new hands on,
    // and what was drawn since it that no delivered frame shows yet (frame
    // pixels, the box around it).
    struct Delivered {
        VideoFrame frame;
        CapturePool::Slot* slot = nullptr;  // none for a scaled frame
        CursorPlacement cursor;
    };
    std::optional<Delivered> last;
    QRect drawnSinceLast;
    const uint64_t streamNumber = ++lastStreamNumber;
    uint64_t sequence = 0;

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

    QRect wholeFrame() const { return {0, 0, configuration.width, configuration.height}; }

    void connect() {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) throw CaptureStreamException(CaptureStreamError::displayUnavailable);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        root = screen->root;
        rootRect = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);

        if (!hasExtension(connection, &xcb_shm_id)) throw CaptureStreamException(CaptureStreamError::extensionMissing);
        if (hasExtension(connection, &xcb_xfixes_id)) {
            auto version =
                ownReply(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
            hasXFixes = version && version->major_version >= 2;
        }
        if (configuration.showsCursor && !hasXFixes) throw CaptureStreamException(CaptureStreamError::extensionMissing);
        // Damage reports through XFixes regions.
        if (hasXFixes && hasExtension(connection, &xcb_damage_id)) {
            auto version =
                ownReply(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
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
        auto geometry =
            ownReply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target.windowID), nullptr));
        if (!geometry) throw CaptureStreamException(CaptureStreamError::sourceUnavailable);
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, target.windowID, XCB_CW_EVENT_MASK, &events);
        xcb_composite_redirect_window(connection, target.windowID, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        refreshPixmap();
        watchDamage(target.windowID);
    }

    // A notification whenever the box around what was drawn since the last
    // look grows, so a wait ends at the first drawing in the recorded area
    // whatever was drawn elsewhere before it.
    void watchDamage(xcb_drawable_t drawable) {
        if (!damageNotifyEvent) return;
        damage = xcb_generate_id(connection);
        xcb_damage_create(connection, damage, drawable, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
        drawnRegion = xcb_generate_id(connection);
        xcb_xfixes_create_region(connection, drawnRegion, 0, nullptr);
    }

    void allocatePool() {
        frameStride = configuration.width * 4;
        const size_t bytes = size_t(frameStride) * size_t(configuration.height);
        // One more than the receiver may hold: the stream keeps the last frame.
        pool = std::make_unique<CapturePool>(connection, bytes, std::max(2, configuration.queueDepth) + 1,
                                             QSize(configuration.width, configuration.height));
    }

    // Names the window's current pixmap again (after a resize or a map).
    // False while the window is not viewable.
    bool refreshPixmap() {
        if (pixmap) {
            xcb_free_pixmap(connection, pixmap);
            pixmap = 0;
        }
        auto geometry =
            ownReply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target.windowID), nullptr));
        if (!geometry) return false;
        const xcb_pixmap_t named = xcb_generate_id(connection);
        if (ownReply(xcb_request_check(connection,
                                       xcb_composite_name_window_pixmap_checked(connection, target.windowID, named))))
            return false;
        pixmap = named;
        const int border = geometry->border_width;
        windowContent = QRect(border, border, geometry->width, geometry->height);
        pixmapStale = false;
        // A new pixmap: nothing grabbed before is known to show it.
        noteDrawn(wholeFrame());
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

    // Drawn on screen, in frame pixels: no buffer shows these pixels any more.
    void noteDrawn(const QRect& drawn) {
        const QRect inside = drawn.intersected(wholeFrame());
        if (inside.isEmpty()) return;
        if (pool) pool->noteDrawn(inside);
        drawnSinceLast = drawnSinceLast.united(inside);
    }

    // Handles the window's structure events and the damage notifications.
    // False when the stream must end.
    bool drainEvents(CaptureStreamError& error) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const uint8_t type = event->response_type & 0x7F;
            if (damageNotifyEvent && type == damageNotifyEvent + XCB_DAMAGE_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                const QRect drawn(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
                if (target.kind == CaptureTarget::Kind::window || drawn.intersects(grabArea())) contentChanged = true;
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

    // What one look at the server tells before a grab: what was drawn in the
    // grab area since the last look (frame pixels, the box around it), and
    // the cursor.
    struct Look {
        QRect drawn;
        XcbReply<xcb_xfixes_get_cursor_image_reply_t> cursor;
        QPoint cursorOrigin;  // the grab area's top-left in root coordinates
        double time = 0;
    };

    Look look(const QRect& area) {
        Look seen;
        // All questions go out before the first answer is awaited: one round trip.
        xcb_xfixes_fetch_region_cookie_t drawnCookie{};
        if (damage) {
            // What is drawn from here on is news for the next look.
            xcb_damage_subtract(connection, damage, XCB_NONE, drawnRegion);
            drawnCookie = xcb_xfixes_fetch_region(connection, drawnRegion);
        }
        xcb_xfixes_get_cursor_image_cookie_t cursorCookie{};
        xcb_translate_coordinates_cookie_t placeCookie{};
        const bool window = target.kind == CaptureTarget::Kind::window;
        if (configuration.showsCursor) {
            cursorCookie = xcb_xfixes_get_cursor_image(connection);
            if (window) placeCookie = xcb_translate_coordinates(connection, target.windowID, root, 0, 0);
        }
        contentChanged = false;
        const double asked = monotonicSeconds();

        if (!damage) {
            seen.drawn = wholeFrame();
        } else if (auto drawn = ownReply(xcb_xfixes_fetch_region_reply(connection, drawnCookie, nullptr))) {
            const xcb_rectangle_t* rectangles = xcb_xfixes_fetch_region_rectangles(drawn.get());
            const int count = xcb_xfixes_fetch_region_rectangles_length(drawn.get());
            for (int i = 0; i < count; ++i) {
                const QRect rectangle(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
                // A window's damage is in its own coordinates: any of it counts as all of it.
                if (window && !rectangle.isEmpty()) {
                    seen.drawn = wholeFrame();
                    break;
                }
                seen.drawn = seen.drawn.united(rectangle.intersected(area).translated(-area.topLeft()));
            }
        } else {
            seen.drawn = wholeFrame();
        }
        seen.cursorOrigin = area.topLeft();
        if (configuration.showsCursor) {
            seen.cursor = ownReply(xcb_xfixes_get_cursor_image_reply(connection, cursorCookie, nullptr));
            if (window) {
                if (auto place = ownReply(xcb_translate_coordinates_reply(connection, placeCookie, nullptr)))
                    seen.cursorOrigin += QPoint(place->dst_x, place->dst_y) - windowContent.topLeft();
            }
        }
        seen.time = (asked + monotonicSeconds()) / 2;
        return seen;
    }

    CursorPlacement cursorPlacement(const Look& seen, QSize frame) const {
        if (!seen.cursor) return {};
        const xcb_xfixes_get_cursor_image_reply_t& cursor = *seen.cursor;
        const QRect rect(cursor.x - cursor.xhot - seen.cursorOrigin.x(), cursor.y - cursor.yhot - seen.cursorOrigin.y(),
                         cursor.width, cursor.height);
        return {rect.intersected(QRect(QPoint(0, 0), frame)), cursor.cursor_serial};
    }

    void drawCursor(const Look& seen, uint8_t* pixels, QSize frame, int stride) const {
        if (!seen.cursor) return;
        const xcb_xfixes_get_cursor_image_reply_t& cursor = *seen.cursor;
        compositeCursor(pixels, frame.width(), frame.height(), stride,
                        xcb_xfixes_get_cursor_image_cursor_image(seen.cursor.get()), cursor.width, cursor.height,
                        cursor.x - cursor.xhot - seen.cursorOrigin.x(), cursor.y - cursor.yhot - seen.cursorOrigin.y());
    }

    // The scratch segment, of `bytes` at least; null when none can be had.
    ShmBuffer* stagingOf(size_t bytes) {
        if (!staging || staging->bytes < bytes) {
            // The server lets go of the old scratch segment too; no frame wraps it.
            if (staging) xcb_shm_detach(connection, staging->segment);
            staging = ShmBuffer::attach(connection, bytes);
        }
        return staging.get();
    }

    // Grabs `box` of `area` (in the area's pixels) into `into` at byte
    // `offset`, its rows packed (box.width() * 4 bytes apart) as the server
    // writes them; false when the server refuses (the window changed under
    // us). Sets `time` to the middle of the request: the server copies
    // between the request and the reply.
    bool grabBox(xcb_drawable_t drawable, const QRect& area, const QRect& box, const ShmBuffer& into, size_t offset,
                 double& time) {
        const double requested = monotonicSeconds();
        xcb_generic_error_t* error = nullptr;
        auto image = ownReply(xcb_shm_get_image_reply(
            connection,
            xcb_shm_get_image(connection, drawable, int16_t(area.x() + box.x()), int16_t(area.y() + box.y()),
                              uint16_t(box.width()), uint16_t(box.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                              into.segment, uint32_t(offset)),
            &error));
        time = (requested + monotonicSeconds()) / 2;
        if (error || !image) {
            std::free(error);
            return false;
        }
        return true;
    }

    // Grabs `box` of the grab area into the same pixels of `slot`, opaque:
    // whole rows straight into it, a narrower box through the scratch
    // segment, so that only the box is copied and touched.
    bool grabInto(CapturePool::Slot& slot, xcb_drawable_t drawable, const QRect& area, const QRect& box,
                  double& time) {
        uint8_t* const target = slot.buffer->memory + size_t(box.y()) * size_t(frameStride) + size_t(box.x()) * 4;
        if (box.width() == configuration.width) {
            if (!grabBox(drawable, area, box, *slot.buffer, size_t(box.y()) * size_t(frameStride), time)) return false;
            forceOpaque(target, box.width(), box.height(), frameStride);
            return true;
        }
        const int stride = box.width() * 4;
        const ShmBuffer* scratch = stagingOf(size_t(stride) * size_t(box.height()));
        if (!scratch || !grabBox(drawable, area, box, *scratch, 0, time)) return false;
        copyOpaque(scratch->memory, stride, target, frameStride, box.width(), box.height());
        return true;
    }

    FrameChange nextChange(const QRect& changed) {
        return {streamNumber, ++sequence, rowsOf(changed), {changed.left(), changed.left() + changed.width()}};
    }

    VideoFrame deliverable(CapturePool::Slot& slot, double time, const QRect& changed, const CursorPlacement& cursor) {
        VideoFrame frame = VideoFrame::wrap(configuration.width, configuration.height, PixelFormat::bgra,
                                            slot.buffer->memory, frameStride, CapturePool::lease(slot));
        frame.setTime(time);
        frame.setChange(nextChange(changed));
        last = Delivered{frame, &slot, cursor};
        drawnSinceLast = {};
        return frame;
    }

    // A frame of the configured size straight from the grab area: only the
    // rows the buffer lacks are grabbed, and a frame time with nothing new
    // hands the last frame on.
    VideoFrame grabDirect(xcb_drawable_t drawable, const QRect& area) {
        const QSize size(configuration.width, configuration.height);
        Look seen = look(area);
        noteDrawn(seen.drawn);
        const CursorPlacement cursor = cursorPlacement(seen, size);
        const bool follows = last && last->slot;
        QRect changed = drawnSinceLast;
        if (follows && cursor != last->cursor) changed = changed.united(last->cursor.rect).united(cursor.rect);

        if (follows && changed.isEmpty() && seen.time - last->slot->grabbedWholeAt < kWholeGrabInterval) {
            VideoFrame frame = last->frame;
            frame.setTime(seen.time);
            frame.setChange(nextChange({}));
            last->frame = frame;
            return frame;
        }
        CapturePool::Slot* slot = pool->freeSlot();
        if (!slot) {
            withoutBuffer.fetch_add(1, std::memory_order_relaxed);
            return {};
        }
        const bool whole = seen.time - slot->grabbedWholeAt >= kWholeGrabInterval;
        const QRect box = whole ? wholeFrame() : slot->stale;
        double time = seen.time;
        if (!box.isEmpty() && !grabInto(*slot, drawable, area, box, time)) {
            pixmapStale = true;
            return {};
        }
        slot->stale = cursor.rect;
        if (whole) slot->grabbedWholeAt = seen.time;
        drawCursor(seen, slot->buffer->memory, size, frameStride);
        return deliverable(*slot, time, follows && !whole ? changed : wholeFrame(), cursor);
    }

    // A window of another size than the frames: grabbed whole into the
    // scratch segment and scaled to fit.
    VideoFrame grabScaled(xcb_drawable_t drawable, const QRect& area) {
        const int stride = area.width() * 4;
        const ShmBuffer* scratch = stagingOf(size_t(stride) * size_t(area.height()));
        if (!scratch) return {};
        Look seen = look(area);
        noteDrawn(wholeFrame());
        CapturePool::Slot* slot = pool->freeSlot();
        if (!slot) {
            withoutBuffer.fetch_add(1, std::memory_order_relaxed);
            return {};
        }
        double time = seen.time;
        if (!grabBox(drawable, area, QRect(QPoint(0, 0), area.size()), *scratch, 0, time)) {
            pixmapStale = true;
            return {};
        }
        forceOpaque(scratch->memory, area.width(), area.height(), stride);
        drawCursor(seen, scratch->memory, area.size(), stride);
        scaleToFit(scratch->memory, area.width(), area.height(), stride, slot->buffer->memory, configuration.width,
                   configuration.height, frameStride);
        VideoFrame frame = deliverable(*slot, time, wholeFrame(), {});
        last->slot = nullptr;
        return frame;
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
        if (area.width() == configuration.width && area.height() == configuration.height)
            return grabDirect(drawable, area);
        return grabScaled(drawable, area);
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
        // Frames handed on keep their memory, not the stream's last one.
        last.reset();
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
