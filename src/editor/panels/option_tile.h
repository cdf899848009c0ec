#pragma once

#include <QAbstractButton>
#include <QFont>

#include <functional>

class QPainter;

namespace kestrova {

// A tile of a style panel that offers one value: a glyph over its name,
// centred, on a rounded rectangle (corner radius 10) tinted with the accent
// colour while it is the chosen value and faintly with the primary colour
// otherwise, under an outline of the same shape. The tile stretches to the
// width it is given. Every click is reported, also on the chosen tile;
// setting the chosen look reports nothing. A disabled tile is drawn faded,
// its chosen look kept.
class OptionTile : public QAbstractButton {
    Q_OBJECT
public:
    // Draws the glyph into `box`, as wide as the tile's content and
    // `Look::glyphHeight` high.
    using Glyph = std::function<void(QPainter& painter, const QRectF& box)>;

    struct Look {
        int glyphHeight = 34;
        int spacing = 6;  // between the glyph and the name
        int verticalPadding = 8;
        int minimumHeight = 0;
        QFont nameFont;
        // The name on one line, shrunk down to this share of its size when it
        // does not fit, then cut short.
        double minimumNameScale = 1;
        // The fill: the accent colour at `chosenFill`, else the primary
        // colour at `fill`.
        double chosenFill = 0.16;
        double fill = 0.05;
        // The outline: the accent colour at `chosenOutline` and
        // `chosenOutlineWidth` wide, else the primary colour at `outline`,
        // 1 wide.
        double chosenOutline = 0.45;
        double chosenOutlineWidth = 1;
        double outline = 0.10;
    };

    OptionTile(Glyph glyph, const QString& name, Look look, QWidget* parent = nullptr);

    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    Look look_;
    bool chosen_ = false;
};

}  // namespace kestrova
