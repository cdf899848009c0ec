#pragma once

#include "editor/inspectors/editor_panel.h"
#include "project/dual_video_settings.h"

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;

namespace kestrova {

class DeviceFrameColorPicker;
class DeviceFramePicker;
class DoubleSlider;
class DualLayoutButton;
class MenuPicker;

// The sidebar's "iOS + Computer Dual Recording" panel: how the computer's screen and the
// iOS device share the canvas (six layouts, a step per click), the
// picture-in-picture's position and size (a step per choice and per value of
// the size slider), its border, corners and shadow, the side-by-side split
// and the iOS device's frame. Those last ones write the model's dual video
// settings with no step, as the preview's drags do.
class DualVideoSettingsView : public EditorPanel {
    Q_OBJECT
public:
    explicit DualVideoSettingsView(EditorViewModel& model, QWidget* parent = nullptr);

    // "Change Layout", also for the chosen layout, then the layout.
    void selectLayout(DualVideoLayout layout);

    const std::vector<DualLayoutButton*>& layoutButtons() const { return layoutButtons_; }
    DualLayoutButton* layoutButton(DualVideoLayout layout) const;
    QWidget* pictureInPictureSection() const { return pictureInPicture_; }
    QWidget* splitRatioSection() const { return splitRatio_; }
    MenuPicker* positionPicker() const { return position_; }
    DoubleSlider* sizeSlider() const { return size_; }
    QLabel* sizeText() const { return sizeText_; }
    DoubleSlider* borderSlider() const { return border_; }
    QLabel* borderText() const { return borderText_; }
    DoubleSlider* cornersSlider() const { return corners_; }
    QLabel* cornersText() const { return cornersText_; }
    QCheckBox* shadowToggle() const { return shadow_; }
    DoubleSlider* splitSlider() const { return split_; }
    DeviceFramePicker* iosFramePicker() const { return iosFrame_; }
    DeviceFrameColorPicker* iosFinishPicker() const { return iosFinish_; }

protected:
    void refresh() override;

private:
    QWidget* buildLayoutSection();
    QWidget* buildPictureInPictureSection();
    QWidget* buildSplitRatioSection();
    QWidget* buildIosDeviceFrameSection();
    // Changes one field of the dual video settings, with no step.
    void write(const std::function<void(DualVideoSettings&)>& change);

    std::vector<DualLayoutButton*> layoutButtons_;
    QWidget* pictureInPicture_ = nullptr;
    QWidget* splitRatio_ = nullptr;
    MenuPicker* position_ = nullptr;
    DoubleSlider* size_ = nullptr;
    QLabel* sizeText_ = nullptr;
    DoubleSlider* border_ = nullptr;
    QLabel* borderText_ = nullptr;
    DoubleSlider* corners_ = nullptr;
    QLabel* cornersText_ = nullptr;
    QCheckBox* shadow_ = nullptr;
    DoubleSlider* split_ = nullptr;
    DeviceFramePicker* iosFrame_ = nullptr;
    DeviceFrameColorPicker* iosFinish_ = nullptr;
    // The dividers above the two optional sections.
    QWidget* pictureInPictureDivider_ = nullptr;
    QWidget* splitRatioDivider_ = nullptr;
};

}  // namespace kestrova
