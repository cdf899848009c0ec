/*
 * Checks two functions. compositingManagerRunning reports whether some window owns the screen's
 * _NET_WM_CM_S selection. When there is no compositor, shapeTranslucentWindow cuts a widget's mask
 * to the fill of a painter path.
 */
#include "platform/shell/window_shape.h"

#include <QPainterPath>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace kestrova::platform {
namespace {

TEST(WindowShape, ACompositingManagerIsTheOwnerOfItsSelection) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs the test session's X display";
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    // The test session runs no compositor, so nobody owns the selection at the start.
    EXPECT_FALSE(compositingManagerRunning(connection, screenNumber));

    // Stand in for a compositor: own the selection from a window of ours.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // The selection name carries the screen number, for example _NET_WM_CM_S0 for screen 0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()),
                                       nullptr);
    ASSERT_NE(atom, nullptr);
    // Owning the selection from a plain window is enough for the check, which looks only at the
    // owner.
    xcb_set_selection_owner(connection, window, atom->atom, XCB_CURRENT_TIME);
    EXPECT_TRUE(compositingManagerRunning(connection, screenNumber));
    // In X, destroying the owner window releases its selections, so the check must report false
    // again.
    xcb_destroy_window(connection, window);  // gives the selection up
    EXPECT_FALSE(compositingManagerRunning(connection, screenNumber));
    std::free(atom);
    xcb_disconnect(connection);
}

TEST(WindowShape, WithoutACompositorTheWindowIsCutToItsOutline) {
    // The tests draw offscreen, where no compositor runs.
    ASSERT_FALSE(compositingManagerRunning());
    QWidget window;
    window.resize(200, 40);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, 200, 40), 10, 10);
    shapeTranslucentWindow(window, rounded);
    const QRegion mask = window.mask();
    // A corner lies outside a radius of 10 up to about 3 pixels in on the diagonal.
    for (const QPoint outside : {QPoint(0, 0), QPoint(1, 1), QPoint(198, 1), QPoint(1, 38), QPoint(198, 38)}) {
        EXPECT_FALSE(mask.contains(outside)) << outside.x() << "," << outside.y();
    }
    // Points along the straight edges, such as (100, 0) and (0, 20), stay in the mask because only
    // the corners are rounded.
    for (const QPoint inside : {QPoint(4, 4), QPoint(100, 0), QPoint(0, 20), QPoint(195, 35), QPoint(100, 20)}) {
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
    }

    // A frame: the inside is cut away too.
    QPainterPath frame;
    frame.addRect(QRectF(0, 0, 200, 40));
    // Under QPainterPath's default odd-even fill, the inner rectangle becomes a hole. That leaves
    // a 3-pixel border, which holds (1, 20) and (100, 38), while (100, 20) falls in the hole.
    frame.addRect(QRectF(3, 3, 194, 34));
    shapeTranslucentWindow(window, frame);
    EXPECT_TRUE(window.mask().contains(QPoint(1, 20)));
    EXPECT_TRUE(window.mask().contains(QPoint(100, 38)));
    EXPECT_FALSE(window.mask().contains(QPoint(100, 20)));
}

}  // namespace
}  // namespace kestrova::platform
