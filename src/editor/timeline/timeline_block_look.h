#pragma once

#include <QColor>
#include <QString>

#include <limits>

namespace kestrova {

namespace platform {
class SystemColors;
}

struct Annotation;
struct EditSegment;

// How one kind of lane block looks: its colour, symbol and label, and the
// widths from which it shows them. Segment blocks and annotation blocks
// differ only in these values.
struct TimelineBlockLook {
    QColor (*color)(const platform::SystemColors&) = nullptr;
    QString symbol;
    int symbolSize = 13;
    int labelSize = 13;
    QString label;
    // The minimum visual widths: below 18 pt wide a block shows 12 (24 when
    // selected), from 18 up to `minimumBandEnd` 18 (`selectedMidMinimum`).
    double minimumBandEnd = 40;
    double selectedMidMinimum = 28;
    // The block widths from which the symbol and the label show.
    double symbolFrom = 40;
    double labelFrom = 68;
    // The outline's opacity when neither selected nor hovered.
    double restingOutlineOpacity = 0.28;
    // An automatic zoom shows the "Auto" badge with its label from 116 pt.
    bool autoBadge = false;

    static constexpr double never = std::numeric_limits<double>::infinity();

    // The drawn width of a block `width` wide: small blocks grow to the right.
    double visualWidth(double width, bool selected) const;
    // The width of each edge zone of a block drawn `visualWidth` wide.
    static double edgeZoneWidth(double visualWidth);
};

// Trim red with the scissors and "Trim" (from 92 pt); a fixed zoom green
// with its level ("2.0x", from 68 pt); a zoom that follows the cursor orange,
// "Follow".
TimelineBlockLook segmentBlockLook(const EditSegment& segment);

// Each annotation kind in its colour with its symbol and name; a text block
// reads "Branding" for that style, else its text, else its style's name.
// Symbols show from 44 pt (never for the highlight, tip, step and branding
// styles), labels from 86 pt (64 pt for those styles).
TimelineBlockLook annotationBlockLook(const Annotation& annotation);

}  // namespace kestrova
