#pragma once

#include <QLayout>

#include <vector>

namespace kestrova {

// A layout of items in rows, with as many columns as fit the width: every
// column at least `minimumColumnWidth` wide and, with a positive
// `maximumColumnWidth`, at most that wide; columns and rows `spacing` apart.
// The columns share the width (beyond their maximum the grid stands centred);
// an item that expands horizontally fills its column, another keeps its
// preferred width, centred in it. A row is as high as its highest item. Items
// go in reading order, a hidden one taking no cell; the last row may be
// short.
class AdaptiveGrid : public QLayout {
public:
    AdaptiveGrid(double minimumColumnWidth, double maximumColumnWidth, double spacing, QWidget* parent = nullptr);
    ~AdaptiveGrid() override;

    // The number of columns and their width for a layout `width` wide.
    int columnCount(double width) const;
    double columnWidth(double width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (when `apply`) and returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    double minimumColumnWidth_;
    double maximumColumnWidth_;
    double spacing_;
    std::vector<QLayoutItem*> items_;
};

}  // namespace kestrova
