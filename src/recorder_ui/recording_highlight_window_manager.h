#pragma once

#include "recording/recording_highlight.h"

#include <QWidget>

#include <memory>

namespace kestrova {

// Draws the red frame with corner brackets inside the highlight window.
class HighlightBorderView : public QWidget {
    Q_OBJECT
public:
    explicit HighlightBorderView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The one borderless, click-through window that frames the recorded area
// while a recording runs. It stays above other windows and never takes
// focus. X11 cannot keep a window out of a display capture, so the window is
// shown only when the preference asks for it. Main thread only.
class RecordingHighlightWindowManager : public RecordingHighlight {
public:
    static RecordingHighlightWindowManager& shared();

    // Does nothing while the "highlight recorded area" preference is off.
    void showHighlight(const QRectF& frame) override;
    // Makes the window fully transparent; it is kept for the next show.
    void hideHighlight() override;

    QWidget* highlightWindow() const { return highlightWindow_.get(); }
    HighlightBorderView* borderView() const { return borderView_; }

private:
    std::unique_ptr<QWidget> highlightWindow_;
    HighlightBorderView* borderView_ = nullptr;
};

}  // namespace kestrova
