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
// finished, and hands each back on the main thread. A frame asked for while
// every thread draws waits; a newer one replaces it, and a picture that
// arrives after a newer one is shown is dropped, so the canvas never steps
// back, and the main thread never waits for a picture.
//
// A still canvas's picture is shown once drawn. A playing canvas asks for
// the pictures of times to come, ahead of its clock by about a picture's
// drawing time, and shows each when the clock gets there: so a picture that
// takes longer than a tick to draw still shows at its tick.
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

    // A picture shown once drawn; the ones asked for ahead are dropped, and
    // the clock stands until showDue reads it again.
    void submit(PreviewFrame frame);
    // The picture of `time` of a playing clock (or of one about to play),
    // shown by showDue once the clock reads it (or at once, drawn late);
    // false when refused, as a picture to show once drawn waits.
    bool submitAhead(PreviewFrame frame, double time);
    // The clock reads `time`: shows the picture drawn ahead for it, if
    // drawn. One picture a tick: the earliest one that is due and not more
    // than a tick behind, else the latest due.
    void showDue(double time);
    // Forgets the pictures drawn or being drawn ahead: they show a state
    // that is gone (an edit, a jump of the clock).
    void dropAhead();
    // How long a picture takes from asking to arriving lately (wall time, in
    // seconds; the 75th percentile of the last pictures).
    double recentLatency() const;
    // A picture is being drawn or waits to be.
    bool isBusy() const { return drawing_ > 0 || waiting_.has_value(); }
    // The pictures drawn ahead that wait for their time, and those being
    // drawn.
    size_t heldAhead() const { return ahead_.size(); }
    int drawing() const { return drawing_; }

signals:
    // The picture shown now, on the main thread.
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
    struct Job {
        PreviewFrame frame;
        // The clock's time it shows; none for a picture shown once drawn.
        std::optional<double> time;
        // When it was asked for (monotonic seconds).
        double asked = 0;
    };
    struct AheadPicture {
        uint64_t number;
        double time;
        QImage picture;
    };

    // False when the job is refused.
    bool enqueue(Job job);
    void start(Worker& worker, Job job);
    void finished(Worker& worker, uint64_t number, std::optional<double> time, double asked, const QImage& picture);
    void show(uint64_t number, const QImage& picture);
    // Shows the picture drawn ahead that is due at the clock's last reading;
    // false when none is.
    bool showDueAhead();
    // A picture drawn before that no one holds any more; null if none.
    QImage takeFreePicture();

    int drawing_ = 0;
    // The worker asked first for the next frame.
    size_t nextWorker_ = 0;
    // The number of the last frame started and of the last picture shown;
    // pictures drawn ahead up to `droppedAhead_` are not shown.
    uint64_t started_ = 0;
    uint64_t shown_ = 0;
    uint64_t droppedAhead_ = 0;
    std::optional<Job> waiting_;
    // The pictures drawn ahead that wait for their time, oldest first.
    std::vector<AheadPicture> ahead_;
    // The time the clock read last, and whether a picture showed since.
    std::optional<double> clock_;
    bool shownAtClock_ = false;
    // The latest pictures' times from asking to arriving, a ring.
    std::vector<double> latencies_;
    size_t nextLatency_ = 0;
    // The pictures drawn lately, drawn into again once no one holds them.
    std::vector<QImage> pictures_;
    // Last: they finish their work before the rest goes.
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace kestrova
