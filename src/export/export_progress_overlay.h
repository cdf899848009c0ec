#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace kestrova {

// The card shown over the editor while an export runs: the window dimmed by
// black at half opacity and, in its middle, a card with a spinner,
// "Exporting...", a bar of the progress and its percentage. It covers its
// parent and follows its size; it takes the mouse, so the editor beneath
// cannot be edited meanwhile.
//
// It shows the widgets beneath it as a still, taken (already dimmed, with the
// card's shadow) when it comes up, changes size or something beneath asks to
// be repainted: the spinner turning and the progress moving then repaint
// their own few pixels over that picture, and never the preview or the
// timeline beneath.
class ExportProgressOverlay : public QWidget {
    Q_OBJECT
public:
    explicit ExportProgressOverlay(QWidget* parent);

    // 0 ... 1.
    void setProgress(double progress);
    double progress() const { return progress_; }

    // The whole percent of `progress`, rounded down, and "%": "99%" for 0.999.
    static QString percentText(double progress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The parent's background and the siblings beneath, as they look now,
    // dimmed, with the card's shadow.
    QPixmap composeStill() const;

    double progress_ = 0;
    QPixmap still_;
    QWidget* card_;
    QProgressBar* bar_;
    QLabel* percent_;
};

}  // namespace kestrova
