/*
 * Builds base EDID blocks by hand and checks three things. monitorNameFromEdid returns the text of
 * a name descriptor only when the block is whole, its checksum holds and the name is not blank.
 * readableMonitorNames numbers twins and names monitors that have no name. listDisplays takes its
 * names from the EDID property that the X server holds for each output.
 */
#include "platform/screen/display_list.h"
#include "platform/screen/monitor_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

namespace kestrova::platform {
namespace {

// A base EDID block with the given text in a descriptor of the given tag
// (0xFC names the monitor, 0xFF is a serial number) and a right checksum.
std::vector<uint8_t> edid(uint8_t tag, const char* text, size_t descriptor = 1) {
    std::vector<uint8_t> block(128, 0);
    const uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::memcpy(block.data(), header, sizeof header);
    // Descriptors are 18 bytes each and start at byte 54, so descriptor 1 starts at byte 72 and
    // descriptor 3 at byte 108. The tag sits at offset 3 and up to 13 bytes of text follow from
    // offset 5.
    uint8_t* d = block.data() + 54 + 18 * descriptor;
    d[3] = tag;
    std::memset(d + 5, ' ', 13);
    // Longer text is cut to 13 bytes. Shorter text ends in a line feed, and the rest of the field
    // stays space-padded.
    const size_t length = std::min<size_t>(std::strlen(text), 13);
    std::memcpy(d + 5, text, length);
    if (length < 13) d[5 + length] = '\n';
    // Sets the last byte so that all 128 bytes sum to a multiple of 256. For example, if the first
    // 127 sum to 300, then 300 % 256 = 44, the byte is 212, and the total is 512. A remainder of 0
    // gives 256, which wraps to 0.
    block[127] = uint8_t(256 - std::accumulate(block.begin(), block.end() - 1, 0u) % 256);
    return block;
}

TEST(MonitorName, ReadsTheNameDescriptorOfAValidEdidOnly) {
    const auto named = edid(0xFC, "DELL U2720Q");
    EXPECT_EQ(monitorNameFromEdid(named.data(), named.size()), QStringLiteral("DELL U2720Q"));
    // Fourteen characters are cut to thirteen, so the field ends without a line feed and the
    // parser must stop at the field's end. Descriptor 3 ends at byte 125, just before the
    // checksum.
    const auto full = edid(0xFC, "LG HDR 4K WIDE", 3);  // 13 characters, no line feed
    EXPECT_EQ(monitorNameFromEdid(full.data(), full.size()), QStringLiteral("LG HDR 4K WID"));

    auto damaged = named;
    // Flipping one bit changes the byte sum by one, so the checksum test alone must reject this
    // block.
    damaged[60] ^= 1;  // the checksum no longer holds
    const auto serialOnly = edid(0xFF, "1234567");
    const auto blank = edid(0xFC, "   ");
    // The last case is a 100-byte prefix, which is shorter than a whole base block.
    for (const auto& block : {damaged, serialOnly, blank, std::vector<uint8_t>(named.begin(), named.begin() + 100)}) {
        EXPECT_FALSE(monitorNameFromEdid(block.data(), block.size()));
    }
    EXPECT_FALSE(monitorNameFromEdid(nullptr, 128));
}

TEST(MonitorName, ReadableNamesForMonitorsWithoutOneAndTwinsToldApart) {
    // Each pair is an optional EDID name and an output name. The expected results show twins
    // numbered in list order, a nameless eDP output called the built-in display, and any other
    // nameless output called by its 1-based position: third and fifth.
    const std::vector<QString> names = readableMonitorNames({{QStringLiteral("DELL U2720Q"), "DP-1"},
                                                            {std::nullopt, "eDP-1"},
                                                            {std::nullopt, "screen"},
                                                            {QStringLiteral("DELL U2720Q"), "DP-2"},
                                                            {std::nullopt, "HDMI-1"}});
    EXPECT_EQ(names, (std::vector<QString>{"DELL U2720Q (1)", "Built-in Display", "Display 3", "DELL U2720Q (2)",
                                           "Display 5"}));
}

TEST(MonitorName, TheDisplayListNamesTheMonitorFromTheEdidTheServerHolds) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the test session's X display";
    const auto before = listDisplays();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.front().name, QStringLiteral("Display 1"));  // Xvfb's monitor has no EDID

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 4, "EDID"), nullptr);
    ASSERT_NE(atom, nullptr);
    const auto block = edid(0xFC, "Kestrova Test");
    // The display's id serves as the RandR output id. The block is written as 8-bit items, so the
    // property length counts bytes.
    xcb_randr_change_output_property(connection, before.front().id, atom->atom, XCB_ATOM_INTEGER, 8,
                                     XCB_PROP_MODE_REPLACE, uint32_t(block.size()), block.data());
    // A GetInputFocus round trip makes the server handle the property change before listDisplays
    // queries it over its own connection.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));  // applied
    EXPECT_EQ(listDisplays().front().name, QStringLiteral("Kestrova Test"));
    // Deleting the property leaves the output without an EDID again for the tests that follow.
    xcb_randr_delete_output_property(connection, before.front().id, atom->atom);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::free(atom);
    xcb_disconnect(connection);
}

}  // namespace
}  // namespace kestrova::platform
