/*
 * Checks the editor window's layout through the EditorViewTest fixture, which hosts an EditorView
 * in a window and offers helpers such as open, loaded and screenshot saving. The cases cover the
 * header's title and buttons, column sizes, how the preview canvas fits an aspect ratio below a
 * reserved controls row, which selection a click clears, the full-screen preview, and which undo
 * stack each window's model uses. Full-screen state comes from the fixture's fullscreen object;
 * the tests both set and read its set of full-screen windows, its key window and its toggle count.
 */
#include "editor/window/editor_header_bar.h"
#include "editor/window/fullscreen_exit_button.h"
#include "editor/window/layout_cross_fade.h"
#include "editor/window/preview_area.h"
#include "editor_view_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

namespace kestrova {
namespace {

using testing::waitUntil;

// Adds two lookups on the hosted view. title() dereferences the header without a check, so the
// view must hold an EditorHeaderBar.
class EditorViewLayoutTest : public testing::EditorViewTest {
protected:
    PreviewArea* previewArea() const { return view->findChild<PreviewArea*>(); }
    QLabel* title() const { return view->findChild<EditorHeaderBar*>()->title(); }
};

TEST_F(EditorViewLayoutTest, HeaderNamesTheProjectAndOffersProjectsAndSave) {
    EditorView& view = open(recording("Demo.mp4"));
    EXPECT_EQ(title()->text(), "Kestrova - Editor — Demo");
    // An empty name drops the whole " — Demo" suffix, not just the name, so no separator is left
    // trailing.
    view.setCurrentProjectName("");
    EXPECT_EQ(title()->text(), "Kestrova - Editor");

    auto* header = view.findChild<EditorHeaderBar*>();
    EXPECT_EQ(header->projectsButton()->text(), "Projects…");
    EXPECT_EQ(header->projectsButton()->icon().name(), "tray.full");
    EXPECT_EQ(header->saveButton()->text(), "Save Project…");
    EXPECT_EQ(header->saveButton()->icon().name(), "square.and.arrow.down");
    // Once the window has opened its recording, it takes input.
    ASSERT_TRUE(loaded());
    QTest::mouseClick(header->projectsButton(), Qt::LeftButton);
    EXPECT_EQ(projectLibraryOpenings, 1);

    // The columns: the sidebar 380 wide, the timeline area at least 240 high.
    EXPECT_EQ(view.findChild<QWidget*>("sidebarColumn")->width(), 380);
    EXPECT_GE(view.findChild<QWidget*>("timelineArea")->height(), 240);
    // The name is restored and a valid player frame is awaited so that the screenshot shows a
    // titled header and a picture. The 50 ms spin lets pending paints finish.
    view.setCurrentProjectName("Demo");
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(waitUntil([&] { return view.player()->currentFrame().isValid(); }));
    testing::spinEventLoop(std::chrono::milliseconds(50));
    testing::saveScreenshot(host, "editor_view");
}

TEST_F(EditorViewLayoutTest, TheCanvasFollowsTheAspectRatioAndTheControlsRowHeight) {
    EditorAreas areas;
    areas.playerControls = [](EditorView&) {
        auto* bar = new QWidget;
        bar->setFixedHeight(70);
        return bar;
    };
    // The host is built by hand rather than through open() so that custom EditorAreas reach the
    // view; their player controls are a fixed 70-pixel bar. The undo stack is attached before the
    // view exists.
    host = new QWidget;
    platform::attachUndoStack(host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    view = new EditorView(recording("Demo.mp4"), std::nullopt, false, services(), areas);
    layout->addWidget(view);
    host->resize(1280, 800);
    host->show();
    ASSERT_TRUE(loaded());

    // The bar's 70 and the row's padding of 8.
    EXPECT_EQ(view->playerControlsReservedHeight(), 78);
    PreviewArea* area = previewArea();
    // A fit holds when two things are true. The view's reported container size must match, to
    // within 1e-9, fittedCanvasSize for the preview area less the 78 reserved pixels. The canvas
    // widget must have that size rounded to whole pixels.
    const auto canvasFits = [&](double ratio) {
        const QSizeF canvas = view->playerContainerSize();
        const QSizeF fitted = fittedCanvasSize(QSizeF(area->size()), 78, ratio);
        return std::abs(canvas.width() - fitted.width()) < 1e-9 && std::abs(canvas.height() - fitted.height()) < 1e-9 &&
               area->canvas()->size() == fitted.toSize();
    };
    // The recording is 160 x 120: the original aspect is 4:3 once its size is known.
    EXPECT_TRUE(waitUntil([&] { return canvasFits(4.0 / 3.0); }));
    view->viewModel().setCanvasAspectRatio(CaptureAspectRatio::ratio9x16);
    // 9:16 is 0.5625. It is checked without waiting, so a ratio change must relayout the canvas at
    // once; the resize below only takes effect through the event loop.
    EXPECT_TRUE(canvasFits(0.5625));
    host->resize(1000, 900);
    EXPECT_TRUE(waitUntil([&] { return canvasFits(0.5625); }));
}

TEST_F(EditorViewLayoutTest, ClicksOnTheHeaderAndThePreviewClearOnlyTheClipSelection) {
    EditorView& view = open(recording("Demo.mp4"));
    ASSERT_TRUE(loaded());
    EditorViewModel& model = view.viewModel();
    EditSegment segment;
    segment.id = QUuid::createUuid();
    // The cast gives the initializer list a single element type. Both selections are set again
    // before each click, so each target is judged alone: the clip selection must clear and the
    // segment selection must survive.
    for (QWidget* target : {static_cast<QWidget*>(title()), previewArea()->canvas()}) {
        model.setSelectedClip(model.timelineClips().front());
        model.setSelectedSegment(segment);
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_FALSE(model.selectedClip());
        EXPECT_TRUE(model.selectedSegment());
    }
}

TEST_F(EditorViewLayoutTest, FullscreenPreviewTakesTheWindowIntoFullScreenUnlessItWasThere) {
    EditorView& view = open(recording("Demo.mp4"));
    ASSERT_TRUE(loaded());
    // Kept to prove that the preview area moves to another parent while in full screen and returns
    // to this one afterwards.
    QWidget* normalParent = previewArea()->parentWidget();

    view.togglePreviewFullscreen();
    EXPECT_TRUE(view.isPreviewFullscreen());
    EXPECT_TRUE(view.enteredSystemFullscreenForPreview());
    EXPECT_TRUE(fullscreen->isFullScreen(host));
    auto* exitButton = view.findChild<FullscreenExitButton*>();
    EXPECT_TRUE(exitButton->isVisible());
    EXPECT_EQ(exitButton->toolTip(), "Exit Fullscreen Preview (Esc)");
    EXPECT_NE(previewArea()->parentWidget(), normalParent);
    EXPECT_TRUE(previewArea()->isVisible());
    EXPECT_GT(view.playerContainerSize().height(), 0);
    // The former layout has faded out of the picture.
    ASSERT_TRUE(waitUntil([&] { return !view.findChild<LayoutCrossFade*>()->isVisible(); }));
    testing::saveScreenshot(host, "editor_fullscreen_preview");

    QTest::keyClick(host, Qt::Key_Escape);
    EXPECT_FALSE(view.isPreviewFullscreen());
    EXPECT_FALSE(view.enteredSystemFullscreenForPreview());
    EXPECT_FALSE(fullscreen->isFullScreen(host));
    EXPECT_EQ(previewArea()->parentWidget(), normalParent);
    // Escape does nothing in the normal layout.
    QTest::keyClick(host, Qt::Key_Escape);
    // Two toggles: one entering system full screen and one leaving it. The second Escape added
    // none.
    EXPECT_EQ(fullscreen->toggles, 2);

    // Already in full screen: left there when the preview mode ends.
    fullscreen->fullScreen.insert(host);
    view.togglePreviewFullscreen();
    EXPECT_FALSE(view.enteredSystemFullscreenForPreview());
    QTest::mouseClick(exitButton, Qt::LeftButton);
    EXPECT_FALSE(view.isPreviewFullscreen());
    EXPECT_TRUE(fullscreen->isFullScreen(host));
    EXPECT_EQ(fullscreen->toggles, 2);

    // Without a key window only the layout switches.
    fullscreen->fullScreen.clear();
    // The set is cleared first, so any toggle here would count; the unchanged count of two shows
    // that none happened.
    fullscreen->key = nullptr;
    view.togglePreviewFullscreen();
    EXPECT_TRUE(view.isPreviewFullscreen());
    EXPECT_FALSE(view.enteredSystemFullscreenForPreview());
    view.exitPreviewFullscreen();
    EXPECT_FALSE(view.isPreviewFullscreen());
    EXPECT_EQ(fullscreen->toggles, 2);
}

TEST_F(EditorViewLayoutTest, EachWindowsModelRegistersOnThatWindowsFirstUndoStack) {
    EditorView& view = open(recording("Demo.mp4"));
    QUndoStack* stack = platform::windowUndoStack(host);
    // The model picks up the window's stack after construction, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return view.viewModel().undoManager() == stack; }));

    QUndoStack other;
    view.adoptWindowUndoManager(&other);
    // Once a stack is held, a later one is ignored and the first stays.
    EXPECT_EQ(view.viewModel().undoManager(), stack);

    QWidget secondWindow;
    platform::attachUndoStack(&secondWindow);
    // The second view is a child of the stack-allocated secondWindow, so it is destroyed with that
    // window at the end of the test.
    auto* second = new EditorView(file("Demo.mp4"), std::nullopt, false, services(), {}, &secondWindow);
    secondWindow.show();
    QUndoStack* secondStack = platform::windowUndoStack(&secondWindow);
    EXPECT_TRUE(waitUntil([&] { return second->viewModel().undoManager() == secondStack; }));
    EXPECT_NE(&second->viewModel(), &view.viewModel());
}

}  // namespace
}  // namespace kestrova
