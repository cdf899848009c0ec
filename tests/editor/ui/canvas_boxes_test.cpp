#include "editor/window/box_resize.h"
#include "editor/window/draggable_resizeable_overlay.h"
#include "editor/window/draw_box_draggable_overlay.h"
#include "project/annotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace kestrova {
namespace {

using Mode = std::optional<ResizeMode>;

// Corners win over edges, edges over the inside; every comparison includes
// the zone's border.
TEST(BoxResize, ZonesAlongTheEdgesAndCorners) {
    EXPECT_DOUBLE_EQ(DraggableResizeableOverlay::zoneDepth({200, 100}), 12);
    EXPECT_DOUBLE_EQ(DraggableResizeableOverlay::zoneDepth({60, 40}), 8) << "4.8 raised to 8";
    EXPECT_DOUBLE_EQ(DrawBoxDraggableOverlay::zoneDepth(3), 8);
    EXPECT_DOUBLE_EQ(DrawBoxDraggableOverlay::zoneDepth(6), 12);

    struct Case {
        QPointF local;
        QSizeF size;
        Mode mode;
    };
    const QSizeF box(200, 100), narrow(12, 100);
    for (const Case& c : std::vector<Case>{
             {{12, 12}, box, ResizeMode::topLeft},
             {{12.01, 12}, box, ResizeMode::top},
             {{190, 5}, box, ResizeMode::topRight},
             {{5, 95}, box, ResizeMode::bottomLeft},
             {{195, 95}, box, ResizeMode::bottomRight},
             {{3, 50}, box, ResizeMode::left},
             {{197, 50}, box, ResizeMode::right},
             {{100, 99}, box, ResizeMode::bottom},
             {{100, 50}, box, std::nullopt},
             // Narrower than two zones: both side zones hold.
             {{6, 5}, narrow, ResizeMode::topLeft},
             {{6, 50}, narrow, ResizeMode::left},
             {{6, 95}, narrow, ResizeMode::bottomLeft},
         }) {
        EXPECT_EQ(resizeZoneAt(c.local, c.size, DraggableResizeableOverlay::zoneDepth(c.size)), c.mode)
            << c.local.x() << "," << c.local.y();
    }
}

// A recorder of the callbacks a box runs.
struct Calls {
    int selects = 0;
    std::vector<Annotation> updates;

    DraggableResizeableOverlay resizable(QSizeF minSize) {
        return DraggableResizeableOverlay(
            minSize, [this](const Annotation& a) { updates.push_back(a); }, [this] { ++selects; });
    }
    DrawBoxDraggableOverlay drawBox() {
        return DrawBoxDraggableOverlay([this](const Annotation& a) { updates.push_back(a); }, [this] { ++selects; });
    }
};

Annotation mask(QPointF centre, QSizeF size, QSizeF canvas) {
    Annotation a;
    a.type = AnnotationType::privacyMask;
    a.position = {centre.x() / canvas.width(), centre.y() / canvas.height()};
    a.overlaySize = size;
    return a;
}

// One drag: the live rectangle follows every change, the annotation is
// written once, at the end; a click only selects.
TEST(DraggableResizeableOverlay, ShowsTheDragLiveAndWritesOnceAtItsEnd) {
    const QSizeF canvas(800, 600);
    Calls calls;
    DraggableResizeableOverlay box = calls.resizable({32, 24});
    const Annotation a = mask({400, 300}, {100, 60}, canvas);

    box.tap();
    EXPECT_EQ(calls.selects, 1);
    EXPECT_TRUE(calls.updates.empty());

    // Left zone (x 350...358) dragged 150 to the right: 32 wide, the right
    // edge kept at 450.
    for (double dx : {10.0, 60.0, 120.0, 150.0}) box.dragChanged(a, canvas, {352, 300}, {dx, 7});
    EXPECT_EQ(box.shownRect(a, canvas), QRectF(418, 270, 32, 60));
    EXPECT_EQ(box.shown(a, canvas).overlaySize, QSizeF(32, 60));
    EXPECT_EQ(calls.selects, 2) << "once at the drag's first change";
    EXPECT_TRUE(calls.updates.empty()) << "nothing written during the drag";

    box.dragEnded(a, canvas);
    ASSERT_EQ(calls.updates.size(), 1u);
    EXPECT_EQ(calls.updates[0].overlaySize, QSizeF(32, 60));
    EXPECT_DOUBLE_EQ(calls.updates[0].position.x(), 434.0 / 800);
    EXPECT_DOUBLE_EQ(calls.updates[0].position.y(), 0.5);
    EXPECT_EQ(box.shownRect(a, canvas), QRectF(350, 270, 100, 60)) << "back to the stored rectangle";

    // An end without a change writes nothing.
    box.dragEnded(a, canvas);
    EXPECT_EQ(calls.updates.size(), 1u);
}

// Moves and resizes keep the box's centre on the canvas: a box larger than
// the canvas keeps its leading edge on the canvas's.
TEST(DraggableResizeableOverlay, HoldsTheCentreOnTheCanvas) {
    const QSizeF canvas(800, 600);
    struct Case {
        QPointF centre;
        QSizeF size;
        QPointF press, translation;
        QRectF shown;
    };
    for (const Case& c : std::vector<Case>{
             // A move far to the right stops with the right edge on the canvas's.
             {{400, 300}, {300, 200}, {400, 300}, {900, 0}, {500, 200, 300, 200}},
             // 900 wide on an 800-point canvas: held at x = 450.
             {{450, 300}, {900, 200}, {450, 300}, {-300, 0}, {0, 200, 900, 200}},
             // A right-zone drag at the canvas's edge: 50 wider, shifted left.
             {{700, 300}, {200, 100}, {898, 300}, {50, 0}, {550, 250, 250, 100}},
             // A top drag on a box narrower than the minimum widens it, its
             // left edge kept.
             {{400, 300}, {20, 100}, {400, 251}, {0, 10}, {390, 260, 32, 90}},
         }) {
        Calls calls;
        DraggableResizeableOverlay box = calls.resizable({32, 24});
        const Annotation a = mask(c.centre, c.size, canvas);
        box.dragChanged(a, canvas, c.press, c.translation);
        EXPECT_EQ(box.shownRect(a, canvas), c.shown) << c.centre.x() << " " << c.size.width();
    }

    // The end stores the centre normalised: (400, 300) of 800 × 600.
    Calls calls;
    DraggableResizeableOverlay box = calls.resizable({50, 50});
    Annotation placed = mask({300, 200}, {120, 90}, canvas);
    placed.placement = AnnotationPlacement::topRight;
    box.dragChanged(placed, canvas, {300, 200}, {100, 100});
    box.dragEnded(placed, canvas);
    ASSERT_EQ(calls.updates.size(), 1u);
    EXPECT_EQ(calls.updates[0].position, QPointF(0.5, 0.5));
    EXPECT_EQ(calls.updates[0].placement, AnnotationPlacement::topRight) << "the box changes nothing else";

    // A canvas without area still stores finite values.
    Calls flat;
    DraggableResizeableOverlay onNothing = flat.resizable({32, 24});
    onNothing.dragChanged(placed, {0, 0}, {0, 0}, {5, 5});
    onNothing.dragEnded(placed, {0, 0});
    ASSERT_EQ(flat.updates.size(), 1u);
    EXPECT_TRUE(std::isfinite(flat.updates[0].position.x()) && std::isfinite(flat.updates[0].position.y()));
}

Annotation drawBox(QPointF position, QSizeF size, double strokeWidth) {
    Annotation a;
    a.type = AnnotationType::drawBox;
    a.position = position;
    a.drawBoxSize = size;
    a.drawBoxWidth = strokeWidth;
    return a;
}

// Every change of a draw-box drag is written, placed freely; the
// translation is the pointer's on the canvas, so feeding each write back as
// the box's new state keeps the box exactly under the pointer.
TEST(DrawBoxDraggableOverlay, WritesEveryChangeOfADrag) {
    const QSizeF canvas(1000, 500);
    Calls calls;
    DrawBoxDraggableOverlay box = calls.drawBox();
    Annotation a = drawBox({0.18, 0.16}, {200, 100}, 2);
    a.placement = AnnotationPlacement::topLeft;
    a.position = {0.9, 0.9};  // not where it is shown

    // Pressed inside the box shown at the anchor (180, 80).
    for (int i = 1; i <= 5; ++i) {
        box.dragChanged(a, canvas, {180, 80}, {20.0 * i, 10.0 * i});
        ASSERT_EQ(calls.updates.size(), size_t(i));
        a = calls.updates.back();
        EXPECT_EQ(a.placement, AnnotationPlacement::free);
        EXPECT_DOUBLE_EQ(a.position.x(), (180 + 20.0 * i) / 1000);
        EXPECT_DOUBLE_EQ(a.position.y(), (80 + 10.0 * i) / 500);
    }
    EXPECT_EQ(calls.selects, 1);
    box.dragEnded();
    EXPECT_EQ(calls.updates.size(), 5u) << "the end writes nothing";

    // Moved past the right edge: not held.
    box.dragChanged(a, canvas, a.resolvedPosition(1000, 500), {900, 0});
    EXPECT_GT(calls.updates.back().position.x(), 1);
    box.dragEnded();
}

TEST(DrawBoxDraggableOverlay, ResizesFromItsZonesDownTo24Points) {
    const QSizeF canvas(1000, 500);
    struct Case {
        QPointF press, translation;
        QRectF box;
    };
    // The box: 200 × 100 centred at (500, 250), stroke 2 (zones 8 deep).
    for (const Case& c : std::vector<Case>{
             {{405, 205}, {-10, -20}, {390, 180, 210, 120}},  // top left
             {{500, 250}, {30, 0}, {430, 200, 200, 100}},     // the middle moves it
             {{598, 250}, {-300, 0}, {400, 200, 24, 100}},    // right edge past the left: 24 wide, left kept
             {{500, 299}, {0, -200}, {400, 200, 200, 24}},    // bottom past the top
             {{402, 250}, {250, 40}, {576, 200, 24, 100}},    // left past the right: right kept
         }) {
        Calls calls;
        DrawBoxDraggableOverlay box = calls.drawBox();
        const Annotation a = drawBox({0.5, 0.5}, {200, 100}, 2);
        box.dragChanged(a, canvas, c.press, c.translation);
        ASSERT_EQ(calls.updates.size(), 1u);
        EXPECT_EQ(DrawBoxDraggableOverlay::boxRect(calls.updates[0], canvas), c.box)
            << c.press.x() << "," << c.press.y();
    }

    // A canvas without area still stores finite values.
    Calls calls;
    DrawBoxDraggableOverlay box = calls.drawBox();
    box.dragChanged(drawBox({0.5, 0.5}, {200, 100}, 2), {0, 0}, {0, 0}, {5, 5});
    ASSERT_EQ(calls.updates.size(), 1u);
    EXPECT_TRUE(std::isfinite(calls.updates[0].position.x()) && std::isfinite(calls.updates[0].position.y()));
}

}  // namespace
}  // namespace kestrova
