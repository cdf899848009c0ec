#pragma once

#include "editor/window/preview_frame.h"
#include "platform/core/dispatch.h"

#include <QImage>
#include <QObject>

#include <optional>

namespace kestrova {

// Draws the preview canvas's pictures on a thread of its own, one at a time,
// and hands each back on the main thread. A frame asked for while one is
// drawn waits; a newer one replaces it, so the canvas never falls behind and
// the main thread never waits for a picture.
class PreviewRenderQueue : public QObject {
    Q_OBJECT
public:
    explicit PreviewRenderQueue(QObject* parent = nullptr);
    // Finishes the picture being drawn; a waiting frame is dropped.
    ~PreviewRenderQueue() override;

    void submit(PreviewFrame frame);
    // A picture is being drawn or waits to be.
    bool isBusy() const { return drawing_; }

signals:
    // The picture of the latest frame drawn, on the main thread.
    void rendered(const QImage& picture);

private:
    void start(PreviewFrame frame);
    void finished(const QImage& picture);

    bool drawing_ = false;
    std::optional<PreviewFrame> waiting_;
    // Last: it finishes its work before the rest goes.
    platform::SerialQueue queue_;
};

}  // namespace kestrova
