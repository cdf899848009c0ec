#include "editor/model/editor_test_support.h"
#include "segment_timeline_fixture.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::SegmentTimelineTest;

class ClipBlocksTest : public SegmentTimelineTest {
protected:
    const TimelineItem* clipItem(const TimelineClip& clip) {
        const QString id = QStringLiteral("clip:") + clip.id.toString(QUuid::WithoutBraces);
        for (const TimelineItem& item : content()->items()) {
            if (item.id == id) return &item;
        }
        return nullptr;
    }
    // Dark pixels where a block's speed label goes (its top left corner).
    int labelInk(const QImage& image, const QRectF& block) {
        int ink = 0;
        for (int y = int(block.top()) + 4; y < int(block.top()) + 18; ++y) {
            for (int x = int(block.left()) + 8; x < int(block.left()) + 40; ++x) {
                ink += image.pixelColor(x, y).lightness() < 120;
            }
        }
        return ink;
    }
};

TEST_F(ClipBlocksTest, ClipsLieBackToBackOnTheClipRowWithTheirSpeedsAndSelection) {
    timeline->resize(1060, TimelineLayout::viewHeight);
    // 10 s and 30 s, far apart in the recording: x 30 to 280 and 280 to 1030.
    TimelineClip first = testing::clip(0, 10, 1.0005);
    TimelineClip second = testing::clip(60, 90, 1.5);
    v.timelineClips = {second, first};
    v.selectedClip = second;
    timeline->refresh();
    ASSERT_TRUE(clipItem(first) && clipItem(second));
    EXPECT_EQ(clipItem(first)->hitShape.boundingRect(), QRectF(30, 52, 250, 34));
    EXPECT_EQ(clipItem(first)->z, 5);
    // Selected: lifted 2 pt, above the other.
    EXPECT_EQ(clipItem(second)->hitShape.boundingRect(), QRectF(280, 50, 750, 34));
    EXPECT_EQ(clipItem(second)->z, 6);
    EXPECT_FALSE(clipItem(first)->takesPresses());

    const QImage image = picture();
    EXPECT_GT(labelInk(image, QRectF(280, 50, 750, 34)), 10);  // "1.50×"
    EXPECT_EQ(labelInk(image, QRectF(30, 52, 250, 34)), 0);    // 1.0005 shows none
    testing::saveScreenshot(timeline.get(), "timeline_clip_blocks");

    // A lone clip spans the axis and never shows selected.
    v.timelineClips = {second};
    timeline->refresh();
    EXPECT_EQ(clipItem(second)->hitShape.boundingRect(), QRectF(30, 52, 1000, 34));
    EXPECT_EQ(clipItem(second)->z, 5);

    // A clip of no length is still 2 wide.
    v.timelineClips = {testing::clip(5, 5), first};
    timeline->refresh();
    EXPECT_EQ(clipItem(v.timelineClips[0])->hitShape.boundingRect().width(), 2);
}

}  // namespace
}  // namespace kestrova
