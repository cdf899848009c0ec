#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace kestrova::platform {

// The weights a symbol is drawn in, lightest to heaviest, as the system
// font's weights: a heavier symbol draws its lines thicker.
enum class SymbolWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// The named symbols the views show ("gear", "record.circle",
// "square.and.arrow.up", "play.fill", ...): our own drawings in one style
// (rounded strokes, a weight that stays readable when small), each made for a
// square and drawn in one colour. A name without a drawing draws a neutral
// placeholder, a dashed square with a dot, so nothing goes missing silently.
// Safe on any thread.
class SymbolIcons {
public:
    // Where the pointer symbols point, as fractions of their square from its
    // top-left corner: the fingertip of "hand.point.up.left.fill", and the tip
    // of "cursorarrow", whose arrow fills a box 0.76 as wide as high, centred,
    // with the tip at (0.18, 0.10) of that box.
    static constexpr QPointF pointingHandFingertip{0.16, 0.14};
    static constexpr QPointF cursorArrowTip{0.12 + 0.18 * 0.76, 0.10};

    static bool contains(QStringView name);
    // Every name with a drawing, sorted.
    static QStringList names();

    // Draws the symbol into the largest square centred in `box`, at the
    // painter's device resolution.
    static void draw(QPainter& painter, QStringView name, const QRectF& box, const QColor& color,
                     SymbolWeight weight = SymbolWeight::regular);
    // The symbol alone on a transparent square `pixels` wide.
    static QImage image(QStringView name, int pixels, const QColor& color, SymbolWeight weight = SymbolWeight::regular);
    // An icon of the symbol for buttons, menus and lists; it draws sharply at
    // every size, and its name() is the symbol's name, so a control tells
    // which symbol it shows. Without a colour it follows the palette: the
    // text colour, the disabled text colour when disabled, the highlighted
    // text colour when selected. With a colour, a disabled control shows it
    // at `disabledOpacity`.
    static QIcon icon(const QString& name, const QColor& color = QColor(), double disabledOpacity = 0.35);
};

}  // namespace kestrova::platform
