#include "overlays/cursor_effect_overlay.h"
#include "overlays/device_typing_overlay.h"

#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace kestrova {
namespace {

constexpr int cell = 160;

void backdrop(QPainter& p, const QRectF& area, bool dark) {
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, dark ? QColor(40, 44, 52) : QColor(232, 238, 246));
    gradient.setColorAt(1, dark ? QColor(20, 60, 90) : QColor(150, 170, 200));
    p.fillRect(area, gradient);
    p.setPen(QPen(dark ? QColor(90, 100, 120) : QColor(60, 60, 60), 1));
    for (int i = 1; i < 8; ++i) {
        p.drawLine(QPointF(area.left() + i * 20, area.top()), QPointF(area.left() + i * 20, area.bottom()));
    }
}

// The box of the pixels of `area` in which `a` and `b` differ.
QRect changedIn(const QImage& a, const QImage& b, const QRect& area) {
    QRect changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 24)
                changed |= QRect(x, y, 1, 1);
        }
    }
    return changed;
}

// One picture of every cursor look (rows 1-2: sizes 1 and 1.6 over light and
// dark), the lens magnifier and the typing bubble (row 3), and every click
// effect early and late in its half second (rows 4-5); with `overlays` off,
// the same cells with their backdrops alone.
QImage cursorSheet(bool overlays) {
    const auto styles = enumCases<CursorStyle>();
    const auto effects = enumCases<ClickEffect>();
    QImage sheet(cell * int(styles.size()), cell * 5, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each cell is a frame of its own, origin at its top-left corner.
    auto overlayIn = [&](const QRectF& area, CursorStyle style, double size) {
        CursorEffectOverlay overlay;
        overlay.cursorPosition = QPointF(area.width() / 2, area.height() / 2);
        overlay.style = style;
        overlay.size = size;
        overlay.frameSize = area.size();
        overlay.ringColor = QColor(0, 122, 255);
        return overlay;
    };
    auto inCell = [&](const QRectF& area, const std::function<void(const QRectF& local)>& draw) {
        painter.save();
        painter.setClipRect(area);
        painter.translate(area.topLeft());
        draw(QRectF(QPointF(), area.size()));
        painter.restore();
    };

    for (size_t i = 0; i < styles.size(); ++i) {
        for (int row = 0; row < 2; ++row) {
            const QRectF area(double(i) * cell, row * cell, cell, cell);
            inCell(area, [&](const QRectF& local) {
                backdrop(painter, local, row == 1);
                if (overlays) overlayIn(area, styles[i], row == 0 ? 1.0 : 1.6).paint(painter);
            });
        }
    }

    const QRectF lensArea(0, 2 * cell, 2 * cell, cell);
    inCell(lensArea, [&](const QRectF& local) {
        auto content = [&](QPainter& p) {
            backdrop(p, local, false);
            p.setPen(Qt::black);
            p.drawText(local.adjusted(100, 60, 0, 0), QStringLiteral("Magnified"));
        };
        content(painter);
        if (!overlays) return;
        CursorEffectOverlay lens = overlayIn(lensArea, CursorStyle::liquidLens, 0.8);
        lens.cursorPosition = QPointF(130, 68);
        lens.liquidLensSourceContent = content;
        lens.paint(painter);
    });
    const QRectF typingArea(2 * cell, 2 * cell, 3 * cell, cell);
    inCell(typingArea, [&](const QRectF& local) {
        backdrop(painter, local, true);
        if (overlays) DeviceTypingOverlay("Hello, world!\nSecond line", QPointF(40, 130), 0, 1, local.size()).paint(painter);
    });

    for (size_t i = 0; i < effects.size(); ++i) {
        for (int row = 3; row < 5; ++row) {
            const QRectF area(double(i) * cell, row * cell, cell, cell);
            inCell(area, [&](const QRectF& local) {
                backdrop(painter, local, true);
                if (!overlays) return;
                CursorEffectOverlay overlay = overlayIn(area, CursorStyle::defaultArrow, 1);
                overlay.clickEffect = effects[i];
                overlay.recentClick = MouseClickEvent{1.0, local.center(), true};
                overlay.currentTime = row == 3 ? 1.05 : 1.3;
                overlay.paint(painter);
            });
        }
    }
    return sheet;
}

// The sheet is written for a person to judge; the checks catch a look that
// goes missing, leaves its place or stops growing with its size.
TEST(CursorSheet, EveryStyleAndEffect) {
    const QImage sheet = cursorSheet(true);
    const QImage plain = cursorSheet(false);
    const auto file = testing::testOutputDirectory() / "cursor-styles-and-effects.png";
    ASSERT_TRUE(sheet.save(QString::fromStdString(file.string())));
    const auto cellRect = [](int column, int row, int columns = 1) {
        return QRect(column * cell, row * cell, columns * cell, cell);
    };

    const auto styles = enumCases<CursorStyle>();
    for (size_t i = 0; i < styles.size(); ++i) {
        SCOPED_TRACE(enumText(styles[i]).toStdString());
        const QRect small = changedIn(sheet, plain, cellRect(int(i), 0));
        const QRect large = changedIn(sheet, plain, cellRect(int(i), 1));
        if (styles[i] == CursorStyle::hidden) {
            EXPECT_TRUE(small.isNull() && large.isNull());
            continue;
        }
        ASSERT_FALSE(small.isNull() || large.isNull());
        // Drawn about the pointer at the cell's centre, 1.6 times as tall at
        // size 1.6 (give or take shadows and glow).
        const QPoint centre = cellRect(int(i), 0).center();
        EXPECT_LT(std::abs(small.center().x() - centre.x()), 30);
        EXPECT_LT(std::abs(small.center().y() - centre.y()), 30);
        EXPECT_NEAR(double(large.height()) / small.height(), 1.6, 0.25);
    }

    // The lens: a circle 0.8 × 176 = 141 across about the pointer at
    // (130, 68); where it magnifies the smooth backdrop it changes little, so
    // only its reach is checked.
    const QRect lens = changedIn(sheet, plain, cellRect(0, 2, 2));
    EXPECT_GT(lens.width(), 100);
    EXPECT_LT(lens.width(), 141 + 30);
    EXPECT_TRUE(lens.contains(130, 2 * cell + 68));
    // The typing bubble lies above its point (40, 130).
    const QRect bubble = changedIn(sheet, plain, cellRect(2, 2, 3));
    ASSERT_FALSE(bubble.isNull());
    EXPECT_LT(bubble.bottom(), 2 * cell + 130);

    // Every effect but none adds to the arrow, early and late differently;
    // the ring, the ripple, the pulse and the echo grow as they fade.
    const auto effects = enumCases<ClickEffect>();
    const QRect arrowEarly = changedIn(sheet, plain, cellRect(0, 3));
    for (size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(enumText(effects[i]).toStdString());
        const QRect early = changedIn(sheet, plain, cellRect(int(i), 3)).translated(-int(i) * cell, 0);
        const QRect late = changedIn(sheet, plain, cellRect(int(i), 4)).translated(-int(i) * cell, -cell);
        if (effects[i] == ClickEffect::none) {
            EXPECT_EQ(early, arrowEarly);
            continue;
        }
        EXPECT_NE(early, arrowEarly);
        EXPECT_TRUE(early.contains(arrowEarly));
        if (effects[i] == ClickEffect::ripple || effects[i] == ClickEffect::pulse || effects[i] == ClickEffect::echo) {
            EXPECT_GT(late.width(), early.width());
        }
    }
}

}  // namespace
}  // namespace kestrova
