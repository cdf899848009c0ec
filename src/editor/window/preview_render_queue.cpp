#include "editor/window/preview_render_queue.h"

#include "editor/model/editor_view_model.h"
#include "platform/core/clock.h"

#include <QPointer>
#include <QThread>

#include <algorithm>

namespace kestrova {

namespace {
// The playing clock's tick.
constexpr double kTick = EditorViewModel::tickInterval;
// A picture drawn ahead is due this much before its time: a tick comes a
// little early or late, and the one that comes closest shows it.
constexpr double kDueEarly = kTick / 2;
// The arrival times kept for recentLatency.
constexpr size_t kLatenciesKept = 32;
// The pictures kept for drawing into again beyond one a thread: the one
// shown and those waiting for their time.
constexpr size_t kPicturesKeptBeyondThreads = 4;
}  // namespace

PreviewRenderQueue::PreviewRenderQueue(QObject* parent, int threads) : QObject(parent) {
    for (int i = 1; i <= std::max(threads, 1); ++i) {
        const QString label = QStringLiteral("com.tavimar.editor.preview");
        workers_.push_back(std::make_unique<Worker>(i == 1 ? label : label + QStringLiteral(".%1").arg(i)));
    }
}

int PreviewRenderQueue::defaultThreads() { return std::clamp(QThread::idealThreadCount() / 2, 2, 4); }

PreviewRenderQueue::~PreviewRenderQueue() = default;

void PreviewRenderQueue::submit(PreviewFrame frame) {
    dropAhead();
    // The clock stopped: what is drawn ahead next waits for it to run again.
    clock_.reset();
    enqueue({std::move(frame), std::nullopt, platform::monotonicSeconds()});
}

bool PreviewRenderQueue::submitAhead(PreviewFrame frame, double time) {
    return enqueue({std::move(frame), time, platform::monotonicSeconds()});
}

bool PreviewRenderQueue::enqueue(Job job) {
    // The threads take turns, so that each has drawn (and loaded its fonts
    // for) the pictures of a still canvas before playing needs them all.
    for (size_t i = 0; i < workers_.size(); ++i) {
        Worker& worker = *workers_[(nextWorker_ + i) % workers_.size()];
        if (!worker.drawing) {
            nextWorker_ = (nextWorker_ + i + 1) % workers_.size();
            start(worker, std::move(job));
            return true;
        }
    }
    // A picture to show once drawn is not pushed out by one drawn ahead.
    if (waiting_ && !waiting_->time && job.time) return false;
    waiting_ = std::move(job);
    return true;
}

void PreviewRenderQueue::showDue(double time) {
    clock_ = time;
    shownAtClock_ = showDueAhead();
}

void PreviewRenderQueue::dropAhead() {
    droppedAhead_ = started_;
    ahead_.clear();
    if (waiting_ && waiting_->time) waiting_.reset();
}

double PreviewRenderQueue::recentLatency() const {
    if (latencies_.empty()) return 0;
    std::vector<double> sorted = latencies_;
    const auto at = sorted.begin() + std::ptrdiff_t(sorted.size() * 3 / 4);
    std::nth_element(sorted.begin(), at, sorted.end());
    return *at;
}

void PreviewRenderQueue::start(Worker& worker, Job job) {
    worker.drawing = true;
    ++drawing_;
    const uint64_t number = ++started_;
    worker.queue.async([job = std::move(job), reused = takeFreePicture(), number, &worker,
                        self = QPointer<PreviewRenderQueue>(this)]() mutable {
        QImage picture = job.frame.render(std::move(reused), &worker.video);
        platform::runOnMain([self, &worker, number, time = job.time, asked = job.asked, picture = std::move(picture)] {
            if (self) self->finished(worker, number, time, asked, picture);
        });
    });
}

void PreviewRenderQueue::finished(Worker& worker, uint64_t number, std::optional<double> time, double asked,
                                  const QImage& picture) {
    worker.drawing = false;
    --drawing_;
    if (waiting_) {
        start(worker, std::move(*waiting_));
        waiting_.reset();
    }
    if (!picture.isNull() && pictures_.size() < workers_.size() + kPicturesKeptBeyondThreads) {
        pictures_.push_back(picture);
    }
    if (latencies_.size() < kLatenciesKept) {
        latencies_.push_back(platform::monotonicSeconds() - asked);
    } else {
        latencies_[nextLatency_] = platform::monotonicSeconds() - asked;
        nextLatency_ = (nextLatency_ + 1) % kLatenciesKept;
    }
    if (number < shown_) return;
    if (!time) {
        show(number, picture);
        return;
    }
    if (number <= droppedAhead_) return;
    const auto later = std::find_if(ahead_.begin(), ahead_.end(), [&](const AheadPicture& p) { return p.number > number; });
    ahead_.insert(later, {number, *time, picture});
    // Drawn after its tick went by without a picture: shown now.
    if (clock_ && !shownAtClock_) shownAtClock_ = showDueAhead();
}

bool PreviewRenderQueue::showDueAhead() {
    auto due = ahead_.end();
    for (auto it = ahead_.begin(); it != ahead_.end() && it->time <= *clock_ + kDueEarly; ++it) {
        due = it;
        if (it->time >= *clock_ - kTick) break;
    }
    if (due == ahead_.end()) return false;
    const AheadPicture shown = *due;
    ahead_.erase(ahead_.begin(), due + 1);
    show(shown.number, shown.picture);
    return true;
}

void PreviewRenderQueue::show(uint64_t number, const QImage& picture) {
    shown_ = number;
    emit rendered(picture);
}

QImage PreviewRenderQueue::takeFreePicture() {
    const auto free = std::find_if(pictures_.begin(), pictures_.end(), [](const QImage& p) { return p.isDetached(); });
    if (free == pictures_.end()) return {};
    QImage picture = std::move(*free);
    pictures_.erase(free);
    return picture;
}

}  // namespace kestrova
