#pragma once

#include "editor/window/preview_frame.h"
#include "platform/core/dispatch.h"

#include <QImage>
#include <QObject>

#include <array>
#include <cstdint>
#include <optional>

namespace kestrova {

// Draws the preview canvas's pictures on two threads of its own, so that one
// picture is drawn while the one before it is still being finished, and hands
// each back on the main thread in the order asked for. A frame asked for
// while both threads draw waits; a newer one replaces it, and a picture that
// arrives after a newer one is dropped, so the canvas never falls behind or
// steps back, and the main thread never waits for a picture.
class PreviewRenderQueue : public QObject {
    Q_OBJECT
public:
    explicit PreviewRenderQueue(QObject* parent = nullptr);
    // Finishes the pictures being drawn; a waiting frame is dropped.
    ~PreviewRenderQueue() override;

    void submit(PreviewFrame frame);
    // A picture is being drawn or waits to be.
    bool isBusy() const { return drawing_ > 0 || waiting_.has_value(); }

signals:
    // The picture of the latest frame drawn, on the main thread.
    void rendered(const QImage& picture);

private:
    struct Worker {
        explicit Worker(const QString& label) : queue(label) {}
        bool drawing = false;
        platform::SerialQueue queue;
    };

    void start(Worker& worker, PreviewFrame frame);
    void finished(Worker& worker, uint64_t number, const QImage& picture);

    int drawing_ = 0;
    // The number of the last frame started and of the last picture shown.
    uint64_t started_ = 0;
    uint64_t shown_ = 0;
    std::optional<PreviewFrame> waiting_;
    // Last: they finish their work before the rest goes.
    std::array<Worker, 2> workers_;
};

}  // namespace kestrova
