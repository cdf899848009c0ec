#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kestrova {

class PermissionsOnboardingManager;

// Stands in for the onboarding walk-through: lists what Kestrova still lacks,
// re-reads the permission states every second, and once everything is
// granted lets the user continue, which posts the onboarding's completed
// notification. "Quit Kestrova" asks its owner to end the application.
class OnboardingPlaceholderView : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPlaceholderView(PermissionsOnboardingManager& manager, QWidget* parent = nullptr);

    // The names of the permissions not granted, in the manager's order.
    static QStringList missingPermissions(const PermissionsOnboardingManager& manager);

    QStringList listedPermissions() const { return listed_; }
    QPushButton* continueButton() const { return continueButton_; }
    QPushButton* quitButton() const { return quitButton_; }

signals:
    void quitRequested();

private:
    void showStatus();

    PermissionsOnboardingManager& manager_;
    QLabel* list_ = nullptr;
    QPushButton* continueButton_ = nullptr;
    QPushButton* quitButton_ = nullptr;
    QStringList listed_;
};

}  // namespace kestrova
