/*
 * Wraps the given content in a top-level window whose hints omit a close button, and runs the
 * close callback only for a close that was accepted.
 */
#include "app_shell/onboarding_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace kestrova {

OnboardingWindow::OnboardingWindow(QWidget* content, std::function<void()> onClose)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("onboardingWindow"));
    setWindowTitle(QStringLiteral("Set Up Kestrova"));
    resize(860, 700);
    auto* layout = new QVBoxLayout(this);
    // Zero margins let the content fill the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void OnboardingWindow::closeEvent(QCloseEvent* event) {
    // The base handler runs first, so a close it leaves rejected never reaches the callback.
    QWidget::closeEvent(event);
    if (event->isAccepted() && onClose_) onClose_();
}

}  // namespace kestrova
