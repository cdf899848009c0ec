/*
 * Watches audio devices by subscribing a connection of its own to source and server events and
 * raising sourcesChanged for each relevant one. The event callback runs on the audio thread and
 * queues the signal to the watcher's thread. When no connection can be made the constructor
 * returns early, leaving the watcher silent and isWatching false.
 */
#include "platform/audio/audio_source_watcher.h"

#include "platform/audio/audio_error.h"
#include "platform/audio/pulse_connection.h"

#include <QMetaObject>

#include <pulse/subscribe.h>

namespace kestrova::platform {

namespace {

void eventArrived(pa_context*, pa_subscription_event_type_t type, uint32_t, void* userdata) {
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // A source's volume or state changing is not a device change.
    if (facility == PA_SUBSCRIPTION_EVENT_SOURCE && kind == PA_SUBSCRIPTION_EVENT_CHANGE) return;
    auto* watcher = static_cast<AudioSourceWatcher*>(userdata);
    // Queued, so the signal is emitted on the watcher's thread rather than the audio thread.
    QMetaObject::invokeMethod(watcher, &AudioSourceWatcher::sourcesChanged, Qt::QueuedConnection);
}

}  // namespace

AudioSourceWatcher::AudioSourceWatcher(QObject* parent) : QObject(parent) {
    try {
        connection_ = std::make_unique<PulseConnection>("Kestrova device watcher");
    } catch (const AudioException&) {
        return;
    }
    PulseConnection::Lock lock(*connection_);
    pa_context_set_subscribe_callback(connection_->context(), eventArrived, this);
    pa_operation* operation = pa_context_subscribe(
        connection_->context(), pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
        nullptr, nullptr);
    // The subscription is not waited for; the unref only drops this reference to the operation.
    if (operation) pa_operation_unref(operation);
}

AudioSourceWatcher::~AudioSourceWatcher() {
    if (!connection_) return;
    {
        PulseConnection::Lock lock(*connection_);
        // Cleared before the connection is destroyed so no event reaches a watcher being
        // destroyed.
        pa_context_set_subscribe_callback(connection_->context(), nullptr, nullptr);
    }
    connection_.reset();
}

}  // namespace kestrova::platform
