/*
 * Defers a function to a queued call on this object; a flag keeps at most one call pending.
 */
#include "editor/window/coalesced_call.h"

namespace kestrova {

CoalescedCall::CoalescedCall(std::function<void()> call, QObject* parent) : QObject(parent), call_(std::move(call)) {}

void CoalescedCall::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &CoalescedCall::run, Qt::QueuedConnection);
}

void CoalescedCall::run() {
    // The flag is cleared before the call, so a schedule() from inside it queues another run.
    scheduled_ = false;
    call_();
}

}  // namespace kestrova
