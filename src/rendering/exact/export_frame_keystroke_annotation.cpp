// The keystroke badge.

#include "overlays/continuous_rounded_rect.h"
#include "overlays/device_font.h"
#include "overlays/drop_shadow.h"
#include "overlays/text_lines.h"
#include "platform/style/system_colors.h"
#include "project/annotation.h"
#include "project/named_colors.h"
#include "records/key_labels.h"
#include "records/keyboard_track_data.h"
#include "rendering/exact/annotation_pictures.h"
#include "rendering/keystroke_palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kestrova::exact_detail {

// Custom mode always uses the annotation's own keys, even none. Otherwise the keyboard track's
// shortcut event at time t wins; without one, the stored keys count only when they form a shortcut
// combination, and an empty result means there is nothing to show.
std::vector<QString> keystrokeKeys(const Annotation& a, double t, const KeyboardTrackData* keyboardTrack) {
    if (a.keystrokeMode == KeystrokeMode::custom) return a.keys;
    if (keyboardTrack != nullptr) {
        if (const auto event = keyboardTrack->shortcutEvent(t)) return {event->keys.begin(), event->keys.end()};
    }
    if (isShortcutKeyCombination(QStringList(a.keys.begin(), a.keys.end()))) return a.keys;
    return {};
}

std::optional<AnnotationPicture> keystrokeAnnotationPicture(const Annotation& a, double s,
                                                            std::vector<QString> keys, const QPaintDevice& device,
                                                            AnnotationDrawing drawing) {
    if (keys.empty()) {
        // An automatic badge without keys, or any badge drawn on the canvas without keys, gets no
        // picture.
        if (a.keystrokeMode == KeystrokeMode::automatic || drawing == AnnotationDrawing::onCanvas) return std::nullopt;
        // The user edits a custom badge without keys on a stand-in key.
        if (drawing == AnnotationDrawing::edited) keys = {QStringLiteral("...")};
    }
    const bool edited = drawing == AnnotationDrawing::edited;
    const KeystrokePalette colors = keystrokePalette(a.keyStyle);
    // Half the key size, scaled: key size 40 at scale 2 gives 40-pixel fonts.
    const double size = a.keySize * 0.5 * s;
    const QFont separatorFont = systemFont(size, QFont::Bold, FontDesign::standard, device);
    const QFont keyFont = systemFont(size, QFont::Bold, FontDesign::rounded, device);

    // `padding` is added on both sides of the text.
    struct Piece {
        TextLines text;
        QColor color;
        double padding;
    };
    std::vector<Piece> pieces;
    QSizeF content(0, 0);
    // The width grows by each text plus both of its paddings; the height is the tallest piece.
    const auto add = [&](Piece piece) {
        content.rwidth() += piece.text.size().width() + 2 * piece.padding;
        content.rheight() = std::max(content.height(), piece.text.size().height());
        pieces.push_back(std::move(piece));
    };
    // " + " between the keys, its spaces as padding: a text's trailing space
    // is not measured, which would leave the plus closer to the key after it.
    const double space = QFontMetricsF(separatorFont, &device).horizontalAdvance(QChar(u' '));
    const std::vector<QString> labels = keyLabels(keys);
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) add({TextLines(QStringLiteral("+"), separatorFont, device), colors.separator, space});
        // Keys get 2 × s on each side, separators one space on each side.
        add({TextLines(labels[i], keyFont, device), colors.key, 2 * s});
    }
    // The badge adds 16 × s on each side horizontally, matching where the painting starts, and 8 ×
    // s above and below.
    const QSizeF badge(content.width() + 32 * s, content.height() + 16 * s);
    QByteArray look = pictureLook("keystroke", a.keyStyle, a.keySize, s, edited, device);
    // Each key is appended, so two badges that differ only in their keys get different looks.
    for (const QString& key : keys) appendLook(look, key);
    // The painter captures pieces, colours and scale by value, so it stays usable after this
    // function returns.
    return AnnotationPicture{badge, 6 * s, [=](QPainter& p, const QRectF& r) {
                                 const QPainterPath shape = continuousRoundedRectPath(r, 12 * s);
                                 // A translucent badge casts a fainter shadow, seen through it.
                                 drawPathShadow(p, shape,
                                                {Qt::black, colors.shadowOpacity * colors.fill.alphaF(), 4 * s,
                                                 {0, 2 * s}});
                                 p.fillPath(shape, colors.fill);
                                 double x = r.left() + 16 * s;
                                 for (const Piece& piece : pieces) {
                                     // Each piece is centred vertically on its own, so pieces of
                                     // different heights share one middle line.
                                     const double y = r.center().y() - piece.text.size().height() / 2;
                                     piece.text.paint(p, {x + piece.padding, y}, piece.color);
                                     // x moves past the text and both paddings, the same amounts
                                     // that were added to the width.
                                     x += piece.text.size().width() + 2 * piece.padding;
                                 }
                                 if (edited) {
                                     // Dashes of 4 and gaps of 4 along the inside of the edge.
                                     const double width = 2 * s;
                                     QPen pen(platform::withAlpha(named_colors::yellow(), 0.8), width);
                                     // Dash lengths count in pen widths, so dividing by the width
                                     // gives dashes of 4 × s: at s 1 and width 2 the pattern is
                                     // {2, 2}, 4 pixels each.
                                     pen.setDashPattern({4 * s / width, 4 * s / width});
                                     pen.setCapStyle(Qt::FlatCap);
                                     // The border path lies inside `r`, so the whole dashed stroke
                                     // stays within the badge.
                                     p.strokePath(continuousRoundedRectInsideBorderPath(r, 12 * s, width), pen);
                                 }
                             },
                             look};
}

}  // namespace kestrova::exact_detail
