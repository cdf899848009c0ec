#pragma once

#include "project_widgets/middle_elided_label.h"

namespace kestrova {

// A folder path of a settings row: right-aligned in the secondary colour,
// elided in the middle when it does not fit.
class ElidedPathLabel : public MiddleElidedLabel {
    Q_OBJECT
public:
    explicit ElidedPathLabel(QWidget* parent = nullptr);
};

}  // namespace kestrova
