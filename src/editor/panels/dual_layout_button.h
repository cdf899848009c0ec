#pragma once

#include "project/dual_video_settings.h"

#include <QAbstractButton>

namespace kestrova {

// A layout choice of the dual recording panel: the layout's symbol over its
// name, on a rounded rectangle (corner radius 8), solid blue with white
// symbol and name while it is the chosen layout, else faint gray. Every
// click is reported, also on the chosen button.
class DualLayoutButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DualLayoutButton(DualVideoLayout layout, QWidget* parent = nullptr);

    DualVideoLayout layout() const { return layout_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The layout's name as the button shows it: the stored name, with "Mac"
    // (this computer's screen) read as "Computer".
    static QString title(DualVideoLayout layout);
    static QString symbolName(DualVideoLayout layout);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DualVideoLayout layout_;
    bool selected_ = false;
};

}  // namespace kestrova
