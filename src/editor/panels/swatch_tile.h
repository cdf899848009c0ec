#pragma once

#include <QAbstractButton>

#include <functional>

class QPainter;
class QPainterPath;

namespace kestrova {

// A background choice drawn as a swatch: a picture or a gradient filling a
// rounded rectangle (corner radius 8), outlined 3 pt in green while it is
// the chosen one. Every click is reported.
class SwatchTile : public QAbstractButton {
    Q_OBJECT
public:
    // Fills `shape`, whose bounds are the tile's.
    using Fill = std::function<void(QPainter& painter, const QPainterPath& shape)>;

    // `fixedWidth` 0: as wide as the column it is given.
    SwatchTile(Fill fill, int fixedWidth, int height, QWidget* parent = nullptr);

    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen);

    QSize sizeHint() const override;

    static constexpr double cornerRadius = 8;
    static constexpr double chosenOutlineWidth = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fill fill_;
    int fixedWidth_;
    bool chosen_ = false;
};

}  // namespace kestrova
