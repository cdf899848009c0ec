/*
 * Stacks the editor's device-frame model picker over its finish picker. Each picker reads and
 * writes the view model's device-frame fields through lambdas that capture the model by reference.
 * refresh() re-reads both pickers and shows the finishes only while a device is chosen.
 */
#include "editor/panels/device_frame_settings_view.h"

#include "editor/model/editor_view_model.h"
#include "editor/panels/device_frame_pickers.h"

#include <QVBoxLayout>

namespace kestrova {

DeviceFrameSettingsView::DeviceFrameSettingsView(EditorViewModel& model, QWidget* parent)
    : EditorPanel(model, parent),
      modelPicker_(new DeviceFramePicker([&model] { return model.deviceFrameType(); },
                                         [&model](DeviceFrameType type) { model.setDeviceFrameType(type); },
                                         modelColumnMinimumWidth)),
      finishPicker_(new DeviceFrameColorPicker([&model] { return model.deviceFrameColor(); },
                                               [&model](DeviceFrameColor color) { model.setDeviceFrameColor(color); },
                                               finishColumnMinimumWidth)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(modelPicker_);
    column->addWidget(finishPicker_);
    // The stretch keeps both pickers at the top when the panel is taller than they need.
    column->addStretch(1);
}

void DeviceFrameSettingsView::refresh() {
    modelPicker_->refresh();
    finishPicker_->refresh();
    finishPicker_->setVisible(model().deviceFrameType() != DeviceFrameType::none);
}

}  // namespace kestrova
