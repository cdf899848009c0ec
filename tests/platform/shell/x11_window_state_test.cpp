/*
 * Checks two ways the taskbar state is set. setSkipTaskbarOnUnmappedWindow edits _NET_WM_STATE
 * directly on a window that is not mapped. It adds the skip states once, keeps any other states
 * and removes the skip states again, and windowSkipsTaskbar reads the result. Windows that Qt
 * shows take their taskbar presence from the activation policy in force when they are shown.
 */
#include "platform/shell/x11_window_state.h"

#include "platform/shell/activation_policy.h"
#include "support/x_display_child.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace kestrova::platform {
namespace {

// Returns XCB_ATOM_NONE when the server gives no reply.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name),
                                        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

TEST(TaskbarPresence, UnmappedWindowStateKeepsOtherStates) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the test session's X display";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t stateAtom = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t above = internAtom(connection, "_NET_WM_STATE_ABOVE");
    // Starting with an unrelated state shows whether later edits keep it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, stateAtom, XCB_ATOM_ATOM, 32, 1, &above);

    EXPECT_FALSE(windowSkipsTaskbar(connection, window));
    setSkipTaskbarOnUnmappedWindow(connection, window, true);
    EXPECT_TRUE(windowSkipsTaskbar(connection, window));
    // A second call must not append the atoms again; the count below checks this.
    setSkipTaskbarOnUnmappedWindow(connection, window, true);  // no duplicates

    // The last argument is a length in 32-bit units, so up to 64 atoms are read.
    auto* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, stateAtom, XCB_ATOM_ATOM, 0, 64), nullptr);
    ASSERT_NE(reply, nullptr);
    // The value length is in bytes, so dividing by 4 gives the atom count: one kept state plus the
    // two added.
    EXPECT_EQ(xcb_get_property_value_length(reply) / 4, 3);  // above, skip taskbar, skip pager
    // The existing state stays first, so the new atoms are appended after it.
    EXPECT_EQ(static_cast<const xcb_atom_t*>(xcb_get_property_value(reply))[0], above);
    std::free(reply);

    // Clearing removes the skip states. This must also leave the test window in its plain state
    // before it is destroyed.
    setSkipTaskbarOnUnmappedWindow(connection, window, false);
    EXPECT_FALSE(windowSkipsTaskbar(connection, window));
    xcb_destroy_window(connection, window);
    xcb_disconnect(connection);
}

TEST(TaskbarPresence, ShownWindowsFollowThePolicy) {
    KESTROVA_RUN_ON_X_DISPLAY();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 != nullptr && x11->connection() != nullptr);
    setActivationPolicy(ActivationPolicy::accessory);
    QWindow hidden;
    hidden.resize(120, 80);
    hidden.show();
    EXPECT_TRUE(windowSkipsTaskbar(x11->connection(), xcb_window_t(hidden.winId())));
    // Hidden before the policy changes, so the second window's state comes from the regular policy
    // alone.
    hidden.hide();

    setActivationPolicy(ActivationPolicy::regular);
    QWindow listed;
    listed.resize(120, 80);
    listed.show();
    EXPECT_FALSE(windowSkipsTaskbar(x11->connection(), xcb_window_t(listed.winId())));
    // Showing a window must not change the policy that was set.
    EXPECT_EQ(activationPolicy(), ActivationPolicy::regular);
}

}  // namespace
}  // namespace kestrova::platform
