/*
 * Finds a readable name for each monitor. monitorNameFromEdid checks and parses the base EDID
 * block, and edidMonitorName fetches that block for a RandR output from the X server.
 * readableMonitorNames turns each monitor's optional EDID name and connector name into the final
 * list, with repeated names numbered.
 */
#include "platform/screen/monitor_name.h"

#include "platform/screen/xcb_handles.h"

#include <QHash>

#include <array>
#include <cstring>
#include <numeric>

namespace kestrova::platform {

namespace {

constexpr size_t kEdidBlockSize = 128;
constexpr std::array<uint8_t, 8> kEdidHeader{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr uint8_t kMonitorNameTag = 0xFC;

// Matched by prefix, ignoring case, so a connector such as "eDP-1" counts as built in.
bool isBuiltInConnector(const QString& connector) {
    for (const char* prefix : {"eDP", "LVDS", "DSI"}) {
        if (connector.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return true;
    }
    return false;
}

}  // namespace

std::optional<QString> monitorNameFromEdid(const uint8_t* edid, size_t size) {
    if (edid == nullptr || size < kEdidBlockSize) return std::nullopt;
    if (std::memcmp(edid, kEdidHeader.data(), kEdidHeader.size()) != 0) return std::nullopt;
    // The 128 bytes of the base block must sum to a multiple of 256, or the block is rejected.
    if (std::accumulate(edid, edid + kEdidBlockSize, 0u) % 256 != 0) return std::nullopt;
    // Four 18-byte descriptors; a display descriptor starts with two zero
    // bytes, its tag in byte 3 and up to 13 bytes of text from byte 5,
    // ended by a line feed and padded with spaces.
    for (size_t offset = 54; offset + 18 <= 126; offset += 18) {
        // The descriptors start at offsets 54, 72, 90 and 108. The first one that has the name tag
        // and yields non-empty text wins.
        const uint8_t* descriptor = edid + offset;
        if (descriptor[0] != 0 || descriptor[1] != 0 || descriptor[3] != kMonitorNameTag) continue;
        QString name;
        for (size_t i = 5; i < 18 && descriptor[i] != '\n'; ++i) {
            const char c = char(descriptor[i]);
            // Only printable ASCII is kept and other bytes are dropped; trimming then removes the
            // space padding.
            if (c >= 0x20 && c < 0x7F) name += QLatin1Char(c);
        }
        name = name.trimmed();
        if (!name.isEmpty()) return name;
    }
    return std::nullopt;
}

std::optional<QString> edidMonitorName(xcb_connection_t* connection, xcb_randr_output_t output) {
    static constexpr char kEdid[] = "EDID";
    // Interned with only-if-exists set, so a server that has no EDID atom answers NONE instead of
    // creating one.
    const auto atom = ownReply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(sizeof kEdid - 1), kEdid), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
    // The base block is all the name needs.
    const auto property = ownReply(xcb_randr_get_output_property_reply(
        connection,
        xcb_randr_get_output_property(connection, output, atom->atom, XCB_ATOM_ANY, 0, kEdidBlockSize / 4, 0, 0),
        nullptr));
    // The request asks for 32 longs, which is 128 bytes. Data in any format other than 8-bit bytes
    // is not taken as an EDID.
    if (!property || property->format != 8) return std::nullopt;
    return monitorNameFromEdid(xcb_randr_get_output_property_data(property.get()),
                               size_t(xcb_randr_get_output_property_data_length(property.get())));
}

std::vector<QString> readableMonitorNames(const std::vector<MonitorNaming>& monitors) {
    std::vector<QString> names;
    names.reserve(monitors.size());
    for (size_t i = 0; i < monitors.size(); ++i) {
        const MonitorNaming& monitor = monitors[i];
        if (monitor.edidName) {
            names.push_back(*monitor.edidName);
        } else if (isBuiltInConnector(monitor.connector)) {
            names.push_back(QStringLiteral("Built-in Display"));
        } else {
            // The number is the monitor's place in the whole list, so a third monitor without an
            // EDID name is "Display 3" even when the others have names.
            names.push_back(QStringLiteral("Display %1").arg(i + 1));
        }
    }
    QHash<QString, int> uses;
    for (const QString& name : names) ++uses[name];
    QHash<QString, int> numbered;
    for (QString& name : names) {
        // Each repeated name gets its own counter: "A", "A", "Display 3" becomes "A (1)", "A (2)",
        // "Display 3".
        if (uses.value(name) > 1) name += QStringLiteral(" (%1)").arg(++numbered[name]);
    }
    return names;
}

}  // namespace kestrova::platform
