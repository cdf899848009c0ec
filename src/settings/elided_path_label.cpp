/*
 * Gives the right-aligned, middle-elided path label a palette whose window text is the system's
 * secondary label colour.
 */
#include "settings/elided_path_label.h"

#include "platform/style/system_colors.h"

namespace kestrova {

ElidedPathLabel::ElidedPathLabel(QWidget* parent) : MiddleElidedLabel(Qt::AlignRight, parent) {
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, platform::SystemColors(colors).secondaryLabel());
    setPalette(colors);
}

}  // namespace kestrova
