#pragma once

#include "platform/media/frame.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

namespace kestrova {

// Shows live frames, newest only: a frame that arrives while the previous one
// is still being prepared replaces the waiting one (nothing queues up). A
// BGRA frame that fits the view is drawn as it is, enlarged without
// smoothing; a larger frame, or an NV12 one, is scaled and converted on a
// worker thread. The whole frame is shown, centred on black. A frame that
// says it changed nothing since the one before it costs nothing, and a
// scaled picture equal to the one shown is not painted again.
class PreviewView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);
    ~PreviewView() override;

    // Main thread. An invalid frame is ignored (the last picture stays).
    void enqueue(const platform::VideoFrame& frame);
    // The picture on screen now; null before the first frame.
    const QImage& currentImage() const { return image_; }
    // Frames dropped because a newer one replaced them before being shown.
    int droppedFrames() const { return droppedFrames_; }

signals:
    void frameShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Worker;
    bool showsAlready(const platform::VideoFrame& frame);
    void startScaling(const platform::VideoFrame& frame);
    void scaled(QImage image);

    QImage image_;
    std::optional<platform::VideoFrame> waiting_;
    std::optional<platform::FrameChange> lastReceived_;
    bool scaling_ = false;
    int droppedFrames_ = 0;
    std::shared_ptr<Worker> worker_;
};

}  // namespace kestrova
