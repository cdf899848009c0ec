/*
 * Picks the label colours for a key style: the dark palette for style 2, and one fixed light
 * palette for every other value.
 */
#include "rendering/keystroke_palette.h"

namespace kestrova {

namespace {
constexpr int darkKeyStyle = 2;
}

KeystrokePalette keystrokePalette(int keyStyle) {
    if (keyStyle == darkKeyStyle) {
        return {QColor::fromRgbF(0, 0, 0, 0.85f), 0.5, Qt::white, QColor::fromRgbF(1, 1, 1, 0.7f)};
    }
    return {QColor::fromRgbF(0.93f, 0.93f, 0.93f), 0.2, QColor::fromRgbF(0, 0, 0, 0.85f),
            QColor::fromRgbF(0, 0, 0, 0.5f)};
}

}  // namespace kestrova
