#include "platform/style/symbol_icons.h"
#include "support/test_environment.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace kestrova::platform {
namespace {

// Every symbol name the windows, panels, toolbars, menus and overlays give to
// a control or a drawing. A name added to a view belongs here too, so that a
// missing drawing shows up as a failure rather than as a placeholder.
const char* const viewSymbolNames[] = {
    // recorder: control bar, source picker, status menu, camera preview, project library
    "rectangle.dashed.badge.record", "speaker.wave.2.fill", "speaker.slash.fill", "mic.fill", "mic.slash.fill",
    "video.fill", "video.slash.fill", "video.slash", "ellipsis", "pause.fill", "play.fill", "stop.fill", "eye.slash",
    "xmark", "checkmark", "checkmark.circle.fill", "display", "macwindow", "app.fill", "iphone", "ipad",
    "exclamationmark.triangle.fill", "ellipsis.circle", "gear", "power", "record.circle",
    // overlays and annotations
    "hand.point.up.left.fill", "cursorarrow", "textformat", "plus", "terminal.fill", "exclamationmark", "photo",
    "trash", "hand.raised",
    // timeline: toolbar, more menu, segment and annotation blocks, trim badges
    "arrow.uturn.left", "arrow.uturn.right", "bookmark", "square.split.2x1", "scissors", "plus.magnifyingglass",
    "sparkles", "arrow.left.and.right", "sparkle.magnifyingglass", "plus.square.on.square", "bookmark.slash",
    "minus.magnifyingglass", "speaker.slash", "magnifyingglass.circle", "arrow.up.right", "square.dashed",
    "pencil.and.scribble", "eye.slash.fill", "keyboard", "camera", "flashlight.on.fill",
    // editor window: player controls, header, sidebar rail and cards, export
    "backward.end.fill", "gobackward.15", "goforward.15", "forward.end.fill", "arrow.down.right.and.arrow.up.left",
    "arrow.up.left.and.arrow.down.right", "xmark.circle.fill", "tray.full", "square.and.arrow.down",
    "square.and.arrow.up", "photo.on.rectangle", "aspectratio", "wand.and.stars", "macbook.and.iphone", "music.note",
    "hand.tap", "camera.fill",
    // inspectors
    "hand.draw", "arrow.up.left.square", "arrow.up.square", "arrow.up.right.square", "scope",
    "rectangle.bottomthird.inset.filled", "arrow.down.square", "arrow.down.right.square", "pause",
    "circle.lefthalf.filled", "arrow.up", "arrow.left", "number.circle", "rectangle", "rectangle.roundedbottom",
    "circle", "oval", "circle.dashed", "rectangle.inset.filled", "rectangle.fill", "checkerboard.rectangle",
    "photo.fill", "pin.fill", "cursorarrow.motionlines", "number.circle.fill", "highlighter", "lightbulb.fill",
    "viewfinder", "seal.fill",
    // style panels
    "crop", "slider.horizontal.3", "camera.slash", "rectangle.slash", "desktopcomputer", "rectangle.split.2x1",
    "rectangle.split.2x1.fill", "pip", "pip.fill", "waveform", "wind", "exclamationmark.triangle",
    "waveform.badge.plus",
    // onboarding and settings
    "mic", "folder", "gearshape.2", "checkmark.seal.fill", "lock.shield.fill", "checkmark.shield", "checkmark.circle",
};

// The pixels a symbol covers, as a mask: alpha above half.
struct Ink {
    QImage image;
    bool at(int x, int y) const { return qAlpha(image.pixel(x, y)) > 127; }
    int count() const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) n += at(x, y);
        }
        return n;
    }
};

Ink ink(const char* name, int pixels = 48) { return {SymbolIcons::image(QString::fromLatin1(name), pixels, Qt::black)}; }

TEST(SymbolIconsTest, EveryNameTheViewsUseHasItsOwnDrawing) {
    QStringList missing;
    for (const char* name : viewSymbolNames) {
        if (!SymbolIcons::contains(QString::fromLatin1(name))) missing << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();

    // Each drawing puts real ink down, neither a speck nor a filled box, and
    // none is the placeholder or a copy of another drawing.
    const QImage placeholder = SymbolIcons::image(u"no.such.symbol", 48, Qt::black);
    QHash<QByteArray, QString> seen;
    for (const QString& name : SymbolIcons::names()) {
        const Ink drawn{SymbolIcons::image(name, 48, Qt::black)};
        const int covered = drawn.count();
        EXPECT_GT(covered, 48 * 48 / 30) << name.toStdString();
        EXPECT_LT(covered, 48 * 48 * 9 / 10) << name.toStdString();
        EXPECT_NE(drawn.image, placeholder) << name.toStdString();
        const QByteArray bytes(reinterpret_cast<const char*>(drawn.image.constBits()), drawn.image.sizeInBytes());
        EXPECT_FALSE(seen.contains(bytes)) << name.toStdString() << " looks like " << seen.value(bytes).toStdString();
        seen.insert(bytes, name);
    }
}

TEST(SymbolIconsTest, AnUnknownNameDrawsThePlaceholder) {
    EXPECT_FALSE(SymbolIcons::contains(u"gear.badge.unknown"));
    const QImage first = SymbolIcons::image(u"gear.badge.unknown", 32, Qt::black);
    EXPECT_EQ(first, SymbolIcons::image(u"", 32, Qt::black));
    EXPECT_GT(Ink{first}.count(), 20);
}

TEST(SymbolIconsTest, DrawsInTheColourIntoTheLargestCentredSquare) {
    QImage canvas(100, 50, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    SymbolIcons::draw(painter, u"stop.fill", QRectF(0, 0, 100, 50), QColor(255, 0, 0));
    painter.end();
    // stop.fill is a rounded square from 5/24 to 19/24 of its square: the
    // square is 50 wide, centred, so x from 25 + 10.4 to 25 + 39.6.
    EXPECT_EQ(canvas.pixelColor(50, 25), QColor(255, 0, 0));
    EXPECT_EQ(canvas.pixelColor(37, 25), QColor(255, 0, 0));
    EXPECT_EQ(canvas.pixelColor(33, 25), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(63, 25), QColor(255, 0, 0));
    EXPECT_EQ(canvas.pixelColor(67, 25), QColor(Qt::white));

    // A painter scaled by two draws at twice the resolution, not blurred up.
    QImage sharp(40, 40, QImage::Format_ARGB32_Premultiplied);
    sharp.fill(Qt::transparent);
    QPainter scaled(&sharp);
    scaled.scale(2, 2);
    SymbolIcons::draw(scaled, u"stop.fill", QRectF(0, 0, 20, 20), Qt::black);
    scaled.end();
    EXPECT_EQ(sharp, SymbolIcons::image(u"stop.fill", 40, Qt::black));
}

// The pointer symbols point where the cursor drawings say they do.
TEST(SymbolIconsTest, PointerSymbolsPointAtTheirHotSpots) {
    const int side = 240;
    const double tolerance = side * 0.02;

    // The arrow's tip is its topmost and leftmost ink.
    const Ink arrow = ink("cursorarrow", side);
    int top = side, left = side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (!arrow.at(x, y)) continue;
            top = std::min(top, y);
            left = std::min(left, x);
        }
    }
    EXPECT_NEAR(left, SymbolIcons::cursorArrowTip.x() * side, tolerance);
    EXPECT_NEAR(top, SymbolIcons::cursorArrowTip.y() * side, tolerance);

    // The hand points up and to the left: its fingertip is the ink furthest
    // in that direction.
    const Ink hand = ink("hand.point.up.left.fill", side);
    QPoint tip(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (hand.at(x, y) && x + y < tip.x() + tip.y()) tip = {x, y};
        }
    }
    EXPECT_NEAR(tip.x(), SymbolIcons::pointingHandFingertip.x() * side, tolerance);
    EXPECT_NEAR(tip.y(), SymbolIcons::pointingHandFingertip.y() * side, tolerance);
}

TEST(SymbolIconsTest, IconsCarryTheSymbolNameAndFollowTheMode) {
    const QIcon gear = SymbolIcons::icon(QStringLiteral("gear"));
    EXPECT_EQ(gear.name(), "gear");
    EXPECT_FALSE(gear.isNull());

    const QIcon red = SymbolIcons::icon(QStringLiteral("stop.fill"), QColor(255, 0, 0));
    const QImage normal = red.pixmap(24, 24).toImage();
    const QImage disabled = red.pixmap(24, 24, QIcon::Disabled).toImage();
    EXPECT_EQ(normal.pixelColor(12, 12), QColor(255, 0, 0));
    EXPECT_EQ(disabled.pixelColor(12, 12).red(), 255);
    EXPECT_LT(disabled.pixelColor(12, 12).alpha(), 128);
}

// A sheet of every symbol with its name, for a person to look over.
TEST(SymbolIconsTest, WritesASheetOfEverySymbol) {
    const QStringList names = SymbolIcons::names();
    const int columns = 8, cellWidth = 150, cellHeight = 78;
    const int rows = int(names.size() + columns - 1) / columns;
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font;
    font.setPixelSize(10);
    painter.setFont(font);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QRect cell(int(i % columns) * cellWidth, int(i / columns) * cellHeight, cellWidth, cellHeight);
        SymbolIcons::draw(painter, names[i], QRectF(cell.left() + 8, cell.top() + 8, 40, 40), Qt::black);
        SymbolIcons::draw(painter, names[i], QRectF(cell.left() + 58, cell.top() + 20, 16, 16), Qt::black);
        SymbolIcons::draw(painter, names[i], QRectF(cell.left() + 84, cell.top() + 22, 12, 12), QColor(0, 122, 255));
        painter.setPen(Qt::darkGray);
        painter.drawText(cell.adjusted(4, 52, -4, 0), Qt::AlignLeft | Qt::AlignTop, names[i]);
    }
    painter.end();
    const auto path = testing::testOutputDirectory() / "symbol_icons.png";
    ASSERT_TRUE(sheet.save(QString::fromStdString(path.string())));
}

}  // namespace
}  // namespace kestrova::platform
