#pragma once

#include <QColor>

namespace kestrova {

// The colours of a keystroke label in both export renderers. Key style 2 is
// the dark label; every other style has one fixed light palette, whatever the
// desktop's theme, so an export reads the same on every machine.
struct KeystrokePalette {
    QColor fill;
    double shadowOpacity = 0;
    QColor key;
    QColor separator;
};

KeystrokePalette keystrokePalette(int keyStyle);

}  // namespace kestrova
