#pragma once

#include "editor/inspectors/editor_panel.h"
#include "project/edit_segment.h"

#include <vector>

class QLabel;
class QToolButton;

namespace kestrova {

class ChipButton;
class DoubleSlider;
class FocusPointPad;
class KeyframeList;

// The inspector of the selected segment. A trim segment shows its Time
// Range ("0:01.2 – 0:03.0  (0:01.7)") and nothing else. A zoom segment
// shows the "Auto-generated zoom" badge while it is automatic, the Zoom
// Level chips 1.5x to 4.0x (a chip is selected within 0.1 of the level),
// the Fine Tune slider (1 to 5 in tenths, reading "Follow" while the zoom
// follows the cursor), its keyframes, the Zoom Mode (Fixed, Follow Cursor)
// and, for a fixed zoom, the focus-point pad over a still of the video at
// the segment's start. Every control writes by the segment edit rule, which
// also makes an automatic segment manual. The close button deselects the
// segment and ends a trim preview.
class SegmentInspector : public EditorPanel {
    Q_OBJECT
public:
    explicit SegmentInspector(EditorViewModel& model, QWidget* parent = nullptr);

    static constexpr double zoomPresets[] = {1.5, 2.0, 2.5, 3.0, 4.0};

    QLabel* title() const { return title_; }
    QToolButton* closeButton() const { return close_; }
    QWidget* trimBody() const { return trimBody_; }
    QLabel* timeRange() const { return timeRange_; }
    QWidget* zoomBody() const { return zoomBody_; }
    QWidget* autoBadge() const { return badge_; }
    ChipButton* presetChip(int index) const { return presets_.at(size_t(index)); }
    DoubleSlider* fineTuneSlider() const { return fineTune_; }
    QLabel* fineTuneReadout() const { return fineTuneReadout_; }
    KeyframeList* keyframeList() const { return keyframes_; }
    ChipButton* modeButton(int index) const { return modes_.at(size_t(index)); }
    QWidget* focusSection() const { return focusSection_; }
    FocusPointPad* focusPad() const { return pad_; }

protected:
    void refresh() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeZoomBody();
    void placeFineTuneReadout();

    EditSegment segment_;
    QLabel* title_;
    QToolButton* close_;
    QWidget* trimBody_ = nullptr;
    QLabel* timeRange_;
    QWidget* zoomBody_ = nullptr;
    QWidget* badge_ = nullptr;
    std::vector<ChipButton*> presets_;
    DoubleSlider* fineTune_ = nullptr;
    QLabel* fineTuneReadout_ = nullptr;
    KeyframeList* keyframes_ = nullptr;
    std::vector<ChipButton*> modes_;
    QWidget* focusSection_ = nullptr;
    FocusPointPad* pad_ = nullptr;
};

}  // namespace kestrova
