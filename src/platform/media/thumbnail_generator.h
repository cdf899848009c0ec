#pragma once

#include "platform/core/bounded_file.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

class QThreadPool;

namespace kestrova::platform {

// A request for a still that the asker may withdraw: a cancelled request is
// skipped when it has not started, and its result is never handed over.
class ThumbnailRequest {
public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

private:
    std::atomic<bool> cancelled_ = false;
};

// Stills of movie files for the views: the first frame at or after a time
// (the last frame for a time past the end), upright by the track's display
// matrix and scaled down to fit maximumWidth x maximumHeight, decoded by
// VideoFrameReader on worker threads of the generator's own. The stills of
// the latest requests are kept, by file (and its modification time) and time
// (times closer than 0.0001 s are one), and answered again without decoding.
class ThumbnailGenerator {
public:
    static constexpr int maximumWidth = 400;
    static constexpr int maximumHeight = 225;

    // The still, or why it could not be made.
    struct Result {
        QImage image;
        QString error;
    };
    using Completion = std::function<void(const Result&)>;

    static ThumbnailGenerator& shared();

    ThumbnailGenerator();
    // Waits for the stills being made.
    ~ThumbnailGenerator();
    ThumbnailGenerator(const ThumbnailGenerator&) = delete;
    ThumbnailGenerator& operator=(const ThumbnailGenerator&) = delete;

    // Makes the still of `file` at `seconds` off the calling thread and hands
    // it to `done` on the main thread, later, unless the request is cancelled
    // first. Call from the main thread.
    std::shared_ptr<ThumbnailRequest> generate(const ReadableFile& file, double seconds, Completion done);

    // Waits until every still asked for so far is made (or skipped); their
    // answers are then queued for the main thread.
    void waitUntilIdle();

    // The still made on the calling thread, uncached. Throws MediaError.
    static QImage makeThumbnail(const ReadableFile& file, double seconds);

private:
    // The file, its modification time and the time in 0.0001 s.
    using Key = std::tuple<std::string, long long, long long>;

    QImage cached(const Key& key);
    void remember(const Key& key, const QImage& image);

    std::unique_ptr<QThreadPool> pool_;
    std::mutex cacheMutex_;
    // Most recently used first.
    std::list<std::pair<Key, QImage>> cache_;
};

}  // namespace kestrova::platform
