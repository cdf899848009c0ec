/*
 * Assembles the onboarding window and keeps it in step with the permissions manager. The window
 * holds a hero card, a progress card, a scrolling panel of completion, required and optional step
 * cards, and a footer with the refresh status and the enter button. Every manager change runs
 * showStates, which does nothing when the six grant flags and the projects path are unchanged;
 * otherwise it rebuilds the steps, updates each card in place and glides the list to the current
 * step. While the view is shown, a timer asks the manager to refresh, and becoming the active
 * application forces a refresh with a brief indicator.
 */
#include "settings/permissions_onboarding_view.h"

#include "capture/permissions_onboarding_manager.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/notification_center.h"
#include "platform/motion/motion.h"
#include "platform/style/text_styles.h"
#include "records/app_preferences.h"
#include "project_widgets/busy_spinner.h"
#include "settings/onboarding_button.h"
#include "settings/onboarding_palette.h"
#include "settings/onboarding_style.h"
#include "settings/permission_section_header.h"
#include "settings/permission_setup_steps.h"
#include "settings/permission_step_card.h"
#include "settings/permissions_completion_card.h"
#include "settings/permissions_hero_card.h"
#include "settings/permissions_onboarding_background.h"
#include "settings/setup_progress_card.h"
#include "settings/surface_shadow.h"
#include "settings/symbol_label.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// The glide to the current card: a spring answering in 0.42 s, damped to
// 0.88 of critical.
constexpr double springResponse = 0.42;
constexpr double springDamping = 0.88;

// The rounded panel holding the step list; its parent draws its shadow.
class StepListPanel : public QWidget, public ShadowCaster {
public:
    // Shared by the fill and the shadow, so both have the same outline.
    static constexpr double cornerRadius = 28;

    SurfaceShadow surfaceShadow() const override {
        return {OnboardingPalette(palette()).shadow(), 20, 10, cornerRadius};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const OnboardingPalette palette(this->palette());
        QPainter painter(this);
        paintRoundedSurface(painter, rect(), cornerRadius, palette.panelFill(), palette.hairline());
    }
};

// The scrolling column of cards, drawing their shadows beneath them.
class CardColumn : public QWidget {
protected:
    // Paints nothing but the shadows of the cards it holds; its background stays unfilled, so the
    // panel shows through.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintChildShadows(painter, this);
    }
};

// Checked in order: a missing required grant wins first, then whether optional steps exist. For
// example, allGranted with no optional steps gives the "enter now" text.
QString footerText(bool allGranted, bool hasOptional) {
    if (!allGranted) return QStringLiteral("Complete the required setup, then continue into Kestrova.");
    if (!hasOptional) return QStringLiteral("All required permissions are ready. You can enter Kestrova now.");
    return QStringLiteral("Core setup is ready. Optional permissions can be enabled now or later.");
}

// Each section is its own layout nested in the list, so showCards can insert cards by index within
// one section without shifting the other.
QVBoxLayout* addCardSection(QVBoxLayout* list) {
    auto* column = new QVBoxLayout;
    column->setSpacing(16);
    list->addLayout(column);
    return column;
}

}  // namespace

PermissionsOnboardingView::PermissionsOnboardingView(PermissionsOnboardingManager& manager,
                                                     PermissionStepActions actions, QWidget* parent)
    : QWidget(parent), manager_(manager), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("onboardingView"));
    // With no request action supplied, the view falls back to system actions built from the
    // manager and this view.
    if (!actions_.request) actions_ = PermissionStepActions::system(manager_, this);
    setFixedSize(860, 700);

    auto* background = new PermissionsOnboardingBackground;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(background);
    auto* content = new QVBoxLayout(background);
    content->setContentsMargins(24, 24, 24, 24);
    content->setSpacing(20);

    hero_ = new PermissionsHeroCard;
    progress_ = new SetupProgressCard;
    content->addWidget(hero_);
    content->addWidget(progress_);

    // The step list: a panel with a scrolling column of cards, no scroll bars.
    auto* panel = new StepListPanel;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    stepList_ = new QScrollArea;
    stepList_->setFrameShape(QFrame::NoFrame);
    stepList_->setWidgetResizable(true);
    // The bars are hidden, but the list still scrolls by pointer and by the spring motion setting
    // the bar's value.
    stepList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stepList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stepList_->viewport()->setAutoFillBackground(false);
    auto* cards = new CardColumn;
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(24, 24, 24, 24);
    list->setSpacing(18);
    // Created once with the current default save location; showStates keeps the path current
    // afterwards.
    completion_ = new PermissionsCompletionCard(AppPreferences::shared().defaultProjectSaveLocation());
    list->addWidget(completion_);
    requiredHeader_ = new PermissionSectionHeader(QStringLiteral("Required"),
                                                  QStringLiteral("Needed before Kestrova can enter the recorder."));
    list->addWidget(requiredHeader_);
    requiredCards_ = addCardSection(list);
    optionalHeader_ = new PermissionSectionHeader(
        QStringLiteral("Optional"),
        QStringLiteral("Enable now for additional features, or set them up later when you use those features."));
    optionalHeader_->setContentsMargins(0, 4, 0, 0);
    list->addWidget(optionalHeader_);
    optionalCards_ = addCardSection(list);
    list->addStretch();
    stepList_->setWidget(cards);
    cards->setAutoFillBackground(false);  // the panel shows through
    panelLayout->addWidget(stepList_);
    content->addWidget(panel, 1);
    // The motion starts at 0, and each value it produces is rounded into the vertical bar, so the
    // motion drives the scroll position.
    scroll_ = new platform::Motion(platform::MotionCurve::spring(springResponse, springDamping), 0, this);
    connect(scroll_, &platform::Motion::valueChanged, stepList_->verticalScrollBar(),
            [bar = stepList_->verticalScrollBar()](double value) { bar->setValue(int(std::lround(value))); });

    // Footer: the refresh status, the message and the way in.
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(6, 0, 6, 0);
    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    const QFont footerFont = platform::textStyleFont(platform::TextStyle::subheadline);
    const int iconSize = QFontMetrics(footerFont).height();
    spinner_ = new BusySpinner(iconSize);
    statusSymbol_ = new SymbolView(QStringLiteral("checkmark.circle"), iconSize);
    statusText_ = new QLabel;
    statusText_->setFont(footerFont);
    status->addWidget(spinner_);
    status->addWidget(statusSymbol_);
    status->addWidget(statusText_);
    footer->addLayout(status);
    footer->addStretch();
    footerMessage_ = new QLabel;
    footerMessage_->setFont(footerFont);
    footer->addWidget(footerMessage_);
    footer->addStretch();
    enterButton_ = new OnboardingButton(OnboardingButton::Kind::prominent, QStringLiteral("Enter Kestrova"));
    enterButton_->setMinimumWidth(150);
    footer->addWidget(enterButton_);
    content->addLayout(footer);

    connect(enterButton_, &QPushButton::clicked, this, &PermissionsOnboardingView::enterApp);
    connect(&manager_, &PermissionsOnboardingManager::changed, this, &PermissionsOnboardingView::showStates);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Coming back to the foreground re-checks at once, with the indicator shown.
        if (state == Qt::ApplicationActive) refreshPermissions(true);
    });
    // Created stopped. showEvent starts it and hideEvent stops it, so polling happens only while
    // the view is visible.
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(refreshIntervalMs);
    // Timer ticks refresh without the indicator; the view redraws only through the manager's
    // changed signal connected above.
    connect(refreshTimer_, &QTimer::timeout, &manager_, &PermissionsOnboardingManager::refreshStatus);

    // Both run once, so the footer and the cards show the initial state before any signal arrives.
    showRefreshing();
    showStates();
}

// Steps are rebuilt from the manager on each call, so callers see current grants rather than a
// cached list.
std::vector<PermissionSetupStep> PermissionsOnboardingView::setupSteps() const {
    return buildPermissionSetupSteps(manager_, actions_, AppPreferences::shared().defaultProjectSaveLocation(),
                                     QCoreApplication::applicationFilePath());
}

std::optional<PermissionStepKind> PermissionsOnboardingView::currentStepKind() const {
    return kestrova::currentStepKind(setupSteps());
}

PermissionStepCardState PermissionsOnboardingView::cardState(const PermissionSetupStep& step, int position) const {
    return kestrova::cardState(step, position, currentStepKind());
}

// With showIndicator true, the spinner stays up for activationIndicatorMs after the refresh call,
// even if the check returns sooner. With false, the refresh runs silently.
void PermissionsOnboardingView::refreshPermissions(bool showIndicator) {
    if (showIndicator) {
        isRefreshing_ = true;
        showRefreshing();
    }
    manager_.refreshStatus();
    if (showIndicator) {
        QTimer::singleShot(activationIndicatorMs, this, [this] {
            isRefreshing_ = false;
            showRefreshing();
        });
    }
}

void PermissionsOnboardingView::enterApp() {
    // Refreshes first, so a grant lost since the last update blocks entry. The check here does not
    // rely on the button's enabled state.
    manager_.refreshStatus();
    if (manager_.allPermissionsGranted()) {
        platform::NotificationCenter::shared().post(commands::permissionsOnboardingCompleted);
    }
}

void PermissionsOnboardingView::showRefreshing() {
    setShown(spinner_, isRefreshing_);
    setShown(statusSymbol_, !isRefreshing_);
    statusText_->setText(isRefreshing_ ? QStringLiteral("Checking permissions...")
                                       : QStringLiteral("Permissions update automatically"));
}

void PermissionsOnboardingView::showStates() {
    const QString projectsPath = AppPreferences::shared().defaultProjectSaveLocation();
    // The six grant flags and the path are folded into one string. If it matches the last one
    // shown, nothing is redrawn, so repeated changed signals with no visible difference cost
    // nothing.
    const QString states = QStringLiteral("%1%2%3%4%5%6 %7")
                               .arg(manager_.screenRecordingGranted())
                               .arg(manager_.cameraGranted())
                               .arg(manager_.microphoneGranted())
                               .arg(manager_.accessibilityGranted())
                               .arg(manager_.inputMonitoringGranted())
                               .arg(manager_.projectsFolderGranted())
                               .arg(projectsPath);
    if (states == shownStates_) return;
    shownStates_ = states;

    const std::vector<PermissionSetupStep> steps = setupSteps();
    const std::vector<PermissionSetupStep> required = requiredSteps(steps);
    const std::vector<PermissionSetupStep> optional = optionalSteps(steps);
    // Computed over all steps for the progress card and for scrolling; showCards computes it again
    // within each section for the card states.
    const std::optional<PermissionStepKind> current = kestrova::currentStepKind(steps);
    const bool allGranted = manager_.allPermissionsGranted();

    hero_->setCounts(grantedCount(required), int(required.size()), grantedCount(optional), int(optional.size()),
                     allGranted);
    // The progress and completion cards swap: one is hidden exactly when the other shows.
    setShown(progress_, !allGranted);
    progress_->setProgress(current ? permissionStepTitle(*current) : noCurrentStepTitle, grantedCount(required),
                           int(required.size()));
    setShown(completion_, allGranted);
    completion_->setProjectsPath(projectsPath);
    showCards(required, requiredCards_);
    showCards(optional, optionalCards_);
    setShown(optionalHeader_, !optional.empty());
    footerMessage_->setText(footerText(allGranted, !optional.empty()));
    enterButton_->setEnabled(allGranted);

    // Scrolls only when the current step changes, and only while visible; showEvent handles the
    // first scroll without animation.
    if (current != shownCurrentStep_) {
        shownCurrentStep_ = current;
        if (isVisible()) scrollToCurrentStep(true);
    }
}

void PermissionsOnboardingView::showCards(const std::vector<PermissionSetupStep>& steps, QVBoxLayout* section) {
    // The current kind and each card state here are judged within this section alone, using each
    // step's index in it.
    const std::optional<PermissionStepKind> current = kestrova::currentStepKind(steps);
    for (size_t i = 0; i < steps.size(); ++i) {
        const PermissionSetupStep& step = steps[i];
        const PermissionStepCardState state = kestrova::cardState(step, int(i), current);
        // Cards are kept per kind in cards_. Each is created the first time its kind appears and
        // updated in place afterwards, so the widgets persist across redraws.
        PermissionStepCard*& card = cards_[step.kind];
        if (card == nullptr) {
            card = new PermissionStepCard(step, state);
        } else {
            card->setStep(step, state);
        }
        // Moves a card only when it is not already at index i. Removing it from both sections
        // first lets a step move between required and optional.
        if (section->indexOf(card) != int(i)) {
            for (QVBoxLayout* other : {requiredCards_, optionalCards_}) other->removeWidget(card);
            section->insertWidget(int(i), card);
        }
    }
}

std::vector<PermissionStepCard*> PermissionsOnboardingView::stepCards() const {
    std::vector<PermissionStepCard*> cards;
    for (QVBoxLayout* section : {requiredCards_, optionalCards_}) {
        for (int i = 0; i < section->count(); ++i) {
            // Collects cards in layout order, required first, then optional; qobject_cast drops
            // any item that is not a card.
            if (auto* card = qobject_cast<PermissionStepCard*>(section->itemAt(i)->widget())) cards.push_back(card);
        }
    }
    return cards;
}

PermissionStepCard* PermissionsOnboardingView::stepCard(PermissionStepKind kind) const {
    const auto found = cards_.find(kind);
    return found == cards_.end() ? nullptr : found->second;
}

bool PermissionsOnboardingView::isScrolling() const { return scroll_->isRunning(); }

void PermissionsOnboardingView::scrollToCurrentStep(bool animated) {
    // Queued, so that cards shown or hidden a moment ago have their places.
    QTimer::singleShot(0, this, [this, animated] {
        // The current step is read when the timer fires, not when it was scheduled, so the latest
        // state wins.
        const std::optional<PermissionStepKind> current = currentStepKind();
        PermissionStepCard* card = current ? stepCard(*current) : nullptr;
        if (card == nullptr) return;
        QScrollBar* bar = stepList_->verticalScrollBar();
        // The card's centre in list coordinates; subtracting half the viewport height puts it
        // mid-view. For example, a centre of 900 with a 400-px viewport targets 700, clamped to
        // the bar's range.
        const int centre = card->mapTo(stepList_->widget(), card->rect().center()).y();
        const int target = std::clamp(centre - stepList_->viewport()->height() / 2, bar->minimum(), bar->maximum());
        // From where the list stands now, which the pointer may have scrolled.
        scroll_->jumpTo(bar->value());
        if (animated) {
            scroll_->animateTo(target);
        } else {
            scroll_->jumpTo(target);
        }
    });
}

void PermissionsOnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    manager_.refreshStatus();
    // Each show refreshes, queues an instant scroll to the current card and starts polling.
    scrollToCurrentStep(false);
    refreshTimer_->start();
}

void PermissionsOnboardingView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Polling stops with the view; the next show restarts it and refreshes at once.
    refreshTimer_->stop();
    scroll_->jumpTo(scroll_->value());
}

}  // namespace kestrova
