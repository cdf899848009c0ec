#pragma once

#include <QObject>
#include <QPointF>

#include <memory>

namespace kestrova::platform {

// Follows the pointer for the life of the object: a thread of its own asks
// the X server where the pointer is at fixed 1/rate ticks on the monotonic
// clock, at most once a tick, and only at ticks after XInput 2 has reported
// motion (at every tick without XInput 2). A position that differs from the
// last one reported arrives through pointerMoved on the object's thread, in
// display space (root-window pixels). With XInput 2 a resting pointer costs
// nothing: the thread sleeps until the pointer moves.
class PointerTicker : public QObject {
    Q_OBJECT
public:
    explicit PointerTicker(double rate = 60, QObject* parent = nullptr);
    ~PointerTicker() override;
    PointerTicker(const PointerTicker&) = delete;
    PointerTicker& operator=(const PointerTicker&) = delete;

signals:
    void pointerMoved(QPointF position);

private:
    struct Ticker;
    std::shared_ptr<Ticker> ticker_;
};

}  // namespace kestrova::platform
