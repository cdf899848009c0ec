/*
 * Builds the monitor list from RandR on a fresh X connection opened for each call. Every RandR
 * monitor becomes a DisplayInfo, and its EDID name and connector name are gathered next to it;
 * when RandR reports none, the whole root window stands in as the one display. The primary is
 * moved to the front, readableMonitorNames names all monitors in that order, and the names are
 * paired back by index. displayWithID runs the whole listing again for every lookup.
 */
#include "platform/screen/display_list.h"
#include "platform/screen/monitor_name.h"
#include "platform/screen/xcb_handles.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kestrova::platform {

namespace {

// Empty when the server sends no reply, and an empty connector never counts as a built-in panel.
QString atomName(xcb_connection_t* connection, xcb_atom_t atom) {
    XcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    if (!reply) return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

}  // namespace

std::vector<DisplayInfo> listDisplays() {
    xcb_screen_t* screen = nullptr;
    const XcbConnection connection = openXcbConnection(&screen);
    if (!connection) return {};

    struct Found {
        DisplayInfo display;
        MonitorNaming naming;
    };
    std::vector<Found> found;
    XcbReply<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(connection.get(), xcb_randr_get_monitors(connection.get(), screen->root, 1),
                                     nullptr));
    if (monitors) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
             xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t* monitor = it.data;
            Found one;
            const int outputCount = xcb_randr_monitor_info_outputs_length(monitor);
            // The monitor's first RandR output is its id. A monitor without outputs falls back to
            // the atom that names it, and then has no EDID to read.
            one.display.id = outputCount > 0 ? xcb_randr_monitor_info_outputs(monitor)[0] : monitor->name;
            one.display.frame = QRect(monitor->x, monitor->y, monitor->width, monitor->height);
            one.display.primary = monitor->primary != 0;
            if (outputCount > 0) one.naming.edidName = edidMonitorName(connection.get(), one.display.id);
            one.naming.connector = atomName(connection.get(), monitor->name);
            found.push_back(one);
        }
    }
    if (found.empty()) {
        // No RandR monitors: the whole X screen is the one display.
        found.push_back({DisplayInfo{screen->root, {}, QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels), true},
                         {}});
    }
    // If no monitor claims primary, the first one reported becomes primary, so the list always
    // starts with a primary display.
    if (std::none_of(found.begin(), found.end(), [](const Found& f) { return f.display.primary; })) {
        found.front().display.primary = true;
    }
    // stable_partition keeps the reported order among the rest, so monitors A, B (primary), C come
    // out as B, A, C.
    std::stable_partition(found.begin(), found.end(), [](const Found& f) { return f.display.primary; });

    // Named in that order, primary first.
    std::vector<MonitorNaming> naming;
    for (const Found& f : found) naming.push_back(f.naming);
    const std::vector<QString> names = readableMonitorNames(naming);
    std::vector<DisplayInfo> displays;
    for (size_t i = 0; i < found.size(); ++i) {
        displays.push_back(found[i].display);
        displays.back().name = names[i];
    }
    return displays;
}

std::optional<DisplayInfo> displayWithID(uint32_t id) {
    for (const auto& display : listDisplays()) {
        if (display.id == id) return display;
    }
    return std::nullopt;
}

}  // namespace kestrova::platform
