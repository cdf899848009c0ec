/*
 * A QLayout that places its items in equal-width columns, as many as fit the available width.
 * columnCount() and columnWidth() fix the column geometry. arrange() both measures and places:
 * heightForWidth() calls it without applying and setGeometry() calls it with apply set, so
 * reported height and actual placement come from the same code. The layout owns its items;
 * takeAt() hands one back to the caller and the destructor deletes the rest.
 */
#include "editor/inspectors/adaptive_grid.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kestrova {

AdaptiveGrid::AdaptiveGrid(double minimumColumnWidth, double maximumColumnWidth, double spacing, QWidget* parent)
    : QLayout(parent), minimumColumnWidth_(std::max(1.0, minimumColumnWidth)),
      maximumColumnWidth_(maximumColumnWidth), spacing_(std::max(0.0, spacing)) {
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGrid::~AdaptiveGrid() {
    for (QLayoutItem* item : items_) delete item;
}

int AdaptiveGrid::columnCount(double width) const {
    // N columns need N·min + (N−1)·spacing, so adding one spacing on both sides yields the count.
    // For example, width 500, minimum 150 and spacing 10 give floor(510/160) = 3. The count is
    // never below 1, however narrow the width.
    return std::max(1, int(std::floor((width + spacing_) / (minimumColumnWidth_ + spacing_))));
}

double AdaptiveGrid::columnWidth(double width) const {
    const int columns = columnCount(width);
    // Example: width 500, 3 columns, spacing 10 gives (500 − 20) / 3 = 160, or 140 with a maximum
    // of 140. It is clamped at 0 when the width is narrower than the gaps.
    const double shared = std::max(0.0, (width - (columns - 1) * spacing_) / columns);
    // A maximum of zero or less means no cap.
    return maximumColumnWidth_ > 0 ? std::min(shared, maximumColumnWidth_) : shared;
}

void AdaptiveGrid::addItem(QLayoutItem* item) {
    items_.push_back(item);
    invalidate();
}

QLayoutItem* AdaptiveGrid::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[size_t(index)] : nullptr;
}

QLayoutItem* AdaptiveGrid::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

int AdaptiveGrid::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return arrange(QRect(0, 0, width, 0).marginsRemoved(margins), false) + margins.top() + margins.bottom();
}

QSize AdaptiveGrid::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The hint is one minimum-width column plus margins, with the height the items need at that
    // width.
    const int width = int(std::ceil(minimumColumnWidth_)) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize AdaptiveGrid::minimumSize() const { return sizeHint(); }

void AdaptiveGrid::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

int AdaptiveGrid::arrange(const QRect& rect, bool apply) const {
    const double width = rect.width();
    const int columns = columnCount(width);
    const double column = columnWidth(width);
    const double used = columns * column + (columns - 1) * spacing_;
    // Leftover width from capped columns centres the grid. With width 500, 3 columns of 140 and 20
    // of spacing, used is 440 and the grid starts 30 in.
    const double left = rect.x() + std::max(0.0, (width - used) / 2);
    // An item's size in a cell of the column's width.
    const auto cellSize = [column](const QLayoutItem* item) {
        // An expanding item takes the full column; any other takes its preferred width, never more
        // than the column.
        const int itemWidth = item->expandingDirections() & Qt::Horizontal
                                  ? int(column)
                                  : std::min(int(column), item->sizeHint().width());
        return QSize(itemWidth, item->hasHeightForWidth() ? item->heightForWidth(itemWidth) : item->sizeHint().height());
    };
    // A hidden item takes no cell.
    std::vector<QLayoutItem*> shown;
    std::copy_if(items_.begin(), items_.end(), std::back_inserter(shown), [](QLayoutItem* item) { return !item->isEmpty(); });
    double top = rect.y();
    for (size_t first = 0; first < shown.size(); first += size_t(columns)) {
        const size_t last = std::min(shown.size(), first + size_t(columns));
        int rowHeight = 0;
        // A first pass finds the row height, so each item can then be centred vertically within
        // it.
        for (size_t i = first; i < last; ++i) rowHeight = std::max(rowHeight, cellSize(shown[i]).height());
        for (size_t i = first; apply && i < last; ++i) {
            const QSize size = cellSize(shown[i]);
            const double cellLeft = left + double(i - first) * (column + spacing_);
            // Each item is centred in its cell both ways and rounded to whole pixels.
            shown[i]->setGeometry(QRect(int(std::lround(cellLeft + (column - size.width()) / 2)),
                                        int(std::lround(top + (rowHeight - size.height()) / 2.0)), size.width(),
                                        size.height()));
        }
        top += rowHeight + spacing_;
    }
    // The loop adds spacing after every row, including the last, so that one is subtracted again;
    // with no shown items the height is 0.
    return shown.empty() ? 0 : int(std::lround(top - spacing_ - rect.y()));
}

}  // namespace kestrova
