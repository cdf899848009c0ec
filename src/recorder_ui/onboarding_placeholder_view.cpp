/*
 * Shows the onboarding's checklist of missing permissions, with Quit and Continue buttons. A
 * one-second timer asks the manager to re-read the permission states, and the manager's changed
 * signal redraws the list. showStatus also runs once at construction, so the first state appears
 * without waiting. Continue is enabled only while nothing is missing, and it posts the completion
 * notification. Quit only emits quitRequested, for the owner to act on.
 */
#include "recorder_ui/onboarding_placeholder_view.h"

#include "capture/permissions_onboarding_manager.h"
#include "capture/screen_recording_permission.h"
#include "platform/core/notification_center.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrova {

namespace {
constexpr int refreshIntervalMs = 1000;
}

OnboardingPlaceholderView::OnboardingPlaceholderView(PermissionsOnboardingManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager) {
    setObjectName(QStringLiteral("onboardingView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Set Up Kestrova"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    list_ = new QLabel;
    // Plain text, so permission names are never read as rich-text markup.
    list_->setTextFormat(Qt::PlainText);
    list_->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(list_);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    quitButton_ = new QPushButton(QStringLiteral("Quit Kestrova"));
    continueButton_ = new QPushButton(QStringLiteral("Continue"));
    continueButton_->setDefault(true);
    buttons->addWidget(quitButton_);
    buttons->addStretch();
    buttons->addWidget(continueButton_);
    layout->addLayout(buttons);

    connect(quitButton_, &QPushButton::clicked, this, &OnboardingPlaceholderView::quitRequested);
    connect(continueButton_, &QPushButton::clicked, this, [] {
        platform::NotificationCenter::shared().post(commands::permissionsOnboardingCompleted);
    });
    connect(&manager_, &PermissionsOnboardingManager::changed, this, &OnboardingPlaceholderView::showStatus);
    auto* timer = new QTimer(this);
    timer->setInterval(refreshIntervalMs);
    // The timer only asks the manager to refresh; the list is redrawn when the manager emits
    // changed.
    connect(timer, &QTimer::timeout, &manager_, &PermissionsOnboardingManager::refreshStatus);
    timer->start();
    showStatus();
}

// Checks six permissions in a fixed order. For example, with only the camera and microphone denied
// it returns ["Camera", "Microphone"].
QStringList OnboardingPlaceholderView::missingPermissions(const PermissionsOnboardingManager& manager) {
    QStringList missing;
    if (!manager.screenRecordingGranted()) missing << QStringLiteral("Screen Recording");
    if (!manager.projectsFolderGranted()) missing << QStringLiteral("Projects Folder");
    if (!manager.cameraGranted()) missing << QStringLiteral("Camera");
    if (!manager.microphoneGranted()) missing << QStringLiteral("Microphone");
    if (!manager.accessibilityGranted()) missing << QStringLiteral("Accessibility");
    if (!manager.inputMonitoringGranted()) missing << QStringLiteral("Input Monitoring");
    return missing;
}

void OnboardingPlaceholderView::showStatus() {
    // Kept so that listedPermissions returns exactly what the label shows.
    listed_ = missingPermissions(manager_);
    if (listed_.isEmpty()) {
        list_->setText(QStringLiteral("Everything Kestrova needs is granted."));
    } else {
        // For example, with Camera and Microphone missing, the label reads "Kestrova still needs:"
        // followed by "• Camera" and "• Microphone", each on its own line.
        list_->setText(QStringLiteral("Kestrova still needs:\n") + QStringLiteral("• ") +
                       listed_.join(QStringLiteral("\n• ")));
    }
    continueButton_->setEnabled(listed_.isEmpty());
}

}  // namespace kestrova
