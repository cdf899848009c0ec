#pragma once

#include <QObject>

#include <functional>

namespace kestrova {

// Runs a function once on the next pass of the event loop however often it
// was asked for before then: a view that follows a model answers the burst
// of change signals of one playback tick with one refresh. Main thread.
class CoalescedCall : public QObject {
    Q_OBJECT
public:
    CoalescedCall(std::function<void()> call, QObject* parent);

    void schedule();
    bool isScheduled() const { return scheduled_; }

private:
    void run();

    std::function<void()> call_;
    bool scheduled_ = false;
};

}  // namespace kestrova
