#pragma once

// An editor window on a short generated recording with a preview canvas of
// its own, 1000 × 600, the pointer pressed, moved and released on it, and the
// model's undo steps counted on a fake clock.

#include "editor/window/preview_canvas.h"
#include "editor_view_fixture.h"

#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <memory>
#include <vector>

namespace kestrova::testing {

inline constexpr QSize kCanvas(1000, 600);

inline Annotation annotationOf(AnnotationType type, double start, double end) {
    Annotation a = annotation(type, start, end);
    a.animationStyle = AnnotationAnimationStyle::none;
    return a;
}

inline QPoint pointOf(QPointF point) { return point.toPoint(); }

class AnnotationCanvasTest : public EditorViewTest {
protected:
    AnnotationCanvasTest() {
        clock = [this] { return now; };
    }

    // An editor window on a recording of `seconds`, its undo stack handed to
    // the model, and a 1000 × 600 canvas of its own showing `annotations`.
    void openWith(std::vector<Annotation> annotations, int seconds = 2) {
        testing::GeneratedMovie movie;
        movie.frameRate = 10;
        movie.frames = 10 * seconds;
        EditorView& shown = open(recording("Canvas.mp4", movie));
        ASSERT_TRUE(loaded());
        model = &shown.viewModel();
        undo = platform::windowUndoStack(host);
        ASSERT_TRUE(waitUntil([&] { return model->undoManager() == undo; }));
        // The player's first seek done: its time update, which sets the
        // model's zoom, lies behind the test's own settings.
        ASSERT_TRUE(waitUntil([&] { return shown.player() && shown.player()->currentFrame().isValid(); }));
        model->setBackgroundType(BackgroundType::color);
        model->setCustomBackgroundColor(QColor(40, 40, 40));
        model->setAnnotations(std::move(annotations));
        canvas = std::make_unique<PreviewCanvas>(shown);
        canvas->resize(kCanvas);
        canvas->show();
        ASSERT_TRUE(upToDate());
    }

    bool upToDate() const {
        return waitUntil([&] { return canvas->isUpToDate(); });
    }

    // Moves the playhead to `time` and waits until the canvas shows it.
    bool showAt(double time) {
        model->seek(time);
        return waitUntil([&] {
            return std::abs(view->player()->currentTime() - time) < 1e-6 &&
                   std::abs(model->currentTime() - time) < 1e-6 && canvas->isUpToDate();
        });
    }

    const Annotation& stored(int index) const { return model->annotations()[std::size_t(index)]; }

    // The topmost region of the annotation `id`; null when it has none.
    const CanvasHitRegion* regionOf(const QUuid& id) const {
        for (const CanvasHitRegion& region : canvas->interaction().regions()) {
            if (region.annotationID == id) return &region;
        }
        return nullptr;
    }

    // The colour of the picture's pixel whose top-left corner is at a canvas
    // point.
    QColor shownAt(QPointF point) const {
        const QImage& picture = canvas->picture();
        return picture.pixelColor((point * picture.devicePixelRatio()).toPoint());
    }

    void press(QPointF at) { QTest::mousePress(canvas.get(), Qt::LeftButton, {}, pointOf(at)); }
    void moveTo(QPointF at) { QTest::mouseMove(canvas.get(), pointOf(at)); }
    void release(QPointF at) { QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, pointOf(at)); }

    double now = 100;
    EditorViewModel* model = nullptr;
    QUndoStack* undo = nullptr;
    std::unique_ptr<PreviewCanvas> canvas;
};

}  // namespace kestrova::testing
