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

// One picture of every cursor look (rows 1-2: sizes 1 and 1.6 over light and
// dark), the lens magnifier and the typing bubble (row 3), and every click
// effect early and late in its half second (rows 4-5), for a person to judge.
TEST(CursorSheet, EveryStyleAndEffect) {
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
                overlayIn(area, styles[i], row == 0 ? 1.0 : 1.6).paint(painter);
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
        CursorEffectOverlay lens = overlayIn(lensArea, CursorStyle::liquidLens, 0.8);
        lens.cursorPosition = QPointF(130, 68);
        lens.liquidLensSourceContent = content;
        lens.paint(painter);
    });
    const QRectF typingArea(2 * cell, 2 * cell, 3 * cell, cell);
    inCell(typingArea, [&](const QRectF& local) {
        backdrop(painter, local, true);
        DeviceTypingOverlay("Hello, world!\nSecond line", QPointF(40, 130), 0, 1, local.size()).paint(painter);
    });

    for (size_t i = 0; i < effects.size(); ++i) {
        for (int row = 3; row < 5; ++row) {
            const QRectF area(double(i) * cell, row * cell, cell, cell);
            inCell(area, [&](const QRectF& local) {
                backdrop(painter, local, true);
                CursorEffectOverlay overlay = overlayIn(area, CursorStyle::defaultArrow, 1);
                overlay.clickEffect = effects[i];
                overlay.recentClick = MouseClickEvent{1.0, local.center(), true};
                overlay.currentTime = row == 3 ? 1.05 : 1.3;
                overlay.paint(painter);
            });
        }
    }
    painter.end();
    const auto file = testing::testOutputDirectory() / "cursor-styles-and-effects.png";
    ASSERT_TRUE(sheet.save(QString::fromStdString(file.string())));
}

}  // namespace
}  // namespace kestrova
