#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace kestrova {

// The card shown over a window's content while long work runs: the content
// dimmed by black at half opacity and, in its middle, a card with a spinner
// and a title, followed by what a kind of work adds (addToCard). It covers
// its parent and follows its size; it takes the mouse, so the content beneath
// cannot be edited meanwhile.
//
// It shows the widgets beneath it as a still, taken (already dimmed, with the
// card's shadow) when it comes up, changes size or something beneath asks to
// be repainted: the spinner turning and what the card shows changing repaint
// their own few pixels over that picture, and never the content beneath.
class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    BusyOverlay(const QString& title, QWidget* parent);

protected:
    // Adds `item` to the card, centred below what it holds.
    void addToCard(QWidget* item);
    QWidget* card() const { return card_; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The parent's background and the siblings beneath, as they look now,
    // dimmed, with the card's shadow.
    QPixmap composeStill() const;

    QPixmap still_;
    QWidget* card_;
};

}  // namespace kestrova
