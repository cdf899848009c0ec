/*
 * Exercises screen capture in an X test session: CaptureStream over a whole display, a region or
 * one window, the one-shot screenshots, and WindowContentReader. XTestWindow draws known colours
 * at known places, and pixelAt reads them back from the delivered VideoFrame. Collector and
 * FrameLog are the frame handlers; they record under their mutex on the stream's thread, and the
 * test thread reads through that same mutex. Timestamps from monotonicSeconds, taken after
 * drawing, let frameAfter and lastAfter skip frames grabbed before the screen changed. Helpers
 * read /proc to count the stream's threads and the shared-memory segments this process created.
 */
#include "platform/screen/capture_stream.h"

#include "platform/core/clock.h"
#include "platform/core/dispatch.h"
#include "platform/screen/display_list.h"
#include "platform/screen/screenshot.h"
#include "platform/screen/window_content_reader.h"
#include "platform/screen/x_test_window.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova::platform {
namespace {

using testing::pixelAt;
using testing::waitUntil;
using testing::XTestWindow;

constexpr uint32_t red = 0xD02020;
constexpr uint32_t blue = 0x2040E0;
constexpr uint32_t green = 0x20B040;
constexpr uint32_t yellow = 0xE0D020;

// Collects what a stream delivers, keeping the latest frame.
struct Collector {
    // Guards times, sizes and latest; error is assigned by the error handler without taking it.
    std::mutex mutex;
    std::vector<double> times;
    std::vector<QSize> sizes;
    VideoFrame latest;
    std::optional<CaptureStreamError> error;

    CaptureStream::FrameHandler frames() {
        return [this](const VideoFrame& frame) {
            std::lock_guard lock(mutex);
            times.push_back(frame.time());
            sizes.emplace_back(frame.width(), frame.height());
            // A held copy keeps its pixels readable after the stream moves on; the stop test reads
            // one even after the stream is destroyed.
            latest = frame;
        };
    }
    CaptureStream::ErrorHandler errors() {
        return [this](CaptureStreamError e) { error = e; };
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return times.size();
    }
    VideoFrame frame() {
        std::lock_guard lock(mutex);
        return latest;
    }
    // Waits for a frame grabbed after `since` (so the screen has settled).
    VideoFrame frameAfter(double since) {
        VideoFrame result;
        // The result of waitUntil is ignored, so on a timeout this returns the last frame seen,
        // which may be invalid; every caller asserts isValid.
        waitUntil([&] {
            result = frame();
            return result.isValid() && result.time() > since;
        });
        return result;
    }
};

void stopAndWait(CaptureStream& stream) {
    // stop() hands back a future, and the wait polls it rather than blocking on it.
    QFuture<void> stopped = stream.stop();
    ASSERT_TRUE(waitUntil([&] { return stopped.isFinished(); }));
}

int threadsNamed(const QString& name) {
    int count = 0;
    // Each entry in /proc/self/task is one thread of this process, and its comm file holds the
    // thread's name with a trailing newline, hence trimmed().
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm");
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name) ++count;
    }
    return count;
}

// Shared-memory segments this process created that still exist (attached
// here or by the X server).
int sharedMemorySegmentsOfThisProcess() {
    QFile table(QStringLiteral("/proc/sysvipc/shm"));
    // Returns -1 when the table cannot be read; the segment test rejects that value.
    if (!table.open(QIODevice::ReadOnly)) return -1;
    const QByteArray self = QByteArray::number(qint64(getpid()));
    int count = 0;
    table.readLine();  // header
    while (!table.atEnd()) {
        // Columns are separated by runs of spaces; simplified() collapses them so that split gives
        // one field each, and the fifth field is the creating process's id.
        const QList<QByteArray> columns = table.readLine().simplified().split(' ');
        if (columns.size() > 4 && columns[4] == self) ++count;
    }
    return count;
}

TEST(CaptureStream, DisplayAndRegionSeeWhatIsDrawnAtTheConfiguredSize) {
    XTestWindow window(100, 120, 300, 200, red);
    window.addRectangle(50, 40, 60, 30, blue);
    const double shown = monotonicSeconds();

    struct Case {
        const char* name;
        std::optional<QRectF> sourceRect;
        int width, height;
        QPoint redAt, blueAt;
    };
    // On the whole display a window point moves by the window's origin: (10, 10) becomes (110,
    // 130), and (70, 50) inside the blue rectangle becomes (170, 170). The region case crops to
    // the window, so its points stay at (10, 10) and (60, 50).
    const Case cases[] = {
        {"whole display", std::nullopt, 1920, 1080, {110, 130}, {170, 170}},
        {"region", QRectF(100, 120, 300, 200), 300, 200, {10, 10}, {60, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collector collector;
        CaptureStreamConfiguration configuration;
        configuration.width = c.width;
        configuration.height = c.height;
        configuration.minimumFrameInterval = 1.0 / 30;
        configuration.sourceRect = c.sourceRect;
        CaptureStream stream(CaptureTarget::display(QRect(0, 0, 1920, 1080)), configuration, collector.frames(),
                             collector.errors());
        stream.start();
        // Waiting for a frame newer than shown skips frames grabbed before the window was on
        // screen.
        const VideoFrame frame = collector.frameAfter(shown);
        ASSERT_TRUE(frame.isValid());
        EXPECT_EQ(frame.width(), c.width);
        EXPECT_EQ(frame.height(), c.height);
        EXPECT_EQ(pixelAt(frame.data(), frame.stride(), c.redAt.x(), c.redAt.y()), red);
        EXPECT_EQ(pixelAt(frame.data(), frame.stride(), c.blueAt.x(), c.blueAt.y()), blue);
        // The alpha of the first pixel is byte 3.
        EXPECT_EQ(frame.data()[3], 255) << "frames are opaque";
        EXPECT_NEAR(frame.time(), monotonicSeconds(), 1.0);
        stopAndWait(stream);
        EXPECT_FALSE(collector.error);
    }
}

TEST(CaptureStream, DeliversAtTheConfiguredRateOnTheMonotonicClock) {
    Collector collector;
    CaptureStreamConfiguration configuration;
    configuration.width = 640;
    configuration.height = 360;
    configuration.minimumFrameInterval = 1.0 / 30;
    // The source region has the output's size, so these frames are not scaled.
    configuration.sourceRect = QRectF(0, 0, 640, 360);
    CaptureStream stream(CaptureTarget::display(QRect(0, 0, 1920, 1080)), configuration, collector.frames(), {});
    stream.start();
    ASSERT_TRUE(waitUntil([&] { return collector.count() >= 16; }));
    stopAndWait(stream);
    std::lock_guard lock(collector.mutex);
    const auto& times = collector.times;
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]);
    // Paced, not free-running: the average spacing is the frame interval.
    const double average = (times.back() - times.front()) / double(times.size() - 1);
    EXPECT_NEAR(average, 1.0 / 30, 0.01);
}

TEST(CaptureStream, WindowCaptureSeesACoveredWindowAndKeepsItsSizeWhenResized) {
    XTestWindow window(300, 300, 400, 300, green);
    window.addRectangle(0, 0, 100, 100, yellow);
    // The cover spans x 250 to 850 and y 250 to 750, over the whole window at 300 to 700 by 300 to
    // 600, so any red in a frame would mean the screen was read instead of the window.
    XTestWindow cover(250, 250, 600, 500, red, QStringLiteral("Cover"));
    const double shown = monotonicSeconds();

    Collector collector;
    CaptureStreamConfiguration configuration;
    configuration.width = 400;
    configuration.height = 300;
    configuration.minimumFrameInterval = 1.0 / 30;
    CaptureStream stream(CaptureTarget::window(window.id()), configuration, collector.frames(), collector.errors());
    stream.start();
    VideoFrame frame = collector.frameAfter(shown);
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(pixelAt(frame.data(), frame.stride(), 50, 50), yellow);
    EXPECT_EQ(pixelAt(frame.data(), frame.stride(), 300, 200), green);

    // Half as wide: scaled to the height, centred, black at the sides.
    window.resize(200, 300);
    const double resized = monotonicSeconds();
    // The extra 0.1 s lets the resize reach the window before the awaited frame is taken.
    frame = collector.frameAfter(resized + 0.1);
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(frame.width(), 400);
    EXPECT_EQ(frame.height(), 300);
    // 200 by 300 already fits the 300 height at scale 1, so it sits at x 100 to 300 with black
    // columns from 0 to 100 and from 300 to 400. The yellow square at (0..100, 0..100) therefore
    // lands at (100..200, 0..100).
    EXPECT_EQ(pixelAt(frame.data(), frame.stride(), 20, 150), 0x000000u);
    EXPECT_EQ(pixelAt(frame.data(), frame.stride(), 380, 150), 0x000000u);
    EXPECT_EQ(pixelAt(frame.data(), frame.stride(), 150, 50), yellow);
    EXPECT_EQ(pixelAt(frame.data(), frame.stride(), 250, 200), green);
    {
        std::lock_guard lock(collector.mutex);
        // Every frame delivered, before and after the resize, keeps the configured size.
        for (QSize size : collector.sizes) EXPECT_EQ(size, QSize(400, 300));
    }
    stopAndWait(stream);
}

TEST(CaptureStream, AGrowingWindowKeepsOneScratchSegmentOnTheServer) {
    XTestWindow window(300, 300, 100, 100, green);
    Collector collector;
    CaptureStreamConfiguration configuration;
    configuration.width = 100;
    configuration.height = 100;
    // A queue depth of 2 gives a pool of 3 frames; with one scratch segment, that makes the bound
    // of 4 checked below.
    configuration.queueDepth = 2;
    configuration.minimumFrameInterval = 1.0 / 60;
    // Counted before the stream exists, so the difference below is the stream's own segments.
    const int before = sharedMemorySegmentsOfThisProcess();
    ASSERT_GE(before, 0);
    CaptureStream stream(CaptureTarget::window(window.id()), configuration, collector.frames(), collector.errors());
    stream.start();
    ASSERT_TRUE(collector.frameAfter(monotonicSeconds()).isValid());
    // Every larger size needs a larger scratch segment for the grab before scaling.
    for (int side = 120; side <= 200; side += 20) {
        window.resize(side, side);
        // Waiting for a fresh frame after each resize makes sure the new size was grabbed before
        // the window grows again.
        ASSERT_TRUE(collector.frameAfter(monotonicSeconds() + 0.05).isValid());
    }
    // The frame pool (one more than the receiver may hold: the stream keeps
    // its last frame) and one scratch segment; replaced ones are gone from the
    // server too.
    EXPECT_LE(sharedMemorySegmentsOfThisProcess() - before, 4);
    stopAndWait(stream);
}

TEST(CaptureStream, AClosedWindowReachesTheErrorHandlerOnTheMainThread) {
    auto window = std::make_unique<XTestWindow>(200, 200, 200, 200, green);
    Collector collector;
    CaptureStreamConfiguration configuration;
    configuration.width = 200;
    configuration.height = 200;
    configuration.minimumFrameInterval = 1.0 / 60;
    std::atomic<bool> onMain{false};
    CaptureStream stream(CaptureTarget::window(window->id()), configuration, collector.frames(),
                         [&](CaptureStreamError error) {
                             // Sampled inside the handler, so this records the thread that
                             // delivered the error.
                             onMain = isMainThread();
                             collector.error = error;
                         });
    stream.start();
    // A delivered frame shows the stream is running before the window goes away.
    ASSERT_TRUE(waitUntil([&] { return collector.count() > 0; }));
    window->destroy();
    ASSERT_TRUE(waitUntil([&] { return collector.error.has_value(); }));
    EXPECT_EQ(*collector.error, CaptureStreamError::windowClosed);
    EXPECT_TRUE(onMain);
    // A closed window ends the stream by itself; stopAndWait afterwards must still complete.
    EXPECT_TRUE(waitUntil([&] { return !stream.isRunning(); }));
    stopAndWait(stream);
}

TEST(CaptureStream, StartFailuresAreReported) {
    CaptureStreamConfiguration configuration;
    configuration.width = 100;
    configuration.height = 100;
    struct Case {
        const char* name;
        CaptureTarget target;
        CaptureStreamConfiguration configuration;
        CaptureStreamError expected;
    };
    CaptureStreamConfiguration zeroRate = configuration;
    zeroRate.minimumFrameInterval = 0;
    CaptureStreamConfiguration tiny = configuration;
    tiny.width = 1;
    // The window id is expected to name no window, and x 5000 lies past the 1920-wide display.
    const Case cases[] = {
        {"missing window", CaptureTarget::window(0x7ffffff), configuration, CaptureStreamError::sourceUnavailable},
        {"display off the screen", CaptureTarget::display(QRect(5000, 0, 100, 100)), configuration,
         CaptureStreamError::sourceUnavailable},
        {"zero interval", CaptureTarget::display(QRect(0, 0, 100, 100)), zeroRate, CaptureStreamError::invalidConfiguration},
        {"frame too small", CaptureTarget::display(QRect(0, 0, 100, 100)), tiny, CaptureStreamError::invalidConfiguration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty handlers are enough, because start() is expected to throw before anything is
        // delivered.
        CaptureStream stream(c.target, c.configuration, {}, {});
        try {
            stream.start();
            ADD_FAILURE() << "started";
        } catch (const CaptureStreamException& e) {
            EXPECT_EQ(e.error(), c.expected);
        }
    }
}

TEST(CaptureStream, StopDeliversNothingMoreAndLeavesNoThread) {
    const int before = threadsNamed("kestrova-screen");
    Collector collector;
    CaptureStreamConfiguration configuration;
    configuration.width = 320;
    configuration.height = 240;
    configuration.minimumFrameInterval = 1.0 / 60;
    configuration.sourceRect = QRectF(0, 0, 320, 240);
    auto stream = std::make_unique<CaptureStream>(CaptureTarget::display(QRect(0, 0, 1920, 1080)), configuration,
                                                  collector.frames(), collector.errors());
    stream->start();
    // start() brings up exactly one thread with the stream's name, and the check after stop
    // expects it gone.
    EXPECT_EQ(threadsNamed("kestrova-screen"), before + 1);
    ASSERT_TRUE(waitUntil([&] { return collector.count() >= 3; }));
    QFuture<void> stopped = stream->stop();
    // Counted right after stop() returns; a delivery already under way may still add one.
    const size_t atStop = collector.count();
    ASSERT_TRUE(waitUntil([&] { return stopped.isFinished(); }));
    // Only a delivery already under way when stop() was called can still land.
    const size_t atEnd = collector.count();
    EXPECT_LE(atEnd, atStop + 1);
    // Another 50 ms with the event loop running shows that nothing was queued to arrive later.
    testing::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(collector.count(), atEnd);
    EXPECT_EQ(threadsNamed("kestrova-screen"), before);
    // A frame held after the stream is gone stays readable.
    const VideoFrame kept = collector.frame();
    stream.reset();
    // Byte 3 is the first pixel's alpha, read after the stream and its buffers are gone.
    EXPECT_EQ(kept.data()[3], 255);
}

TEST(CaptureStream, StopDoesNotWaitForAFrameHandlerThatWaitsForTheMainThread) {
    std::atomic<int> entered{0};
    std::atomic<bool> waitingForMain{false};
    CaptureStreamConfiguration configuration;
    configuration.width = 64;
    configuration.height = 64;
    configuration.minimumFrameInterval = 1.0 / 60;
    configuration.sourceRect = QRectF(0, 0, 64, 64);
    CaptureStream stream(CaptureTarget::display(QRect(0, 0, 1920, 1080)), configuration,
                         [&](const VideoFrame&) {
                             // Only the first delivery blocks; later ones return at once, though
                             // entered still counts them.
                             if (entered.fetch_add(1) > 0) return;
                             waitingForMain = true;
                             // What the recording engine does at its first frame to start its trackers.
                             QMetaObject::invokeMethod(qApp, [] {}, Qt::BlockingQueuedConnection);
                         },
                         {});
    stream.start();
    // The main thread is busy elsewhere while the handler waits for it.
    while (!waitingForMain) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::mutex mutex;
    std::condition_variable returned;
    bool stopReturned = false;
    // If stop() waited for the blocked handler it would never return; the watchdog then aborts
    // after 10 seconds with a message instead of hanging the run.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!returned.wait_for(lock, std::chrono::seconds(10), [&] { return stopReturned; })) {
            std::fprintf(stderr, "CaptureStream::stop() waited for a frame handler that waits for the main thread\n");
            std::abort();
        }
    });
    // Called on the main thread while the handler is waiting for that same thread.
    QFuture<void> stopped = stream.stop();
    {
        std::lock_guard lock(mutex);
        stopReturned = true;
    }
    returned.notify_one();
    watchdog.join();

    ASSERT_TRUE(waitUntil([&] { return stopped.isFinished(); }));
    // One entry shows that no frame was delivered after the blocked one.
    EXPECT_EQ(entered.load(), 1);
}

TEST(CaptureStream, CursorIsCompositedOnlyWhenShown) {
    XTestWindow window(600, 400, 200, 200, green);
    // The pointer goes to the window's centre, which is (100, 100) in the 200 by 200 region; the
    // loop below checks the 60 by 60 box around it.
    window.warpPointer(700, 500);
    const double shown = monotonicSeconds();
    for (bool showsCursor : {false, true}) {
        SCOPED_TRACE(showsCursor);
        Collector collector;
        CaptureStreamConfiguration configuration;
        configuration.width = 200;
        configuration.height = 200;
        configuration.showsCursor = showsCursor;
        configuration.sourceRect = QRectF(600, 400, 200, 200);
        CaptureStream stream(CaptureTarget::display(QRect(0, 0, 1920, 1080)), configuration, collector.frames(), {});
        stream.start();
        const VideoFrame frame = collector.frameAfter(shown);
        ASSERT_TRUE(frame.isValid());
        int changed = 0;
        for (int y = 70; y < 130; ++y)
            for (int x = 70; x < 130; ++x) changed += pixelAt(frame.data(), frame.stride(), x, y) != green;
        // More than 10 differing pixels is the expected sign of a cursor image; with the cursor
        // off, not one pixel may differ from green.
        if (showsCursor) EXPECT_GT(changed, 10);
        else EXPECT_EQ(changed, 0);
        stopAndWait(stream);
    }
}

// Every frame of a region as delivered: its pixels (copied, since the
// stream reuses its buffers) and what it says it changed.
struct FrameLog {
    struct Entry {
        QImage pixels;
        FrameChange change;
        double time;
        bool opaque;  // every alpha byte 255
    };
    std::mutex mutex;
    std::vector<Entry> entries;

    CaptureStream::FrameHandler frames() {
        return [this](const VideoFrame& frame) {
            // This QImage wraps frame.data() without copying; only the copy taken below under the
            // lock outlives the stream's buffer.
            QImage pixels(frame.data(), frame.width(), frame.height(), frame.stride(), QImage::Format_RGB32);
            bool opaque = true;
            for (int y = 0; y < frame.height(); ++y) {
                const uint8_t* row = frame.data() + size_t(y) * size_t(frame.stride());
                for (int x = 0; x < frame.width(); ++x) opaque = opaque && row[4 * x + 3] == 255;
            }
            std::lock_guard lock(mutex);
            // A frame without a change record is logged as an empty FrameChange.
            entries.push_back({pixels.copy(), frame.change().value_or(FrameChange{}), frame.time(), opaque});
        };
    }
    std::optional<Entry> lastAfter(double since) {
        std::lock_guard lock(mutex);
        // Only an entry newer than since counts, because older frames may predate the drawing.
        if (entries.empty() || entries.back().time <= since) return std::nullopt;
        return entries.back();
    }
};

// The stream grabs only the box drawn on since a buffer last showed the
// screen, hands the last frame on when nothing was drawn, and grabs each
// buffer whole now and then. Whatever it grabbed, every frame shows the whole
// region as it is, opaque, and differs from the frame before it only in the
// box it says it changed.
TEST(CaptureStream, GrabsWhatWasDrawnAndEveryFrameShowsTheWholeRegion) {
    constexpr int width = 320;
    constexpr int height = 240;
    XTestWindow window(100, 100, width, height, blue);
    QImage expected(width, height, QImage::Format_RGB32);
    expected.fill(QColor(QRgb(blue)));

    FrameLog log;
    CaptureStreamConfiguration configuration;
    configuration.width = width;
    configuration.height = height;
    configuration.minimumFrameInterval = 1.0 / 60;
    configuration.queueDepth = 2;
    configuration.sourceRect = QRectF(100, 100, width, height);
    CaptureStream stream(CaptureTarget::display(QRect(0, 0, 1920, 1080)), configuration, log.frames(), {});
    stream.start();

    // Blocks across the top, the middle and the bottom row, and one over the
    // region's edge into the screen beyond it.
    const QRect blocks[] = {{0, 0, 50, 10}, {100, 117, 80, 3}, {200, 230, 120, 10}, {300, 60, 40, 40}};
    const uint32_t colours[] = {red, green, yellow, red};
    for (size_t i = 0; i < std::size(blocks); ++i) {
        SCOPED_TRACE(i);
        QImage block(blocks[i].size(), QImage::Format_RGB32);
        block.fill(QColor(QRgb(colours[i])));
        window.drawImage(block, blocks[i].x(), blocks[i].y());
        // expected is painted the same way; fillRect clips the last block at the region's right
        // edge, since 300 + 40 passes 320.
        QPainter(&expected).fillRect(blocks[i], QColor(QRgb(colours[i])));
        const double drawn = monotonicSeconds();
        std::optional<FrameLog::Entry> frame;
        // Waiting past drawn + 0.05 takes a frame grabbed at least 50 ms after the drawing.
        ASSERT_TRUE(waitUntil([&] { return (frame = log.lastAfter(drawn + 0.05)).has_value(); }));
        EXPECT_EQ(frame->pixels, expected);
    }
    // Nothing drawn for a while: frames handed on, and a whole grab within it.
    testing::spinEventLoop(std::chrono::milliseconds(1200));
    stopAndWait(stream);

    std::lock_guard lock(log.mutex);
    // At 60 frames a second, the idle 1.2 s alone gives about 72 frames.
    ASSERT_GT(log.entries.size(), 60u);
    int handedOn = 0;
    int whole = 0;
    for (size_t i = 1; i < log.entries.size(); ++i) {
        const FrameLog::Entry& before = log.entries[i - 1];
        const FrameLog::Entry& after = log.entries[i];
        // The same stream with a sequence one higher shows that no frame is missing between these
        // two log entries.
        ASSERT_EQ(after.change.stream, before.change.stream);
        ASSERT_EQ(after.change.sequence, before.change.sequence + 1);
        const FrameChange& change = after.change;
        ASSERT_TRUE(after.opaque) << "frame " << i;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // A pixel inside the reported box may change: first is inclusive and end is
                // exclusive.
                const bool told = y >= change.rows.first && y < change.rows.end && x >= change.columns.first &&
                                  x < change.columns.end;
                if (told) continue;
                ASSERT_EQ(before.pixels.pixel(x, y), after.pixels.pixel(x, y))
                    << "frame " << i << " changed at (" << x << ", " << y << ") outside rows " << change.rows.first
                    << "-" << change.rows.end << ", columns " << change.columns.first << "-" << change.columns.end;
            }
        }
        // An empty change is a frame handed on as it was; a change covering rows 0 to 240 and
        // columns 0 to 320 is a whole grab.
        handedOn += change.isEmpty();
        whole += change.rows == PixelSpan{0, height} && change.columns == PixelSpan{0, width};
    }
    EXPECT_GT(handedOn, 30);
    EXPECT_GE(whole, 1);
}

TEST(Screenshot, ADisplayShowsWhatIsOnItAndAnUnknownOneIsRefused) {
    const std::vector<DisplayInfo> displays = listDisplays();
    ASSERT_FALSE(displays.empty());
    const DisplayInfo& display = displays.front();
    // The window is placed relative to the display's frame, so the pixel positions below hold on
    // whichever display comes first.
    XTestWindow window(display.frame.x() + 40, display.frame.y() + 30, 200, 100, blue);
    window.addRectangle(10, 10, 20, 20, yellow);
    const VideoFrame frame = captureDisplayScreenshot(display.id);
    ASSERT_EQ(frame.width(), display.frame.width());
    ASSERT_EQ(frame.height(), display.frame.height());
    // (150, 50) in the window lies outside the yellow square at (10..30, 10..30), while (15, 15)
    // lies inside it.
    EXPECT_EQ(pixelAt(frame.data(), frame.stride(), 40 + 150, 30 + 50), blue);
    EXPECT_EQ(pixelAt(frame.data(), frame.stride(), 40 + 15, 30 + 15), yellow);
    EXPECT_THROW(captureDisplayScreenshot(0x7ffffff), CaptureStreamException);
}

TEST(Screenshot, AWindowShowsItsOwnContentAndAMissingOneIsRefused) {
    XTestWindow window(50, 60, 240, 180, blue);
    window.addRectangle(10, 10, 20, 20, yellow);
    // The cover at (0, 0), 400 by 400, hides the whole window from (50, 60) to (290, 240), so the
    // screenshot must come from the window's own content.
    XTestWindow cover(0, 0, 400, 400, red, QStringLiteral("Cover"));
    const VideoFrame frame = captureWindowScreenshot(window.id());
    ASSERT_EQ(frame.width(), 240);
    ASSERT_EQ(frame.height(), 180);
    EXPECT_EQ(pixelAt(frame.data(), frame.stride(), 200, 100), blue);
    EXPECT_EQ(pixelAt(frame.data(), frame.stride(), 15, 15), yellow);
    EXPECT_THROW(captureWindowScreenshot(0x7ffffff), CaptureStreamException);
}

// A reader of one window reads parts of it, again and again, beneath a cover;
// a part reaching beyond the window is transparent there.
TEST(WindowContentReader, ReadsPartsOfACoveredWindow) {
    XTestWindow window(50, 60, 240, 180, blue);
    window.addRectangle(10, 10, 20, 20, yellow);
    XTestWindow cover(0, 0, 400, 400, red, QStringLiteral("Cover"));
    WindowContentReader reader(window.id());
    // Reading the same part twice shows that one reader can be used again.
    for (int i = 0; i < 2; ++i) {
        const VideoFrame corner = reader.read(QRect(0, 0, 40, 40));
        ASSERT_EQ(corner.width(), 40);
        EXPECT_EQ(pixelAt(corner.data(), corner.stride(), 15, 15), yellow);
        EXPECT_EQ(pixelAt(corner.data(), corner.stride(), 35, 35), blue);
    }
    // In window terms this rect spans x -10 to 20 and y 170 to 190 of a 240 by 180 window, so
    // frame columns below 10 and rows from 10 on fall outside it.
    const VideoFrame edge = reader.read(QRect(-10, 170, 30, 20));
    ASSERT_EQ(edge.width(), 30);
    ASSERT_EQ(edge.height(), 20);
    const auto alphaAt = [&](int x, int y) { return edge.data()[size_t(y) * size_t(edge.stride()) + size_t(x) * 4 + 3]; };
    // (5, 5) is window (-5, 175), left of the window; (15, 5) is (5, 175), inside it; (15, 15) is
    // (5, 185), below it.
    EXPECT_EQ(alphaAt(5, 5), 0);
    EXPECT_EQ(alphaAt(15, 5), 255);
    EXPECT_EQ(pixelAt(edge.data(), edge.stride(), 15, 5), blue);
    EXPECT_EQ(alphaAt(15, 15), 0);
    // A rect wholly outside the window covers none of its pixels, and the reader throws.
    EXPECT_THROW(reader.read(QRect(300, 300, 10, 10)), CaptureStreamException);
}

}  // namespace
}  // namespace kestrova::platform
