#pragma once

#include <QAbstractButton>

namespace kestrova {

// The round button that leaves the fullscreen preview: a white cross on a
// translucent black disc with a faint white ring, 30 across.
class FullscreenExitButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int diameter = 30;

    explicit FullscreenExitButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {diameter, diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kestrova
