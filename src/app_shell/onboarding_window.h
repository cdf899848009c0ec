#pragma once

#include <QWidget>

#include <functional>

namespace kestrova {

// The "Set Up Kestrova" window. It offers no close button, but a window
// manager may close it anyway: since nothing else can quit Kestrova before
// start-up has completed, closing it quits. The delegate drops it on
// completion without closing it.
class OnboardingWindow : public QWidget {
    Q_OBJECT
public:
    OnboardingWindow(QWidget* content, std::function<void()> onClose);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onClose_;
};

}  // namespace kestrova
