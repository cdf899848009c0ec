/*
 * Lists an item's keyframes as rows inside the inspector, sorted by time, and routes each row's
 * clicks back out. The time link seeks the model, while the easing menu and the delete button call
 * the Operations given at construction. showKeyframes is the only way data comes in. While the
 * sequence of ids is unchanged it reuses the existing rows and only refreshes their texts through
 * showRow; otherwise it throws them away and builds new ones with makeRow. Each row's handlers
 * hold the keyframe's id, never a row index, so they stay right after rows are reordered or
 * rebuilt.
 */
#include "editor/inspectors/keyframe_list.h"

#include "editor/inspectors/menu_picker.h"
#include "editor/inspectors/panel_widgets.h"
#include "editor/window/format_time.h"
#include "editor/model/editor_view_model.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"
#include "project_widgets/dividers.h"

#include <QFrame>
#include <QLabel>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrova {

namespace {

// The row's background: a rounded rectangle of black at 4 %.
class RowShell : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, QColor(0, 0, 0, 10));
    }
};

}  // namespace

KeyframeList::KeyframeList(EditorViewModel& model, Operations operations, QWidget* parent)
    : QWidget(parent), model_(model), operations_(std::move(operations)), rowsLayout_(new QVBoxLayout) {
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(horizontalDivider());
    column->addWidget(captionLabel(QStringLiteral("Keyframes")));
    column->addLayout(rowsLayout_);
    // Hidden until showKeyframes receives at least one keyframe.
    hide();
}

void KeyframeList::showKeyframes(std::vector<KeyframeEntry> keyframes) {
    // A stable sort keeps equal times in the order given: times 2.0 (A), 1.0 (B), 2.0 (C) become
    // B, A, C.
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const KeyframeEntry& a, const KeyframeEntry& b) { return a.time < b.time; });
    // Compares ids position by position; the four-iterator form also returns false when the counts
    // differ, so adding or removing a keyframe always rebuilds.
    const bool sameRows = std::equal(keyframes.begin(), keyframes.end(), rows_.begin(), rows_.end(),
                                     [](const KeyframeEntry& k, const Row& r) { return k.id == r.entry.id; });
    if (!sameRows) {
        // Later: the click that deleted a keyframe may still be on the way
        // out of one of these rows.
        for (Row& row : rows_) {
            row.shell->hide();
            rowsLayout_->removeWidget(row.shell);
            row.shell->deleteLater();
        }
        rows_.clear();
        for (const KeyframeEntry& entry : keyframes) {
            rows_.push_back(makeRow(entry));
            rowsLayout_->addWidget(rows_.back().shell);
        }
    }
    // Whether the rows were rebuilt or reused, rows_ now has one row per entry in the same order,
    // so indexing by i stays in range.
    for (size_t i = 0; i < keyframes.size(); ++i) showRow(rows_[i], keyframes[i]);
    setVisible(!keyframes.empty());
}

KeyframeList::Row KeyframeList::makeRow(const KeyframeEntry& entry) {
    Row row;
    row.entry = entry;
    row.shell = new RowShell;
    row.time = new QToolButton;
    row.time->setAutoRaise(true);
    row.time->setFont(platform::textStyleFont(platform::TextStyle::caption));
    row.time->setCursor(Qt::PointingHandCursor);
    QPalette link = row.time->palette();
    link.setColor(QPalette::ButtonText, platform::SystemColors(link).accent());
    row.time->setPalette(link);
    row.easing = new MenuPicker(QStringLiteral("Easing"));
    row.easing->setTitleHidden(true);
    for (const KeyframeEasing easing : enumCases<KeyframeEasing>()) row.easing->addOption(enumText(easing));
    row.remove = new QToolButton;
    row.remove->setAutoRaise(true);
    row.remove->setIcon(platform::SymbolIcons::icon(QStringLiteral("trash"), platform::SystemColors(palette()).red()));
    row.remove->setToolTip(QStringLiteral("Delete keyframe"));
    row.remove->setAccessibleName(QStringLiteral("Delete keyframe"));

    auto* layout = new QHBoxLayout(row.shell);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    layout->addWidget(row.time);
    layout->addStretch(1);
    layout->addWidget(row.easing);
    layout->addWidget(row.remove);

    const QUuid id = entry.id;
    // Looks the row up by id at click time, so the seek uses the time showRow stored last rather
    // than the time the row was built with.
    connect(row.time, &QToolButton::clicked, this, [this, id] {
        const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.entry.id == id; });
        if (found != rows_.end()) model_.seek(found->entry.time);
    });
    connect(row.easing, &MenuPicker::optionChosen, this, [this, id](int index) {
        // An index outside the enumeration's cases is ignored.
        if (index >= 0 && index < int(enumCases<KeyframeEasing>().size())) {
            operations_.setEasing(id, enumCases<KeyframeEasing>()[size_t(index)]);
        }
    });
    connect(row.remove, &QToolButton::clicked, this, [this, id] { operations_.remove(id); });
    return row;
}

void KeyframeList::showRow(Row& row, const KeyframeEntry& entry) {
    row.entry = entry;
    row.time->setText(formatTime(entry.time));
    // setCurrentIndex blocks the menu's signals, so showing the easing never calls setEasing back.
    row.easing->setCurrentIndex(int(entry.easing));
}

}  // namespace kestrova
