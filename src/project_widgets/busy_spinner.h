#pragma once

#include <QWidget>

class QVariantAnimation;

namespace kestrova {

// A small spinning progress indicator: an arc turning once a second while
// the widget is visible, in the text colour of its palette.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* turn_;
};

}  // namespace kestrova
