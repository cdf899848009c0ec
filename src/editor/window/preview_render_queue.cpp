#include "editor/window/preview_render_queue.h"

#include <QPointer>
#include <QThread>

#include <algorithm>

namespace kestrova {

PreviewRenderQueue::PreviewRenderQueue(QObject* parent, int threads) : QObject(parent) {
    for (int i = 1; i <= std::max(threads, 1); ++i) {
        const QString label = QStringLiteral("com.tavimar.editor.preview");
        workers_.push_back(std::make_unique<Worker>(i == 1 ? label : label + QStringLiteral(".%1").arg(i)));
    }
}

int PreviewRenderQueue::defaultThreads() { return std::clamp(QThread::idealThreadCount() / 2, 2, 4); }

PreviewRenderQueue::~PreviewRenderQueue() = default;

void PreviewRenderQueue::submit(PreviewFrame frame) {
    // The threads take turns, so that each has drawn (and loaded its fonts
    // for) the pictures of a still canvas before playing needs them all.
    for (size_t i = 0; i < workers_.size(); ++i) {
        Worker& worker = *workers_[(nextWorker_ + i) % workers_.size()];
        if (!worker.drawing) {
            nextWorker_ = (nextWorker_ + i + 1) % workers_.size();
            start(worker, std::move(frame));
            return;
        }
    }
    waiting_ = std::move(frame);
}

void PreviewRenderQueue::start(Worker& worker, PreviewFrame frame) {
    worker.drawing = true;
    ++drawing_;
    const uint64_t number = ++started_;
    worker.queue.async([frame = std::move(frame), reused = takeFreePicture(), number, &worker,
                        self = QPointer<PreviewRenderQueue>(this)]() mutable {
        QImage picture = frame.render(std::move(reused), &worker.video);
        platform::runOnMain([self, &worker, number, picture = std::move(picture)] {
            if (self) self->finished(worker, number, picture);
        });
    });
}

void PreviewRenderQueue::finished(Worker& worker, uint64_t number, const QImage& picture) {
    worker.drawing = false;
    --drawing_;
    if (waiting_) {
        start(worker, std::move(*waiting_));
        waiting_.reset();
    }
    if (!picture.isNull() && pictures_.size() < workers_.size() + 2) pictures_.push_back(picture);
    if (number < shown_) return;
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
