#pragma once

#include <QAbstractButton>
#include <QFont>

#include <functional>
#include <vector>

class QPainter;

namespace kestrova {

// A tile that offers one value of a choice: a picture above a label,
// centred, on a continuous rounded rectangle that is filled and outlined one
// way while the tile shows the current value (it is checked) and another way
// otherwise; the label is in one ink while current and another otherwise.
// Each use gives its look; the default is the style tile's: corner radius 8,
// the accent colour at 20 % and a 2-point accent outline while current, grey
// at 10 % (20 % while pressed) and no outline otherwise, the primary text
// colour while current and the secondary one otherwise. A disabled tile is
// drawn faded, its current look kept. Every click is reported; the current
// value is the owner's to set.
class ChoiceTile : public QAbstractButton {
    Q_OBJECT
public:
    // Draws the tile's picture into `box` in `ink`.
    using Picture = std::function<void(QPainter& painter, const QRectF& box, const QColor& ink)>;

    // A colour of the palette at an opacity.
    enum class Tone { accent, gray, label, secondaryLabel, black, clear };
    struct Paint {
        Tone tone = Tone::clear;
        double opacity = 1;
    };

    struct Look {
        // A fixed size; empty: the tile fills the width it is given and is
        // at least `minimumHeight` high.
        QSize fixedSize;
        int minimumHeight = 0;
        int verticalPadding = 0;
        int pictureHeight = 0;  // 0: no picture
        int spacing = 4;        // between the picture and the label
        QFont labelFont;
        // The label on one line, shrunk to fit down to `minimumLabelScale`
        // of its size, then cut short; else it wraps.
        bool singleLineLabel = false;
        double minimumLabelScale = 1;

        double cornerRadius = 8;
        Paint currentFill{Tone::accent, 0.2};
        Paint fill{Tone::gray, 0.1};
        Paint pressedFill{Tone::gray, 0.2};
        Paint currentOutline{Tone::accent, 1};
        double currentOutlineWidth = 2;
        Paint outline{Tone::clear, 0};
        double outlineWidth = 1;
        Tone currentInk = Tone::label;
        Tone ink = Tone::secondaryLabel;
    };

    ChoiceTile(Picture picture, const QString& label, Look look, QWidget* parent = nullptr);

    // A tile whose picture is the symbol `name` of the style library, `size`
    // points high; the tile's icon names the symbol.
    static ChoiceTile* withSymbol(const QString& name, double size, const QString& label, Look look);

    const Look& look() const { return look_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double disabledOpacity = 0.45;

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;

private:
    Picture picture_;
    Look look_;
};

// The look of a style panel's option tile: corner radius 10, the accent at
// 16 % under an accent line of `currentOutline` opacity and
// `currentOutlineWidth` while current, the primary colour at `fill` under a
// 1-point line of it at `outline` otherwise; the name in the primary colour
// on one line.
ChoiceTile::Look optionTileLook(double fill, double currentOutline, double currentOutlineWidth, double outline);

// A row or grid of choice tiles, one of them current. A row lies in a
// horizontal scroll view without scroll bars, tiles 8 pt apart, vertically
// centred; a grid has adaptive columns at least 72 pt wide, 8 pt apart both
// ways. Every click is reported, a click on the current tile too; setting
// the current tile reports nothing.
class ChoiceTiles : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement { row, grid };

    ChoiceTiles(Arrangement arrangement, std::vector<ChoiceTile*> tiles, QWidget* parent = nullptr);

    int count() const { return int(tiles_.size()); }
    ChoiceTile* tile(int index) const { return tiles_.at(size_t(index)); }
    int currentIndex() const { return current_; }
    // -1 makes no tile current.
    void setCurrentIndex(int index);

    static constexpr int spacing = 8;
    static constexpr double minimumGridColumnWidth = 72;

signals:
    void tileClicked(int index);

private:
    std::vector<ChoiceTile*> tiles_;
    int current_ = -1;
};

// `font` scaled by `factor`, whether it is sized in pixels or in points.
QFont scaledFont(QFont font, double factor);

// A style row of tiles `tileSize` large, each a symbol of the style library
// (title-3 size) over its label in the small caption font, which wraps.
struct SymbolChoice {
    QString symbol;
    QString label;
};
ChoiceTiles* symbolStyleRow(const std::vector<SymbolChoice>& choices, QSize tileSize);

}  // namespace kestrova
