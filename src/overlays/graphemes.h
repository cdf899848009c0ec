#pragma once

#include <QString>

#include <vector>

namespace kestrova::overlay_detail {

// Where the user-perceived characters (grapheme clusters) of `text` start.
std::vector<qsizetype> graphemeStarts(const QString& text);

}  // namespace kestrova::overlay_detail
