#pragma once

#include "records/device_frame.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace kestrova {

class FrameFinishRow;
class ChoiceTile;

// The device-frame pickers. Each shows a caption over an adaptive grid, one
// tile per case in declaration order, and works on a read and a write
// function: the tile of the value read looks chosen, and a click writes its
// case, also when it is chosen already (what a write does, a step or not, is
// up to the owner). refresh() shows the value read again, quietly.

// "Device Frame": a tile per model with its silhouette and short name.
class DeviceFramePicker : public QWidget {
    Q_OBJECT
public:
    using Read = std::function<DeviceFrameType()>;
    using Write = std::function<void(DeviceFrameType)>;

    DeviceFramePicker(Read read, Write write, double minimumColumnWidth, QWidget* parent = nullptr);

    void refresh();
    ChoiceTile* tile(DeviceFrameType type) const;

    // "None", "iPhone Pro", "iPhone Air", "iPad Pro", "iPad mini".
    static QString tileLabel(DeviceFrameType type);

private:
    Read read_;
    std::vector<std::pair<DeviceFrameType, ChoiceTile*>> tiles_;
    DeviceFrameType shown_ = DeviceFrameType::none;
};

// "Frame Finish": a row per finish with its swatch and name.
class DeviceFrameColorPicker : public QWidget {
    Q_OBJECT
public:
    using Read = std::function<DeviceFrameColor()>;
    using Write = std::function<void(DeviceFrameColor)>;

    DeviceFrameColorPicker(Read read, Write write, double minimumColumnWidth, QWidget* parent = nullptr);

    void refresh();
    FrameFinishRow* row(DeviceFrameColor finish) const;

private:
    Read read_;
    std::vector<FrameFinishRow*> rows_;
};

}  // namespace kestrova
