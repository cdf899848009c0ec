/*
 * Builds a row of checkable tool buttons, one per label, all held in one exclusive QButtonGroup
 * whose button ids are the label indexes. The group keeps the single choice and reports clicks,
 * which are passed on as `chosen`. currentIndex, setCurrentIndex and segment all look buttons up
 * through those same ids, so index i always means the i-th label.
 */
#include "export/segmented_picker.h"

#include "platform/style/system_colors.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace kestrova {

SegmentedPicker::SegmentedPicker(const QStringList& labels, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    // No margins and no spacing, so the buttons touch and read as one control.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(labels[i]);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The id is the label's index, which is what checkedId, button() and idClicked report
        // back.
        group_->addButton(button, i);
        row->addWidget(button);
    }
    group_->setExclusive(true);
    // The chosen segment filled with the accent colour, the others plain.
    const platform::SystemColors colors = platform::SystemColors::application();
    setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; background-color: %2; color: %3;"
                                 " padding: 3px 10px; }"
                                 "QToolButton:checked { background-color: %4; border-color: %4; color: white; }")
                      .arg(colors.separator().name(), colors.controlBackground().name(), colors.label().name(),
                           colors.accent().name()));
    // idClicked is emitted for clicks only, not for setChecked, which is why setCurrentIndex does
    // not emit `chosen`.
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedPicker::chosen);
}

// -1 until a segment has been chosen, as QButtonGroup::checkedId reports.
int SegmentedPicker::currentIndex() const { return group_->checkedId(); }

void SegmentedPicker::setCurrentIndex(int index) {
    // An index with no button is ignored.
    if (QAbstractButton* button = group_->button(index)) button->setChecked(true);
}

QAbstractButton* SegmentedPicker::segment(int index) const { return group_->button(index); }

}  // namespace kestrova
