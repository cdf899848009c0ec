#pragma once

#include <QPushButton>

namespace kestrova {

// A rounded push button drawn from the current palette: `prominent` filled
// with the accent colour for a view's main action, `bordered` with a border
// of its own for a secondary one. Disabled, it greys out.
class OnboardingButton : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { prominent, bordered };

    OnboardingButton(Kind kind, const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
};

}  // namespace kestrova
