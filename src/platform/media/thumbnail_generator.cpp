/*
 * Makes movie stills on a small thread pool and returns them to the main thread through a
 * callback, with a short most-recently-used cache. generate first looks in the cache under a key
 * of path, modification time and time in ten-thousandths of a second. On a miss it queues a task
 * that decodes with makeThumbnail, stores the image and delivers it. Each answer is posted with
 * runOnMain and dropped there if the request was cancelled meanwhile. Workers and the main thread
 * share the cache, so each access holds cacheMutex_.
 */
#include "platform/media/thumbnail_generator.h"

#include "platform/core/dispatch.h"
#include "platform/core/thread_priority.h"
#include "platform/media/frame_image.h"
#include "platform/media/media_error.h"
#include "platform/media/video_frame_reader.h"

#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace kestrova::platform {

namespace {

// Stills kept for answering again: about 360 KB each at the full box.
constexpr size_t kCacheCapacity = 32;
// Two workers: one still of a large movie does not hold up the next view's.
constexpr int kWorkers = 2;

// A time the reader can seek to: not a number counts as the start.
double seekableTime(double seconds) { return std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1e9) : 0.0; }

}  // namespace

ThumbnailGenerator& ThumbnailGenerator::shared() {
    static ThumbnailGenerator generator;
    return generator;
}

ThumbnailGenerator::ThumbnailGenerator() : pool_(std::make_unique<QThreadPool>()) {
    pool_->setMaxThreadCount(kWorkers);
    pool_->setObjectName(QStringLiteral("com.tavimar.thumbnails"));
}

// Tasks capture this, so the pool must finish them before the generator's members go.
ThumbnailGenerator::~ThumbnailGenerator() { waitUntilIdle(); }

void ThumbnailGenerator::waitUntilIdle() { pool_->waitForDone(); }

QImage ThumbnailGenerator::makeThumbnail(const ReadableFile& file, double seconds) {
    seconds = seekableTime(seconds);
    VideoFrameReaderOptions options;
    options.fitWidth = maximumWidth;
    options.fitHeight = maximumHeight;
    options.frameThreads = false;
    VideoFrameReader reader(file, options);
    const std::optional<VideoFrame> frame = reader.firstFrameFrom(seconds);
    if (!frame) throw MediaError("The movie holds no picture: " + file.path.string());
    return imageOfFrame(*frame);
}

std::shared_ptr<ThumbnailRequest> ThumbnailGenerator::generate(const ReadableFile& file, double seconds,
                                                               Completion done) {
    auto request = std::make_shared<ThumbnailRequest>();
    std::error_code unreadable;
    const auto modified = std::filesystem::last_write_time(file.path, unreadable);
    // A file whose time cannot be read is keyed with 0; a time of 12.34567 s becomes 123457.
    const Key key{file.path.string(), unreadable ? 0 : modified.time_since_epoch().count(), std::llround(seekableTime(seconds) * 10000)};
    auto deliver = [request, done = std::move(done)](Result result) {
        runOnMain([request, done, result = std::move(result)] {
            // Checked on the main thread, so a cancel made there before this runs stops the
            // callback.
            if (!request->isCancelled()) done(result);
        });
    };
    if (QImage image = cached(key); !image.isNull()) {
        deliver({std::move(image), {}});
        return request;
    }
    pool_->start([this, request, key, file, seconds, deliver] {
        // Cancelled before a worker picked it up: no decode and no answer.
        if (request->isCancelled()) return;
        // Decoding a large movie takes every core it is given; the event
        // loop comes first.
        lowerCurrentThreadPriority();
        Result result;
        try {
            result.image = makeThumbnail(file, seconds);
            // Only successes are cached; a failing file is decoded again on the next request.
            remember(key, result.image);
        } catch (const std::exception& error) {
            result.error = QString::fromStdString(error.what());
        }
        deliver(std::move(result));
    });
    return request;
}

QImage ThumbnailGenerator::cached(const Key& key) {
    std::lock_guard lock(cacheMutex_);
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->first != key) continue;
        // Moves the hit to the front without copying, which keeps the least recently used entry at
        // the back.
        cache_.splice(cache_.begin(), cache_, it);
        return cache_.front().second;
    }
    return {};
}

void ThumbnailGenerator::remember(const Key& key, const QImage& image) {
    std::lock_guard lock(cacheMutex_);
    // Two decodes of one key may finish in turn; the older entry is removed so each key appears
    // once.
    cache_.remove_if([&](const auto& entry) { return entry.first == key; });
    cache_.emplace_front(key, image);
    // With 32 kept, the 33rd insert evicts the least recently used still.
    if (cache_.size() > kCacheCapacity) cache_.pop_back();
}

}  // namespace kestrova::platform
