#pragma once

#include "project/canvas_enums.h"

#include <QAbstractButton>

namespace kestrova {

// The row of one content mode in the aspect-ratio panel: the mode's
// pictogram, its title over a one-line caption, and a check circle that is
// filled while the mode is the chosen one. Every click is reported.
class ContentModeOptionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ContentModeOptionButton(CanvasContentModeSetting mode, QWidget* parent = nullptr);

    CanvasContentModeSetting mode() const { return mode_; }
    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen);

    // "Fit", "Fill", "Manual Crop" and their captions.
    static QString title(CanvasContentModeSetting mode);
    static QString caption(CanvasContentModeSetting mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasContentModeSetting mode_;
    bool chosen_ = false;
};

}  // namespace kestrova
