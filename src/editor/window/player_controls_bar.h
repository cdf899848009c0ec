#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace kestrova {

class CoalescedCall;
class EditorView;
class EditorViewModel;
class PlaybackScrubber;

// The row of playback controls under the preview canvas, eleven children
// left to right, 10 apart: "Go to Start", "Rewind 15s", "Play/Pause", "Fast
// Forward 15s" and "Go to End"; a divider; the time read-out (elapsed in the
// kept range / its length, yellow when the recording is trimmed); the
// "Preview" badge while a trim segment is previewed; the scrubber over the
// rest of the width; a divider; and the fullscreen preview toggle.
//
// Space plays and pauses and Ctrl+Shift+F (or F11) toggles the fullscreen preview
// anywhere in the window, unless a text field has the keys. The bar only
// moves the playhead, plays, pauses and switches the fullscreen preview; it
// registers no undo step.
class PlayerControlsBar : public QWidget {
    Q_OBJECT
public:
    explicit PlayerControlsBar(EditorView& view, QWidget* parent = nullptr);

private:
    void refresh();
    void togglePlayback();
    void seekToFraction(double fraction);

    EditorView& view_;
    EditorViewModel& model_;
    CoalescedCall* refresh_;
    QToolButton* playPause_;
    QLabel* elapsed_;
    QLabel* total_;
    QWidget* trimPreviewBadge_;
    PlaybackScrubber* scrubber_;
    QToolButton* fullscreen_;
};

}  // namespace kestrova
