#pragma once

#include <QString>

#include <xcb/randr.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova::platform {

// The monitor's own name from its EDID block (the display descriptor 0xFC,
// "DELL U2720Q"); none when the block is not a valid EDID or carries no name.
std::optional<QString> monitorNameFromEdid(const uint8_t* edid, size_t size);

// The name from the EDID that the X server holds for a RandR output.
std::optional<QString> edidMonitorName(xcb_connection_t* connection, xcb_randr_output_t output);

// Names for the monitors of one listing, in its order (primary first): each
// monitor's EDID name when it has one, "Built-in Display" for a laptop panel
// (connector eDP, LVDS or DSI), else "Display" and its place in the list. Two
// monitors that would share a name are told apart by " (1)", " (2)".
struct MonitorNaming {
    std::optional<QString> edidName;
    QString connector;  // the RandR output name, "HDMI-1"
};
std::vector<QString> readableMonitorNames(const std::vector<MonitorNaming>& monitors);

}  // namespace kestrova::platform
