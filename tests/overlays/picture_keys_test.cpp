#include "overlays/drop_shadow.h"

#include "overlays/overlay_pixels.h"
#include "overlays/sprite_cache.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace kestrova {
namespace {

// Shadows kept for reuse are told apart by every bit of their colour: two
// colours that differ only in their red channel (or only in the low bits of
// a channel) never share a kept picture, whichever was drawn first.
TEST(DropShadow, KeptRoundedRectShadowsKeepTheirOwnColour) {
    const QRectF card(20, 20, 60, 40);
    const QPoint beside(16, 40);  // just left of the card, inside its shadow
    const auto shadowOf = [&](QColor color) {
        return testing::paintedImage({100, 80}, [&](QPainter& painter) {
            drawRoundedRectShadow(painter, card, 8, DropShadow{color, 1, 12, {}});
        });
    };
    const QImage black = shadowOf(Qt::black);
    const QImage red = shadowOf(QColor(255, 0, 0));
    ASSERT_GT(qAlpha(black.pixel(beside)), 40);
    EXPECT_EQ(qRed(black.pixel(beside)), 0);
    EXPECT_EQ(qAlpha(red.pixel(beside)), qAlpha(black.pixel(beside)));
    EXPECT_GT(qRed(red.pixel(beside)), 0) << "the red shadow came out as the black one";
}

TEST(SpriteCache, KeysTellEveryColourApart) {
    const QColor colors[] = {Qt::black, QColor(255, 0, 0), QColor::fromRgba64(0, 0, 0, 0xfffe),
                             QColor::fromRgba64(1, 0, 0, 0xffff)};
    for (const QColor& a : colors) {
        for (const QColor& b : colors) {
            if (a == b) continue;
            EXPECT_NE(overlay_detail::SpriteCache::key("sprite", {a}, {1}), overlay_detail::SpriteCache::key("sprite", {b}, {1}))
                << a.name(QColor::HexArgb).toStdString() << " " << b.name(QColor::HexArgb).toStdString();
        }
    }
}

}  // namespace
}  // namespace kestrova
