#pragma once

#include "settings/permission_setup_step.h"
#include "settings/surface_shadow.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kestrova {

class SymbolLabel;

// The card of one onboarding step: a numbered badge, the title with the
// step's summary and two chips, then, until the step is granted, where the
// setting lives, the numbered instructions, the footnote and the step's
// buttons; once granted, a one-line note instead. It shows what it is given
// and does nothing but call the step's two actions. Its colours follow the
// palette it inherits.
class PermissionStepCard : public QWidget, public ShadowCaster {
    Q_OBJECT
public:
    PermissionStepCard(PermissionSetupStep step, PermissionStepCardState state, QWidget* parent = nullptr);

    // Shows another step or state in place (the buttons stay the same widgets).
    void setStep(PermissionSetupStep step, PermissionStepCardState state);

    const PermissionSetupStep& step() const { return step_; }
    const PermissionStepCardState& state() const { return state_; }

    // What the card shows, for tests and screenshots.
    QString badgeText() const;
    QString badgeSymbol() const;
    QString requirementChipText() const;
    QString stateChipText() const;
    QStringList instructionNumbers() const;
    QStringList instructionTexts() const;
    QLabel* footnoteLabel() const { return footnote_; }
    QLabel* grantedNote() const { return grantedNote_; }
    QWidget* details() const { return details_; }
    QPushButton* primaryButton() const { return primary_; }
    QPushButton* tertiaryButton() const { return tertiary_; }

    // Stronger under the active card.
    SurfaceShadow surfaceShadow() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Badge;
    class Chip;

    void showStep();
    void rebuildInstructions();
    void applyColors();

    PermissionSetupStep step_;
    PermissionStepCardState state_;
    Badge* badge_ = nullptr;
    SymbolLabel* title_ = nullptr;
    QLabel* summary_ = nullptr;
    Chip* requirementChip_ = nullptr;
    Chip* stateChip_ = nullptr;
    QWidget* details_ = nullptr;
    SymbolLabel* location_ = nullptr;
    QWidget* instructions_ = nullptr;
    QVBoxLayout* instructionRows_ = nullptr;
    std::vector<std::pair<QLabel*, QLabel*>> instructionLabels_;
    QLabel* footnote_ = nullptr;
    QPushButton* primary_ = nullptr;
    QPushButton* tertiary_ = nullptr;
    QLabel* grantedNote_ = nullptr;
};

}  // namespace kestrova
