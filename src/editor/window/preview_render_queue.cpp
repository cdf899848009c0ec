#include "editor/window/preview_render_queue.h"

#include <QPointer>

namespace kestrova {

PreviewRenderQueue::PreviewRenderQueue(QObject* parent)
    : QObject(parent), queue_(QStringLiteral("com.tavimar.editor.preview")) {}

PreviewRenderQueue::~PreviewRenderQueue() = default;

void PreviewRenderQueue::submit(PreviewFrame frame) {
    if (drawing_) {
        waiting_ = std::move(frame);
        return;
    }
    start(std::move(frame));
}

void PreviewRenderQueue::start(PreviewFrame frame) {
    drawing_ = true;
    queue_.async([frame = std::move(frame), self = QPointer<PreviewRenderQueue>(this)] {
        QImage picture = frame.render();
        platform::runOnMain([self, picture = std::move(picture)] {
            if (self) self->finished(picture);
        });
    });
}

void PreviewRenderQueue::finished(const QImage& picture) {
    drawing_ = false;
    if (waiting_) {
        start(std::move(*waiting_));
        waiting_.reset();
    }
    emit rendered(picture);
}

}  // namespace kestrova
