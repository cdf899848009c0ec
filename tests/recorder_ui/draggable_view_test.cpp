/*
 * Shows a frameless window filled by a DraggableView, then presses at (10, 10), moves to (70, 40)
 * with the left button held and releases. The window must follow the 60 by 30 offset from (200,
 * 200) to (260, 230).
 */
#include "recorder_ui/draggable_view.h"
#include "support/test_environment.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(DraggableView, PressAndDragMovesAWindowWithoutTitleBar) {
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(200, 200, 380, 44);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new DraggableView;
    layout->addWidget(view);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(testing::waitUntil([&] { return window.pos() == QPoint(200, 200); }));

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The event is built by hand so it reports the left button as held during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 40), view->mapToGlobal(QPointF(70, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(70, 40));

    EXPECT_TRUE(testing::waitUntil([&] { return window.pos() == QPoint(260, 230); }))
        << window.pos().x() << "," << window.pos().y();
}

}  // namespace
}  // namespace kestrova
