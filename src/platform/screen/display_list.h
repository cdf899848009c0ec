#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova::platform {

// One monitor of the X screen as RandR reports it. `frame` is in pixels of the
// root window (origin top left, y down).
struct DisplayInfo {
    uint32_t id = 0;  // the RandR output of the monitor (stable while it is connected)
    QString name;     // the monitor's own name ("DELL U2720Q"), else a readable one ("Display 2")
    QRect frame;
    bool primary = false;
};

// The monitors of the default X display ($DISPLAY), primary first; empty when
// no X display can be opened.
std::vector<DisplayInfo> listDisplays();

std::optional<DisplayInfo> displayWithID(uint32_t id);

}  // namespace kestrova::platform
