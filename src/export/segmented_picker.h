#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace kestrova {

// A row of joined buttons of which exactly one is chosen (a segmented
// control). Choosing by click or key emits `chosen` with its index.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(const QStringList& labels, QWidget* parent = nullptr);

    int currentIndex() const;
    // Marks a segment without emitting `chosen`.
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const;

signals:
    void chosen(int index);

private:
    QButtonGroup* group_;
};

}  // namespace kestrova
