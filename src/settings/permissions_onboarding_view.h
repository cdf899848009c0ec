#pragma once

#include "settings/permission_setup_step.h"
#include "settings/permission_step_actions.h"

#include <QString>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace kestrova {

namespace platform {
class Motion;
}

class BusySpinner;
class PermissionSectionHeader;
class PermissionStepCard;
class PermissionsCompletionCard;
class PermissionsHeroCard;
class PermissionsOnboardingManager;
class SetupProgressCard;
class SymbolView;

// The content of the "Set Up Kestrova" window: how far the user has got
// through the permission steps, one card per step with its buttons, and the
// "Enter Kestrova" button that ends onboarding once everything is granted.
// It reads the permission states again every second while shown and on every
// activation of Kestrova, and keeps the step to do next centred in its list.
// Main thread.
class PermissionsOnboardingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int refreshIntervalMs = 1000;
    static constexpr int activationIndicatorMs = 750;

    // `actions` is what the step buttons call; empty: the real requests on
    // `manager` and the permission objects.
    explicit PermissionsOnboardingView(PermissionsOnboardingManager& manager, PermissionStepActions actions = {},
                                       QWidget* parent = nullptr);

    // The step model, built afresh from the manager's states on every call.
    std::vector<PermissionSetupStep> setupSteps() const;
    std::optional<PermissionStepKind> currentStepKind() const;
    PermissionStepCardState cardState(const PermissionSetupStep& step, int position) const;

    // Reads the states again; with `showIndicator` says "Checking
    // permissions..." until 0.75 s after the first of such calls in a row.
    void refreshPermissions(bool showIndicator);
    // Reads the states again and, only when everything is granted, posts the
    // onboarding's completed notification.
    void enterApp();

    bool isRefreshing() const { return isRefreshing_; }

    // What the window shows, for tests and screenshots.
    PermissionsHeroCard* heroCard() const { return hero_; }
    SetupProgressCard* progressCard() const { return progress_; }
    PermissionsCompletionCard* completionCard() const { return completion_; }
    PermissionSectionHeader* requiredHeader() const { return requiredHeader_; }
    PermissionSectionHeader* optionalHeader() const { return optionalHeader_; }
    // The cards in list order, or the card of one step.
    std::vector<PermissionStepCard*> stepCards() const;
    PermissionStepCard* stepCard(PermissionStepKind kind) const;
    QScrollArea* stepList() const { return stepList_; }
    // True while the list glides to a card.
    bool isScrolling() const;
    QLabel* statusText() const { return statusText_; }
    QLabel* footerMessage() const { return footerMessage_; }
    QPushButton* enterButton() const { return enterButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Shows the manager's states; nothing happens when they did not change.
    void showStates();
    void showCards(const std::vector<PermissionSetupStep>& steps, QVBoxLayout* section);
    void showRefreshing();
    // Centres the current step's card in the list once the layout has settled.
    void scrollToCurrentStep(bool animated);

    PermissionsOnboardingManager& manager_;
    PermissionStepActions actions_;
    QTimer* refreshTimer_ = nullptr;
    bool isRefreshing_ = false;
    // What was last shown: the six states and the projects path.
    QString shownStates_;
    std::optional<PermissionStepKind> shownCurrentStep_;

    PermissionsHeroCard* hero_ = nullptr;
    SetupProgressCard* progress_ = nullptr;
    QScrollArea* stepList_ = nullptr;
    platform::Motion* scroll_ = nullptr;
    PermissionsCompletionCard* completion_ = nullptr;
    PermissionSectionHeader* requiredHeader_ = nullptr;
    PermissionSectionHeader* optionalHeader_ = nullptr;
    QVBoxLayout* requiredCards_ = nullptr;
    QVBoxLayout* optionalCards_ = nullptr;
    std::map<PermissionStepKind, PermissionStepCard*> cards_;
    BusySpinner* spinner_ = nullptr;
    SymbolView* statusSymbol_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* footerMessage_ = nullptr;
    QPushButton* enterButton_ = nullptr;
};

}  // namespace kestrova
