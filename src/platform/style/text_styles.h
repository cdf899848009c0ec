#pragma once

#include <QFont>

namespace kestrova::platform {

// The system's text styles, as pixel sizes of the application font, and the
// system font at a fixed size.
enum class TextStyle { title2, title3, headline, body, subheadline, caption };

// Headlines are semibold unless another weight is asked for.
QFont textStyleFont(TextStyle style, QFont::Weight weight = QFont::Normal);

// The application font at `pixelSize`; with `monospaced` a fixed-pitch face
// of the system.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal, bool monospaced = false);

}  // namespace kestrova::platform
