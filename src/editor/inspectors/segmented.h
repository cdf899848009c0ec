#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace kestrova {

// A row of segments of equal width, one of them current: the current one on
// a grey fill in the primary text colour, the others clear in the secondary
// colour, all inside a lightly tinted track. Every click on a segment is
// reported, a click on the current one too: a choice is an edit even when it
// repeats the value. Setting the current segment reports nothing.
class Segmented : public QWidget {
    Q_OBJECT
public:
    explicit Segmented(const QStringList& titles, QWidget* parent = nullptr);

    // Puts a symbol of the style library before each title, in order; the
    // segment's icon names it.
    void setSymbols(const QStringList& symbols);

    int count() const { return int(segments_.size()); }
    int currentIndex() const { return current_; }
    // -1 makes no segment current.
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const { return segments_.at(size_t(index)); }

signals:
    void segmentClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> segments_;
    int current_ = -1;
};

}  // namespace kestrova
