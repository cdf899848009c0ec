// The canvas's pointer interaction alone: which region a press takes, when a
// drag is recognised, what its handler hears, and that a drag keeps its
// handler while the regions are rebuilt under it.

#include "editor/window/canvas_interaction.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

// Writes down every call, as "begin 0,0", "change 12,0 +12,0", "end", "tap".
struct RecordingHandler : CanvasGestureHandler {
    static std::string text(QPointF p) { return std::to_string(int(p.x())) + "," + std::to_string(int(p.y())); }
    void begin(QPointF start) override { calls.push_back("begin " + text(start)); }
    void change(const CanvasDrag& drag) override {
        calls.push_back("change " + text(drag.location) + " +" + text(drag.translation()));
    }
    void end(const CanvasDrag& drag) override { calls.push_back("end " + text(drag.location)); }
    void tap() override { calls.push_back("tap"); }

    std::vector<std::string> calls;
};

CanvasHitRegion square(const QRectF& rect, std::shared_ptr<RecordingHandler> handler, double minimumDistance) {
    QPainterPath area;
    area.addRect(rect);
    return {QUuid::createUuid(), area, minimumDistance, std::move(handler), {}};
}

TEST(CanvasInteraction, RecognisesADragAtItsMinimumDistanceElseATap) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* what;
        double minimumDistance;
        std::vector<QPointF> moves;  // then released at the last point, or at the press
        Calls calls;
    };
    const Case cases[] = {
        {"released in place: a tap", 10, {}, {"tap"}},
        {"9.9 points away: still a tap", 10, {{9.9, 0}}, {"tap"}},
        {"10 points away: the drag, reported from the press",
         10,
         {{6, 8}, {20, 0}},
         {"begin 0,0", "change 6,8 +6,8", "change 20,0 +20,0", "end 20,0"}},
        {"distance 0: a drag from the press", 0, {{3, 0}}, {"begin 0,0", "change 0,0 +0,0", "change 3,0 +3,0", "end 3,0"}},
    };
    for (const Case& c : cases) {
        auto handler = std::make_shared<RecordingHandler>();
        CanvasInteraction interaction;
        interaction.setRegions({square({-50, -50, 100, 100}, handler, c.minimumDistance)});
        ASSERT_TRUE(interaction.press({0, 0})) << c.what;
        for (const QPointF& point : c.moves) interaction.move(point);
        interaction.release(c.moves.empty() ? QPointF() : c.moves.back());
        EXPECT_EQ(handler->calls, c.calls) << c.what;
        EXPECT_FALSE(interaction.isPressed());
    }
}

TEST(CanvasInteraction, ThePressTakesTheTopmostRegionAndKeepsItsHandler) {
    auto top = std::make_shared<RecordingHandler>();
    auto below = std::make_shared<RecordingHandler>();
    CanvasInteraction interaction;
    interaction.setRegions({square({0, 0, 10, 10}, top, 10), square({0, 0, 100, 100}, below, 10)});
    EXPECT_FALSE(interaction.press({200, 200})) << "outside every region";
    EXPECT_EQ(interaction.regionAt({5, 5})->handler, top);
    EXPECT_EQ(interaction.regionAt({50, 5})->handler, below);

    ASSERT_TRUE(interaction.press({5, 5}));
    interaction.move({5, 25});
    // The canvas rebuilds its regions after every write of the drag.
    interaction.setRegions({square({0, 0, 100, 100}, below, 10)});
    interaction.move({5, 30});
    EXPECT_TRUE(interaction.isDragging());
    interaction.cancel();
    EXPECT_EQ(top->calls, (std::vector<std::string>{"begin 5,5", "change 5,25 +0,20", "change 5,30 +0,25", "end 5,30"}));
    EXPECT_TRUE(below->calls.empty());
    EXPECT_FALSE(interaction.isPressed());
}

}  // namespace
}  // namespace kestrova
