// The boxes on the real preview canvas: a privacy mask moved and resized from
// its invisible zones, shown live and written once at the end of a drag; a
// focus box written at every change, under the pointer; their selection
// looks. Screenshots go to the test output folder.

#include "annotation_canvas_fixture.h"
#include "editor/window/preview_frame.h"
#include "rendering/exact/export_frame_view.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <chrono>
#include <filesystem>
#include <functional>

namespace kestrova {
namespace {

using testing::AnnotationCanvasTest;
using testing::annotationOf;
using testing::waitUntil;

Annotation redMask(QPointF centre, QSizeF size) {
    Annotation a = annotationOf(AnnotationType::privacyMask, 0, 10);
    a.privacyMaskStyle = PrivacyMaskStyle::solid;
    a.privacyMaskColor = Qt::red;
    a.privacyMaskOpacity = 1;
    a.privacyMaskCornerRadius = 0;
    a.position = {centre.x() / testing::kCanvas.width(), centre.y() / testing::kCanvas.height()};
    a.overlaySize = size;
    return a;
}

// Where the canvas shows a mask: a moved one is stored on the recording.
QRectF shownBox(const EditorViewModel& model, const PreviewCanvas& canvas, const Annotation& a) {
    const PreviewFrame frame = PreviewFrame::make(model, QSizeF(testing::kCanvas), canvas.playerLayer());
    return ExportFrameView(frame.state).privacyMaskPlacement(a).shownRect();
}

bool isRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool isYellow(QColor c) { return c.red() > 230 && c.green() > 180 && c.blue() < 40; }

// A 200 × 100 mask has zones 12 points deep: a press exactly 12 in from the
// top-left corner resizes from it, 13 in from the left edge moves the box.
TEST_F(AnnotationCanvasTest, APrivacyMaskIsGrabbedByZonesTwelvePointsDeep) {
    const Annotation mask = redMask({500, 300}, {200, 100});  // 400...600 × 250...350
    openWith({mask});
    struct Case {
        QPointF press, translation;
        QRectF stored;
    };
    for (const Case& c : std::vector<Case>{
             {{412, 262}, {20, 20}, {420, 270, 180, 80}},    // top left
             {{413, 300}, {20, 0}, {420, 250, 200, 100}},    // inside: a move
             {{588, 340}, {20, 30}, {400, 250, 220, 130}},   // bottom right
             {{500, 349}, {0, -200}, {400, 250, 200, 24}},   // bottom past the top: 24 high
         }) {
        model->setAnnotations({mask});
        ASSERT_TRUE(upToDate());
        now += 10;
        const int steps = undo->count();
        press(c.press);
        moveTo(c.press + c.translation / 2);
        moveTo(c.press + c.translation);
        release(c.press + c.translation);
        EXPECT_EQ(undo->count(), steps + 1) << "one step a drag";
        EXPECT_EQ(shownBox(*model, *canvas, stored(0)), c.stored) << c.press.x() << "," << c.press.y();
    }
}

// The left zone of a 100-wide mask dragged 150 points right: 32 wide, its
// right edge kept. The drag is shown live and written once, at its end; it
// selects the mask once, at its first change.
TEST_F(AnnotationCanvasTest, APrivacyMaskDragIsShownLiveAndWrittenOnceAtItsEnd) {
    Annotation mask = redMask({500, 300}, {100, 60});  // 450...550 × 270...330
    mask.placement = AnnotationPlacement::free;
    openWith({mask});
    const int steps = undo->count();

    press({452, 300});
    moveTo({462, 300});
    ASSERT_TRUE(upToDate());
    EXPECT_EQ(model->selectedAnnotationID(), mask.id) << "selected at the first change";
    model->setSelectedAnnotationID(std::nullopt);
    for (double x : {502.0, 552.0, 602.0}) moveTo({x, 300});
    ASSERT_TRUE(upToDate());
    EXPECT_EQ(undo->count(), steps) << "nothing written during the drag";
    EXPECT_EQ(shownBox(*model, *canvas, stored(0)), QRectF(450, 270, 100, 60));
    // The live box, 518...550, is what the canvas shows.
    EXPECT_TRUE(isRed(shownAt({534, 300})));
    EXPECT_TRUE(isRed(shownAt({549, 300})));
    EXPECT_FALSE(isRed(shownAt({470, 300})));
    testing::saveScreenshot(canvas.get(), "canvas_privacy_mask_live_resize");

    release({602, 300});
    ASSERT_TRUE(upToDate());
    EXPECT_EQ(undo->count(), steps + 1);
    EXPECT_EQ(shownBox(*model, *canvas, stored(0)), QRectF(518, 270, 32, 60));
    EXPECT_EQ(stored(0).placement, AnnotationPlacement::free);
    EXPECT_FALSE(model->selectedAnnotationID()) << "selected once only, at the first change";
    EXPECT_TRUE(isRed(shownAt({534, 300})));
}

// Five changes of a focus box's drag write five times, each with the box's
// centre exactly where the pointer took it on the canvas; the end writes
// nothing.
TEST_F(AnnotationCanvasTest, AFocusBoxDragWritesEveryChange) {
    Annotation box = annotationOf(AnnotationType::drawBox, 0, 10);
    box.placement = AnnotationPlacement::center;
    box.position = {0.1, 0.1};
    box.drawBoxSize = {200, 120};
    box.drawBoxWidth = 3;
    openWith({box});
    const int steps = undo->count();

    press({500, 300});
    const std::vector<QPointF> path = {{515, 300}, {530, 310}, {545, 320}, {560, 330}, {575, 340}};
    for (size_t i = 0; i < path.size(); ++i) {
        now += 1;  // every write a step of its own
        moveTo(path[i]);
        EXPECT_EQ(undo->count(), steps + int(i) + 1);
        EXPECT_EQ(stored(0).placement, AnnotationPlacement::free);
        EXPECT_DOUBLE_EQ(stored(0).position.x(), path[i].x() / 1000);
        EXPECT_DOUBLE_EQ(stored(0).position.y(), path[i].y() / 600);
    }
    EXPECT_EQ(model->selectedAnnotationID(), box.id);
    now += 1;
    release(path.back());
    EXPECT_EQ(undo->count(), steps + int(path.size())) << "the end writes nothing";
}

// The share of the pixels of a canvas column, from `top` to `bottom`, lit
// above the background.
double litShare(const std::function<QColor(QPointF)>& shownAt, double x, double top, double bottom) {
    int lit = 0, all = 0;
    for (double y = top; y < bottom; ++y, ++all) {
        if (shownAt({x, y}).red() > 80) ++lit;
    }
    return double(lit) / all;
}

// A selected focus box before its start time shows its dashed outline, 4
// points outside the box, and the box drawn whole; a selected mask its
// yellow outline inside.
TEST_F(AnnotationCanvasTest, SelectedBoxesShowTheirOutlines) {
    Annotation box = annotationOf(AnnotationType::drawBox, 1, 2);
    box.position = {0.3, 0.5};  // 200...400 × 240...360
    box.drawBoxSize = {200, 120};
    box.drawBoxColor = Qt::red;
    const Annotation mask = redMask({750, 300}, {200, 100});  // 650...850 × 250...350
    openWith({box, mask});
    const auto shown = [this](QPointF p) { return shownAt(p); };
    ASSERT_TRUE(showAt(0));
    EXPECT_LT(litShare(shown, 196, 250, 350), 0.01) << "unselected and not yet started: nothing";
    EXPECT_FALSE(isYellow(shownAt({651, 300})));

    model->setSelectedAnnotationID(box.id);
    ASSERT_TRUE(upToDate());
    const double dashes = litShare(shown, 196, 250, 350);
    EXPECT_GT(dashes, 0.35) << "4 on, 4 off";
    EXPECT_LT(dashes, 0.65);
    EXPECT_GT(litShare(shown, 200, 250, 350), 0.99) << "the box is shown as edited, drawn on whole";

    model->setSelectedAnnotationID(mask.id);
    ASSERT_TRUE(upToDate());
    EXPECT_TRUE(isYellow(shownAt({651, 300})));
    EXPECT_TRUE(isRed(shownAt({660, 300})));
    testing::saveScreenshot(canvas.get(), "canvas_selected_privacy_mask");
}

// A mask's picture named only by its file is read when the canvas is built,
// once per change of the file, and drawn.
TEST_F(AnnotationCanvasTest, APrivacyMaskShowsThePictureItsFileHolds) {
    QTemporaryDir folder;
    const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "mask.png";
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    Annotation mask = redMask({500, 300}, {200, 100});
    mask.privacyMaskStyle = PrivacyMaskStyle::image;
    mask.imagePath = file;
    openWith({mask});
    const auto isGreen = [](QColor c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; };
    const auto isBlue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
    EXPECT_TRUE(isGreen(shownAt({500, 300})));

    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    model->setCurrentTime(0.5);
    ASSERT_TRUE(upToDate());
    EXPECT_TRUE(isBlue(shownAt({500, 300}))) << "the changed file is read again";
    EXPECT_FALSE(stored(0).image) << "the model keeps no picture it did not have";
}

}  // namespace
}  // namespace kestrova
