#pragma once

#include <QPixmap>
#include <QWidget>

class QTimer;

namespace kestrova {

// A small spinning progress indicator: an arc turning once a second while
// the widget is visible, in the text colour of its palette. It turns in 30
// steps, each repainting the spinner alone, so that it costs little beside
// the work it waits for.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double penWidth() const;
    QRectF ring() const;
    // The faint full circle the arc turns on, drawn once for the colour.
    const QPixmap& track(const QColor& text);

    QTimer* turn_;
    int step_ = 0;
    QPixmap track_;
    QColor trackText_;
};

}  // namespace kestrova
