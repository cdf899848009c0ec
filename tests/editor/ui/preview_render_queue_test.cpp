// The preview canvas's drawing threads: a still canvas's picture shows once
// drawn, a playing canvas's pictures drawn ahead show when the clock reaches
// their time, one a tick, and a change drops what was drawn ahead.

#include "editor/window/preview_render_queue.h"
#include "rendering/export_settings.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrova {
namespace {

using testing::waitUntil;

constexpr double kTick = 1.0 / 60;

// A small picture of the background alone, its red channel `shade`: the
// pictures tell apart which frame they were drawn for.
PreviewFrame frameOfShade(int shade) {
    auto settings = std::make_shared<ExportSettings>();
    settings->background = ExportBackground::solidColor(QColor(shade, 0, 0));
    PreviewFrame frame;
    frame.state.settings = settings;
    frame.state.outputSize = QSizeF(16, 9);
    frame.state.sourceSize = QSizeF(16, 9);
    frame.loading = true;
    return frame;
}

class PreviewRenderQueueTest : public ::testing::Test {
protected:
    PreviewRenderQueueTest() {
        QObject::connect(&queue, &PreviewRenderQueue::rendered,
                         [this](const QImage& picture) { shown.push_back(qRed(picture.pixel(8, 4))); });
    }

    // Asks for the pictures of `shades` ahead, shade i for time i ticks,
    // and waits until every one is drawn.
    void drawAhead(const std::vector<int>& shades) {
        for (const int shade : shades) queue.submitAhead(frameOfShade(shade), shade * kTick);
        ASSERT_TRUE(waitUntil([&] { return !queue.isBusy(); }));
    }

    PreviewRenderQueue queue{nullptr, 2};
    std::vector<int> shown;
};

TEST_F(PreviewRenderQueueTest, PicturesDrawnAheadShowWhenTheClockGetsThereOneATick) {
    queue.showDue(0);
    drawAhead({1, 2, 3, 4, 5});
    EXPECT_TRUE(shown.empty()) << "nothing is due before its tick";

    struct Case {
        double clock;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {0.9 * kTick, {1}},               // a little early still shows
        {0.95 * kTick, {1}},              // no second picture at the same tick's time
        {2 * kTick, {1, 2}},
        {5.5 * kTick, {1, 2, 5}},         // more than a tick behind: skipped for the latest
        {9 * kTick, {1, 2, 5}},
    };
    for (const Case& c : cases) {
        queue.showDue(c.clock);
        EXPECT_EQ(shown, c.shown) << c.clock / kTick;
    }
}

TEST_F(PreviewRenderQueueTest, APictureDrawnLateShowsOnArrivalUnlessItsTickHadOne) {
    queue.showDue(3 * kTick);
    drawAhead({3});
    EXPECT_EQ(shown, std::vector<int>{3}) << "its tick went by without a picture";
    drawAhead({4});
    EXPECT_EQ(shown, std::vector<int>{3}) << "this tick has its picture; the next shows it";
    queue.showDue(4 * kTick);
    EXPECT_EQ(shown, (std::vector<int>{3, 4}));
}

TEST_F(PreviewRenderQueueTest, AChangeOrAStillPictureDropsWhatWasDrawnAhead) {
    queue.showDue(0);
    drawAhead({1, 2});
    queue.submitAhead(frameOfShade(3), 3 * kTick);
    queue.dropAhead();
    drawAhead({4});
    queue.showDue(4 * kTick);
    EXPECT_EQ(shown, std::vector<int>{4}) << "neither the drawn nor the one being drawn shows";

    drawAhead({5});
    queue.submit(frameOfShade(200));
    ASSERT_TRUE(waitUntil([&] { return !queue.isBusy(); }));
    queue.showDue(5 * kTick);
    EXPECT_EQ(shown, (std::vector<int>{4, 200})) << "a still picture shows at once, and ends the playing";
}

// Every thread draws and a still picture waits: a picture asked ahead is
// refused rather than pushing the still one out, and says so, so that it
// can be asked again; one asked once the still picture is drawing is taken.
TEST_F(PreviewRenderQueueTest, AStillPictureWaitingRefusesOneAskedAhead) {
    queue.submit(frameOfShade(100));
    queue.submit(frameOfShade(101));
    queue.submit(frameOfShade(102));
    EXPECT_FALSE(queue.submitAhead(frameOfShade(1), kTick));
    ASSERT_TRUE(waitUntil([&] { return !queue.isBusy(); }));
    EXPECT_EQ(shown.back(), 102) << "the still picture asked last shows";
    EXPECT_TRUE(queue.submitAhead(frameOfShade(1), kTick));
    ASSERT_TRUE(waitUntil([&] { return !queue.isBusy(); }));
}

}  // namespace
}  // namespace kestrova
