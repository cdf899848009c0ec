/*
 * Tests the crop adjustment window. `CropAdjustWindowManager::shared()` holds at most one window,
 * bound to the model of the editor that last asked for it. The fixture opens that window for its
 * own model, using a shown 200 × 100 widget as the editor. The tests check how the window follows
 * its model and editor, the readout text, reset from the keyboard, and a live drag that is grouped
 * into undo steps by time.
 */
#include "editor/model/editor_test_support.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/crop_adjust_window.h"
#include "editor/panels/crop_adjust_window_manager.h"
#include "editor/panels/crop_control.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct CropWindowTest : ::testing::Test {
    CropWindowTest() {
        model.setVideoSize({1920, 1080});
        editorWindow.resize(200, 100);
        editorWindow.show();
    }
    ~CropWindowTest() override {
        // The shared manager outlives each fixture, so any window still open is deleted here and
        // the next test starts with none.
        if (CropAdjustWindow* window = manager().window()) delete window;
    }

    static CropAdjustWindowManager& manager() { return CropAdjustWindowManager::shared(); }
    CropAdjustWindow& open() {
        manager().showCropWindow(model, &editorWindow);
        // EXPECT rather than ASSERT, because ASSERT macros return void and cannot be used in a
        // function returning a reference.
        EXPECT_NE(manager().window(), nullptr);
        return *manager().window();
    }

    testing::CommandFixture f;
    EditorViewModel& model = f.model;
    QWidget editorWindow;
};

TEST_F(CropWindowTest, OneWindowBoundToTheEditorThatAsks) {
    CropAdjustWindow& window = open();
    EXPECT_EQ(window.windowTitle(), "Crop");
    EXPECT_TRUE(window.windowFlags() & Qt::Tool);
    EXPECT_EQ(window.size(), CropAdjustWindowManager::initialSize);
    EXPECT_EQ(window.minimumSize(), QSize(860, 640));
    EXPECT_EQ(&open(), &window) << "a second request brings the same window";
    EXPECT_EQ(f.stack.count(), 0) << "opening registers nothing";

    testing::CommandFixture second;
    QWidget secondWindow;
    secondWindow.show();
    // A second editor asking for the window rebinds it to that editor's model.
    manager().showCropWindow(second.model, &secondWindow);
    ASSERT_NE(manager().window(), nullptr);
    EXPECT_EQ(&manager().window()->model(), &second.model) << "bound to the editor that asked";
    // Reset acts on the bound model only, so the step lands on the second editor's stack.
    QTest::mouseClick(manager().window()->resetButton(), Qt::LeftButton);
    EXPECT_EQ(second.stack.count(), 1);
    EXPECT_EQ(f.stack.count(), 0) << "the first editor is not edited unseen";

    // Closing that editor closes its crop window.
    secondWindow.close();
    // The window closes through queued events, so the check polls until the manager reports none.
    EXPECT_TRUE(testing::waitUntil([&] { return manager().window() == nullptr; }));
}

TEST_F(CropWindowTest, TheWindowGoesWithItsModel) {
    auto other = std::make_unique<testing::CommandFixture>();
    // Opened with no editor widget; destroying the model's fixture alone removes the window, which
    // the QPointer shows by becoming null.
    manager().showCropWindow(other->model, nullptr);
    QPointer<CropAdjustWindow> window = manager().window();
    ASSERT_TRUE(window);
    other.reset();
    EXPECT_TRUE(window.isNull());
}

TEST_F(CropWindowTest, ReadoutFollowsTheModelAndResetIsOneStep) {
    CropAdjustWindow& window = open();
    EXPECT_EQ(window.readout()->text(), "Position 0%, 0% \u00b7 Size 100% \u00d7 100%");
    model.setCanvasCropRegion({0.25, 0.1, 0.05, 0.5});
    EXPECT_EQ(window.readout()->text(), "Position 25%, 10% \u00b7 Size 10% \u00d7 50%") << "width 0.05 reads 10%";
    testing::saveScreenshot(&window, "crop_window_not_ready");

    model.setCanvasContentMode(CanvasContentModeSetting::manualCrop);
    // The region is set again before each key so that every press is a real change and records one
    // "Crop" step.
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        model.setCanvasCropRegion({0.2, 0.2, 0.5, 0.5});
        f.expectStep("Crop", [&] {
            // Makes the crop window active so the key reaches it.
            QApplication::setActiveWindow(&window);
            QTest::keyClick(&window, key);
        });
        EXPECT_EQ(model.canvasCropRegion(), VideoCropRegion()) << "manual crop resets to the full frame";
        EXPECT_TRUE(model.canvasCropEnabled());
        EXPECT_EQ(model.canvasContentMode(), CanvasContentModeSetting::manualCrop);
    }
}

TEST_F(CropWindowTest, DraggingWritesTheCropLiveOneStepPerInterval) {
    CropAdjustWindow& window = open();
    CropControl& control = *window.cropControl();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    model.setCanvasCropRegion({0.2, 0.2, 0.5, 0.5});
    model.setCanvasContentMode(CanvasContentModeSetting::manualCrop);
    const QRectF frame = control.frameRect();
    // `cropRect` is relative to the frame, so it is shifted by the frame's origin into the
    // control's coordinates.
    const QRectF crop = control.cropRect().translated(frame.topLeft());

    // A press on the left edge band, then a second of moves at 120 Hz.
    const QPoint press = QPointF(crop.left() + 5, crop.center().y()).toPoint();
    QTest::mousePress(&control, Qt::LeftButton, {}, press);
    EXPECT_EQ(control.cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(f.stack.count(), 0) << "a press writes nothing";
    // 120 moves, each 1 point and 1/120 s apart. Each event is built by hand so it carries the
    // held left button.
    for (int i = 1; i <= 120; ++i) {
        f.now += 1.0 / 120;
        QMouseEvent move(QEvent::MouseMove, press + QPoint(i, 0), control.mapToGlobal(press + QPoint(i, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&control, &move);
    }
    QTest::mouseRelease(&control, Qt::LeftButton, {}, press + QPoint(120, 0));
    EXPECT_EQ(control.cursor().shape(), Qt::ArrowCursor);
    // One second of moves at one step per 0.35 s gives 3 steps.
    EXPECT_EQ(f.stack.count(), 3) << "one \"Crop\" step per 0.35 s";
    EXPECT_EQ(f.stack.undoText(), "Crop");
    // The left edge moved 120 points, which is 120 / frame width of the frame; the right edge
    // stays at 0.2 + 0.5 = 0.7.
    EXPECT_NEAR(model.canvasCropRegion().x, 0.2 + 120 / frame.width(), 1e-9);
    EXPECT_NEAR(model.canvasCropRegion().x + model.canvasCropRegion().width, 0.7, 1e-9) << "the right edge stays";
    EXPECT_TRUE(window.readout()->text().startsWith(
        QString::asprintf("Position %.0f%%", model.canvasCropRegion().x * 100)));
    testing::saveScreenshot(&window, "crop_window_dragged");
}

}  // namespace
}  // namespace kestrova
