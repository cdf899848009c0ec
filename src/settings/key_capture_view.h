#pragma once

#include "platform/input/key_translation.h"

#include <QWidget>

#include <functional>

namespace kestrova {

// An invisible 1 × 1 widget that takes the keyboard while a shortcut row
// captures: while active it hands every key press, translated, to its handler
// and lets nothing else (focus changes with Tab, window shortcuts) see it;
// while inactive it passes keys on as any widget does.
class KeyCaptureView : public QWidget {
    Q_OBJECT
public:
    using KeyHandler = std::function<void(const platform::TranslatedKey&)>;

    explicit KeyCaptureView(QWidget* parent = nullptr);

    bool isActive() const { return isActive_; }
    // Takes the row's state; when active, asks for the keyboard focus on a
    // later turn of the event loop (nothing happens outside a window).
    void setState(bool isActive, KeyHandler onKeyDown);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool isActive_ = false;
    KeyHandler onKeyDown_;
};

}  // namespace kestrova
