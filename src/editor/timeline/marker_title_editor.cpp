/*
 * A line edit that floats over a marker's title chip while its title is being edited. It reads the
 * marker's id and the draft title from the timeline state, and writes each keystroke back to that
 * state. follow() sizes the editor and places it over the chip, and shows and focuses it the first
 * time. Return commits through marker_flags::commitTitle and then refreshes the timeline.
 */
#include "editor/timeline/marker_title_editor.h"

#include "editor/model/editor_item_lookup.h"
#include "editor/timeline/marker_flags.h"
#include "editor/timeline/segment_timeline.h"
#include "overlays/continuous_rounded_rect.h"
#include "platform/style/system_colors.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

MarkerTitleEditor::MarkerTitleEditor(SegmentTimeline& timeline, QWidget* parent)
    : QLineEdit(parent), timeline_(timeline) {
    setObjectName(QStringLiteral("markerTitleEditor"));
    setFrame(false);
    setFont(MarkerFlagGeometry::titleFont());
    setAlignment(Qt::AlignCenter);
    // The 8 pt text margins match the chip's padding.
    setTextMargins(8, 0, 8, 0);
    QPalette colors = palette();
    // A transparent base lets the blue capsule painted in paintEvent show behind the text.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, Qt::white);
    setPalette(colors);
    setAttribute(Qt::WA_TranslucentBackground);
    // The editor stays hidden until follow() finds a marker being edited.
    hide();
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The draft is stored before follow() so that the width is measured on the new text.
        timeline_.state().editingMarkerTitle = text;
        follow();
    });
    connect(this, &QLineEdit::returnPressed, this, &MarkerTitleEditor::commit);
}

void MarkerTitleEditor::follow() {
    const SegmentTimelineState& state = timeline_.state();
    const std::optional<TimelineMarker> marker =
        editor_items::find(timeline_.bindings().markers(), state.editingMarkerID);
    // When no marker is being edited, or the edited one is gone, the editor is hidden.
    if (!marker) {
        hide();
        return;
    }
    // setText is skipped when the text already matches, so typing does not move the cursor.
    if (text() != state.editingMarkerTitle) setText(state.editingMarkerTitle);
    const QFontMetricsF metrics(font());
    // The width is the text plus 16 of padding plus 2, clamped to 60–150. For example, a 30 pt
    // title gives 48, which becomes 60.
    const double width = std::clamp(metrics.horizontalAdvance(text()) + 2 * 8.0 + 2,
                                    MarkerFlagGeometry::editorMinimumWidth, MarkerFlagGeometry::editorMaximumWidth);
    // The empty title supplies only the chip's top, height and centre x; the width comes from the
    // line above.
    const QRectF chip = MarkerFlagGeometry::chipRect(timeline_.axis().xPosition(marker->time), QString());
    setGeometry(QRectF(chip.center().x() - width / 2, chip.top(), width, chip.height()).toAlignedRect());
    // Only the first show raises the editor and takes focus; later calls only move it.
    if (isHidden()) {
        show();
        raise();
        setFocus(Qt::OtherFocusReason);
    }
}

void MarkerTitleEditor::paintEvent(QPaintEvent* event) {
    {
        // The painter is scoped so that it ends before the base class opens its own painter on the
        // same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule = QRectF(rect());
        painter.fillPath(continuousRoundedRectPath(capsule, capsule.height() / 2),
                         platform::SystemColors(palette()).blue());
    }
    QLineEdit::paintEvent(event);
}

void MarkerTitleEditor::commit() {
    // Return does nothing when no title edit is open.
    const std::optional<QUuid> id = timeline_.state().editingMarkerID;
    if (!id) return;
    // Only the id is needed, because commitTitle reads the stored marker by that id.
    TimelineMarker marker;
    marker.id = *id;
    marker_flags::commitTitle(timeline_, marker);
    // commitTitle leaves refreshing the timeline to its caller, so the refresh is done here.
    timeline_.refresh();
}

}  // namespace kestrova
