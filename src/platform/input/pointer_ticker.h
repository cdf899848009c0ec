#pragma once

#include <QObject>
#include <QPointF>

#include <memory>

namespace kestrova::platform {

// Follows the pointer for the life of the object: a thread of its own ticks
// at fixed 1/rate deadlines on the monotonic clock, and a tick asks the X
// server where the pointer is only when XInput 2 has reported motion since
// the last question (every tick without XInput 2). A position that differs
// from the last one reported arrives through pointerMoved on the object's
// thread, in display space (root-window pixels). An idle pointer costs one
// wake-up per tick and nothing else.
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
