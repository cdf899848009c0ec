#pragma once

#include <QWidget>

namespace kestrova {

// The bottom layer of the onboarding window: the palette's diagonal gradient
// from the top-left to the bottom-right corner over the whole widget, and the
// shadows of the cards laid on it.
class PermissionsOnboardingBackground : public QWidget {
    Q_OBJECT
public:
    explicit PermissionsOnboardingBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kestrova
