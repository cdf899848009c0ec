#pragma once

#include "editor/window/preview_frame.h"
#include "platform/core/dispatch.h"

#include <QImage>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrova {

// Draws the preview canvas's pictures on threads of its own, so that the
// next pictures are drawn while the ones before them are still being
// finished, and hands each back on the main thread in the order asked for. A
// frame asked for while every thread draws waits; a newer one replaces it,
// and a picture that arrives after a newer one is dropped, so the canvas
// never falls behind or steps back, and the main thread never waits for a
// picture.
class PreviewRenderQueue : public QObject {
    Q_OBJECT
public:
    // `threads` drawing at once; by default as many as keep a 60 Hz playback
    // of a heavily annotated picture fed on this machine, leaving the
    // decoders and the window their share of the processors.
    explicit PreviewRenderQueue(QObject* parent = nullptr, int threads = defaultThreads());
    // Finishes the pictures being drawn; a waiting frame is dropped.
    ~PreviewRenderQueue() override;

    static int defaultThreads();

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
        // The memory of the scaled video, drawn into again by the next
        // picture; the worker's own thread alone touches it.
        QImage video;
        platform::SerialQueue queue;
    };

    void start(Worker& worker, PreviewFrame frame);
    void finished(Worker& worker, uint64_t number, const QImage& picture);
    // A picture drawn before that no one holds any more; null if none.
    QImage takeFreePicture();

    int drawing_ = 0;
    // The worker asked first for the next frame.
    size_t nextWorker_ = 0;
    // The number of the last frame started and of the last picture shown.
    uint64_t started_ = 0;
    uint64_t shown_ = 0;
    std::optional<PreviewFrame> waiting_;
    // The pictures drawn lately, drawn into again once no one holds them.
    std::vector<QImage> pictures_;
    // Last: they finish their work before the rest goes.
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace kestrova
