/*
 * Runs the on-screen countdown through one shared instance that owns a single frameless,
 * always-on-top, click-through window hosting the overlay view, centred on the anchor's screen.
 * runCountdown bumps a run counter, shows the window and starts a chain of one-second ticks. Each
 * tick sets the remaining seconds, which repaints the view through the signal. At zero the chain
 * hides the window and calls finished after a short pause. A newer runCountdown stops an older
 * chain and drops its finished, since each step compares its own run number with the current one.
 */
#include "recorder_ui/countdown_window_manager.h"

#include "platform/shell/window_shape.h"

#include "recorder_ui/countdown_overlay_view.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrova {

namespace {
constexpr int tickMs = 1000;
constexpr int pauseAfterCountdownMs = 150;
}  // namespace

CountdownWindowManager& CountdownWindowManager::shared() {
    // Built on first call; every later call returns the same instance.
    static CountdownWindowManager* manager = new CountdownWindowManager;
    return *manager;
}

CountdownWindowManager::CountdownWindowManager() = default;

CountdownWindowManager::~CountdownWindowManager() { delete window_.data(); }

void CountdownWindowManager::setRemainingSeconds(int seconds) {
    // Equal values emit nothing, so the view repaints only on a real change.
    if (seconds == remainingSeconds_) return;
    remainingSeconds_ = seconds;
    emit remainingSecondsChanged(seconds);
}

void CountdownWindowManager::showCountdown(int seconds, QWidget* anchor) {
    setRemainingSeconds(seconds);
    // The window is built only when none exists, so repeated calls reuse it and just recentre and
    // raise it.
    if (!window_) {
        auto* panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                                               Qt::NoDropShadowWindowHint);
        panel->setObjectName(QStringLiteral("countdownWindow"));
        panel->setAttribute(Qt::WA_TranslucentBackground);
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->setFixedSize(CountdownOverlayView::panelSize);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new CountdownOverlayView(*this, panel);
        layout->addWidget(view);
        window_ = panel;
        hostingView_ = view;
    }
    centerCountdownWindow(anchor);
    window_->show();
    // The card outline is handed to the platform shaping after the window is shown.
    platform::shapeTranslucentWindow(*window_, hostingView_->cardShape());
    window_->raise();
}

void CountdownWindowManager::centerCountdownWindow(QWidget* anchor) {
    if (!window_) return;
    // A missing or hidden anchor falls back to the primary screen; with no screen at all the
    // window is left where it is.
    QScreen* screen = anchor != nullptr && anchor->isVisible() ? anchor->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect visible = screen->availableGeometry();
    const QSize size = window_->frameGeometry().size();
    window_->move(visible.x() + (visible.width() - size.width()) / 2,
                  visible.y() + (visible.height() - size.height()) / 2);
}

void CountdownWindowManager::hideCountdown() {
    if (window_) {
        window_->hide();
        window_->deleteLater();
    }
    // Clearing both pointers makes the next showCountdown build a fresh window.
    window_ = nullptr;
    hostingView_ = nullptr;
}

void CountdownWindowManager::runCountdown(int seconds, QWidget* anchor, std::function<void()> finished) {
    // For runCountdown(3) the card shows 3, then 2 and 1 one second apart, tick(0) hides it, and
    // finished runs 150 ms later. With 0 or less, finished runs at once and no window is shown,
    // yet the counter still moves, which ends any running chain.
    const unsigned run = ++run_;
    if (seconds <= 0) {
        if (finished) finished();
        return;
    }
    showCountdown(seconds, anchor);
    QTimer::singleShot(tickMs, this, [this, seconds, run, finished = std::move(finished)] {
        tick(seconds - 1, run, finished);
    });
}

void CountdownWindowManager::tick(int seconds, unsigned run, std::function<void()> finished) {
    // A chain from an earlier run stops here without touching the window or calling its finished.
    if (run != run_) return;
    if (seconds >= 1) {
        setRemainingSeconds(seconds);
        QTimer::singleShot(tickMs, this, [this, seconds, run, finished = std::move(finished)] {
            tick(seconds - 1, run, finished);
        });
        return;
    }
    hideCountdown();
    QTimer::singleShot(pauseAfterCountdownMs, this, [this, run, finished = std::move(finished)] {
        // Checked again, so a countdown started during the pause drops this finished.
        if (run == run_ && finished) finished();
    });
}

}  // namespace kestrova
