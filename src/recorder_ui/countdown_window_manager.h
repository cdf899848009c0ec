#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrova {

class CountdownOverlayView;

// The card that counts down the seconds before a recording starts: a small
// transparent panel in the middle of a screen that clicks pass through. The
// manager shows, centres and hides the panel and holds the number; the
// caller sets the number on each tick (or lets `runCountdown` do it).
class CountdownWindowManager : public QObject {
    Q_OBJECT
public:
    static CountdownWindowManager& shared();
    CountdownWindowManager();
    ~CountdownWindowManager() override;

    int remainingSeconds() const { return remainingSeconds_; }
    void setRemainingSeconds(int seconds);

    // Sets the number, builds the panel when there is none, centres it on the
    // screen of `anchor` (else the primary screen) and shows it without
    // activating Kestrova.
    void showCountdown(int seconds, QWidget* anchor = nullptr);
    void centerCountdownWindow(QWidget* anchor = nullptr);
    // Hides the panel and drops it; the next show builds a new one.
    void hideCountdown();

    // Counts down before a recording: shows `seconds`, then each second one
    // less down to 1, hides the panel and calls `finished` 150 ms later. With
    // no seconds (0 or fewer) nothing is shown and `finished` is called at
    // once. A countdown started while another runs replaces it; the replaced
    // one never calls back.
    void runCountdown(int seconds, QWidget* anchor, std::function<void()> finished);

    // The panel while it exists.
    QWidget* window() const { return window_; }

signals:
    void remainingSecondsChanged(int seconds);

private:
    void tick(int seconds, unsigned run, std::function<void()> finished);

    int remainingSeconds_ = 3;
    QPointer<QWidget> window_;
    QPointer<CountdownOverlayView> hostingView_;
    unsigned run_ = 0;
};

}  // namespace kestrova
