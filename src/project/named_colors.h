#pragma once

#include <QColor>

// The standard named colours that the editor's stored defaults are made of
// (gradient swatches, new annotations). Fixed values: what a document stores
// does not follow the desktop's palette.

namespace kestrova::named_colors {

inline QColor red() { return QColor::fromRgb(255, 59, 48); }
inline QColor orange() { return QColor::fromRgb(255, 149, 0); }
inline QColor yellow() { return QColor::fromRgb(255, 204, 0); }
inline QColor green() { return QColor::fromRgb(52, 199, 89); }
inline QColor cyan() { return QColor::fromRgb(50, 173, 230); }
inline QColor blue() { return QColor::fromRgb(0, 122, 255); }
inline QColor purple() { return QColor::fromRgb(175, 82, 222); }
inline QColor pink() { return QColor::fromRgb(255, 45, 85); }
inline QColor gray() { return QColor::fromRgb(142, 142, 147); }
inline QColor black() { return QColor::fromRgb(0, 0, 0); }
inline QColor white() { return QColor::fromRgb(255, 255, 255); }

}  // namespace kestrova::named_colors
