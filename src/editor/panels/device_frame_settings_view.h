#pragma once

#include "editor/inspectors/editor_panel.h"

namespace kestrova {

class DeviceFrameColorPicker;
class DeviceFramePicker;

// The sidebar's "Device Frame" panel: the bezel drawn around the recording
// and, for a device, its finish. Every click is a step ("Device Frame",
// "Device Frame Color"), also on the chosen tile; the finishes hide while
// the frame is "None" and keep their choice meanwhile.
class DeviceFrameSettingsView : public EditorPanel {
    Q_OBJECT
public:
    explicit DeviceFrameSettingsView(EditorViewModel& model, QWidget* parent = nullptr);

    DeviceFramePicker* modelPicker() const { return modelPicker_; }
    DeviceFrameColorPicker* finishPicker() const { return finishPicker_; }

    static constexpr double modelColumnMinimumWidth = 78;
    static constexpr double finishColumnMinimumWidth = 112;

protected:
    void refresh() override;

private:
    DeviceFramePicker* modelPicker_;
    DeviceFrameColorPicker* finishPicker_;
};

}  // namespace kestrova
