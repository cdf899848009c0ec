#pragma once

#include <QString>

#include <vector>

namespace kestrova::platform {

// One PulseAudio source: a microphone, or the monitor of a sink (what that
// sink plays: system audio, never listed as a microphone).
struct AudioSourceInfo {
    QString name;          // the server's source name, unique and stable
    QString description;   // what a person reads
    QString vendor;        // "device.vendor.name", may be empty
    QString product;       // "device.product.name", may be empty
    bool isMonitor = false;
    bool isExternal = false;  // on USB or Bluetooth
};

struct AudioSourceSnapshot {
    std::vector<AudioSourceInfo> sources;  // in server order
    QString defaultSource;                 // empty when the server has none
    QString defaultSinkMonitor;            // the monitor source of the default sink, or empty
};

// Asks the server for its sources and defaults in one connection; throws
// AudioException (serverUnreachable) when no server answers.
AudioSourceSnapshot queryAudioSources();

// Whether the server answers at all: without one there is neither system
// audio nor a microphone. Waits up to the connection's time-out.
bool isAudioServerReachable();

// The source that records what the default sink plays: system audio.
// Throws AudioException (serverUnreachable, or sourceNotFound without a default sink).
QString defaultSinkMonitorName();

}  // namespace kestrova::platform
