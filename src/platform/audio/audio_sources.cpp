/*
 * Answers questions about the audio server through a short-lived connection, running its queries
 * one after another under one lock. Each callback fills a shared Query and signals the connection
 * that finish waits on. The server info comes first, since its default sink name chooses the sink
 * whose monitor source is then looked up.
 */
#include "platform/audio/audio_sources.h"

#include "platform/audio/audio_error.h"
#include "platform/audio/pulse_connection.h"

#include <pulse/introspect.h>

namespace kestrova::platform {

namespace {

// Shared by the callbacks through userdata; defaultSink only decides whether the sink query runs.
struct Query {
    const PulseConnection* connection;
    AudioSourceSnapshot snapshot;
    QString defaultSink;
};

QString property(const pa_proplist* list, const char* key) {
    const char* value = pa_proplist_gets(list, key);
    return value ? QString::fromUtf8(value) : QString();
}

void sourceListed(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* query = static_cast<Query*>(userdata);
    // List callbacks come once per item and once more with eol set; only that last one wakes the
    // caller.
    if (eol || !info) {
        query->connection->signal();
        return;
    }
    AudioSourceInfo source;
    source.name = QString::fromUtf8(info->name);
    // A source without a description shows its name.
    source.description = QString::fromUtf8(info->description ? info->description : info->name);
    source.vendor = property(info->proplist, PA_PROP_DEVICE_VENDOR_NAME);
    source.product = property(info->proplist, PA_PROP_DEVICE_PRODUCT_NAME);
    // Only a monitor names the sink it belongs to.
    source.isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
    const QString bus = property(info->proplist, PA_PROP_DEVICE_BUS);
    // Other or missing bus values count as built in.
    source.isExternal = bus == QLatin1String("usb") || bus == QLatin1String("bluetooth");
    query->snapshot.sources.push_back(std::move(source));
}

void serverInfoReceived(pa_context*, const pa_server_info* info, void* userdata) {
    auto* query = static_cast<Query*>(userdata);
    if (info) {
        query->snapshot.defaultSource = QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
        query->defaultSink = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
    }
    // Signals with or without info, so the caller wakes either way.
    query->connection->signal();
}

void sinkReceived(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    auto* query = static_cast<Query*>(userdata);
    if (!eol && info && info->monitor_source_name) {
        query->snapshot.defaultSinkMonitor = QString::fromUtf8(info->monitor_source_name);
    }
    if (eol) query->connection->signal();
}

}  // namespace

AudioSourceSnapshot queryAudioSources() {
    PulseConnection connection("Kestrova devices");
    Query query{&connection, {}, {}};
    PulseConnection::Lock lock(connection);
    connection.finish(pa_context_get_server_info(connection.context(), serverInfoReceived, &query));
    connection.finish(pa_context_get_source_info_list(connection.context(), sourceListed, &query));
    // Without a default sink no query runs and defaultSinkMonitor stays empty.
    if (!query.defaultSink.isEmpty()) {
        const QByteArray sink = query.defaultSink.toUtf8();
        connection.finish(
            pa_context_get_sink_info_by_name(connection.context(), sink.constData(), sinkReceived, &query));
    }
    return std::move(query.snapshot);
}

bool isAudioServerReachable() {
    try {
        // Building the connection is the whole test; it closes again on return.
        PulseConnection connection("Kestrova");
        return true;
    } catch (const AudioException&) {
        return false;
    }
}

QString defaultSinkMonitorName() {
    QString monitor = queryAudioSources().defaultSinkMonitor;
    // An empty monitor name, as when there is no default sink, becomes sourceNotFound.
    if (monitor.isEmpty()) throw AudioException(AudioError::sourceNotFound);
    return monitor;
}

}  // namespace kestrova::platform
