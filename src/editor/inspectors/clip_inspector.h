#pragma once

#include "editor/inspectors/editor_panel.h"

#include <QUuid>

class QLabel;
class QPushButton;
class QToolButton;

namespace kestrova {

class DoubleSlider;
class MenuPicker;

// The inspector of the selected clip (shown while the timeline holds two
// clips or more): its Time Range in source time, its Speed (read as
// "1.50×"; a slider from 0.25 to 8 in quarters and the "Speed Preset" menu
// of 0.25× to 8.00×, which shows no option for a speed that is none of
// them), and "Delete Clip", disabled while fewer than two clips remain. The
// close button deselects the clip.
class ClipInspector : public EditorPanel {
    Q_OBJECT
public:
    explicit ClipInspector(EditorViewModel& model, QWidget* parent = nullptr);

    static constexpr double speedPresets[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 8.0};

    QLabel* title() const { return title_; }
    QToolButton* closeButton() const { return close_; }
    QLabel* timeRange() const { return timeRange_; }
    QLabel* speedReadout() const { return speedReadout_; }
    DoubleSlider* speedSlider() const { return speedSlider_; }
    MenuPicker* presetPicker() const { return presets_; }
    QPushButton* deleteButton() const { return delete_; }

protected:
    void refresh() override;

private:
    QUuid clipID_;
    QLabel* title_;
    QToolButton* close_;
    QLabel* timeRange_;
    QLabel* speedReadout_;
    DoubleSlider* speedSlider_;
    MenuPicker* presets_;
    QPushButton* delete_;
};

}  // namespace kestrova
