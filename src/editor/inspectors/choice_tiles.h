#pragma once

#include <QAbstractButton>
#include <QFont>

#include <functional>
#include <vector>

class QPainter;

namespace kestrova {

// A tile that offers one value of a choice: a picture above a label, centred,
// 4 pt apart, on a rounded rectangle (corner radius 8) filled with the accent
// colour at 20 % while it shows the current value and grey at 10 % otherwise,
// outlined 2 pt wide in the accent colour while current. The content is in
// the primary text colour while current, the secondary one otherwise.
class ChoiceTile : public QAbstractButton {
    Q_OBJECT
public:
    // Draws the tile's picture into `box` in `ink`.
    using Picture = std::function<void(QPainter& painter, const QRectF& box, const QColor& ink)>;

    struct Look {
        // A fixed size; empty: the tile fills the width it is given and is
        // at least `minimumHeight` high.
        QSize fixedSize;
        int minimumHeight = 0;
        int verticalPadding = 0;
        int pictureHeight = 0;  // 0: no picture
        QFont labelFont;
        // The label on one line, shrunk to fit down to `minimumLabelScale`
        // of its size; else it wraps.
        bool singleLineLabel = false;
        double minimumLabelScale = 1;
    };

    ChoiceTile(Picture picture, const QString& label, Look look, QWidget* parent = nullptr);

    // A picture of a symbol of the style library, `size` points high.
    static Picture symbol(const QString& name, double size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double cornerRadius = 8;
    static constexpr int spacing = 4;

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;

private:
    Picture picture_;
    Look look_;
};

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
