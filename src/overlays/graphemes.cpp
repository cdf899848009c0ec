/*
 * Lists the start offsets of the grapheme clusters of a text, using Qt's boundary finder.
 */
#include "overlays/graphemes.h"

#include <QTextBoundaryFinder>

namespace kestrova::overlay_detail {

std::vector<qsizetype> graphemeStarts(const QString& text) {
    std::vector<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary returns -1 after the last boundary, which ends the loop; an empty text yields
    // no entries.
    for (qsizetype at = 0; at >= 0 && at < text.size(); at = finder.toNextBoundary()) starts.push_back(at);
    return starts;
}

}  // namespace kestrova::overlay_detail
