/*
 * Builds the timeline items for each marker's flag and carries out what those items do.
 * addMarkerFlagItems emits two items per marker, a line and a title chip, and both carry the same
 * gestures: a tap goes to timeline_selection::selectMarker, a double tap opens the title editor,
 * and a drag moves the marker. A drag writes the marker's time into the bindings on every change
 * and keeps its starting time in the timeline state. On release it puts that time back, then hands
 * the moved marker to onUpdateMarker once. Title editing keeps the draft in the state until
 * commitTitle reports it.
 */
#include "editor/timeline/marker_flags.h"

#include "editor/model/editor_item_lookup.h"
#include "editor/timeline/playhead_layer.h"
#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_selection.h"
#include "editor/timeline/trim_handles.h"
#include "overlays/continuous_rounded_rect.h"
#include "overlays/drop_shadow.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace kestrova {

namespace {

using platform::withOpacity;

// Padding on each side of the title text: 8 pt across and 3 pt up and down.
constexpr QSizeF chipPadding{8, 3};

// Checks the stacking order at compile time, so a change to any of these z values that breaks it
// fails to build.
static_assert(TrimHandleGeometry::z < MarkerFlagGeometry::titleZResting &&
                  MarkerFlagGeometry::titleZRaised < PlayheadGeometry::z,
              "marker titles stand above the trim handles and below the playhead");

// Looks the marker up again by id, because the marker captured in the gestures keeps the time it
// had when the items were built.
std::optional<TimelineMarker> storedMarker(const SegmentTimeline& timeline, const QUuid& id) {
    return editor_items::find(timeline.bindings().markers(), id);
}

// Copies the whole marker list, changes one time and writes the list back; an id that is not found
// writes nothing.
void writeMarkerTime(const SegmentTimeline& timeline, const QUuid& id, double time) {
    std::vector<TimelineMarker> markers = timeline.bindings().markers();
    const auto index = editor_items::indexOf(markers, id);
    if (!index) return;
    markers[*index].time = time;
    timeline.bindings().markers.set(std::move(markers));
}

void paintTitle(const TimelinePaintContext& context, const QRectF& chip, const QString& title, bool selected) {
    QPainter& painter = context.painter;
    const QPainterPath capsule = continuousRoundedRectPath(chip, chip.height() / 2);
    DropShadow shadow;
    shadow.opacity = 0.2;
    shadow.radius = 2;
    shadow.offset = QPointF(0, 1);
    // The shadow is drawn first so that the capsule covers its inner part.
    drawRoundedRectShadow(painter, chip, chip.height() / 2, shadow);
    // A selected chip is blue with white text; any other chip is orange at 85% with the label
    // colour for text.
    painter.fillPath(capsule, selected ? context.colors.blue() : withOpacity(context.colors.orange(), 0.85));
    painter.setFont(MarkerFlagGeometry::titleFont());
    painter.setPen(selected ? QColor(Qt::white) : context.colors.label());
    painter.drawText(chip, Qt::AlignCenter | Qt::TextSingleLine, title);
}

// What a press on either part of the flag does.
void addFlagGestures(SegmentTimeline& timeline, const TimelineMarker& marker, TimelineItem& item) {
    item.toolTip = marker.title;
    item.dragDistance = MarkerFlagGeometry::dragDistance;
    // The handlers capture the timeline by reference and the marker by value, so the timeline must
    // outlive the items.
    item.onTap = [&timeline, marker](QPointF) { timeline_selection::selectMarker(timeline, marker); };
    item.onDoubleTap = [&timeline, marker](QPointF) { marker_flags::beginTitleEdit(timeline, marker); };
    item.onDragChanged = [&timeline, marker](const TimelineDrag& drag) {
        marker_flags::dragChanged(timeline, marker, drag.location.x());
    };
    item.onDragEnded = [&timeline, marker](const TimelineDrag&) { marker_flags::dragEnded(timeline, marker); };
}

}  // namespace

QFont MarkerFlagGeometry::titleFont() { return platform::systemFont(10, QFont::Medium); }

QRectF MarkerFlagGeometry::lineRect(double x) {
    // The line runs from the bottom of the ruler down through the card's height.
    return QRectF(x - lineWidth / 2, TimelineLayout::rulerHeight, lineWidth, TimelineLayout::cardHeight);
}

QRectF MarkerFlagGeometry::chipRect(double x, const QString& title) {
    const QFontMetricsF metrics(titleFont());
    // The chip's size is the text width plus 16 and the text height plus 6, centred on x and
    // chipCentreY.
    const QSizeF size(metrics.horizontalAdvance(title) + 2 * chipPadding.width(),
                      metrics.height() + 2 * chipPadding.height());
    return QRectF(x - size.width() / 2, chipCentreY - size.height() / 2, size.width(), size.height());
}

void addMarkerFlagItems(SegmentTimeline& timeline, TimelineItems& items) {
    const TimeAxis axis = timeline.axis();
    const SegmentTimelineState& state = timeline.state();
    const std::optional<QUuid> selectedID = timeline.bindings().selectedMarkerID();
    for (const TimelineMarker& marker : timeline.bindings().markers()) {
        const double x = axis.xPosition(marker.time);
        const bool selected = selectedID == marker.id;
        const bool editing = state.editingMarkerID == marker.id;
        const bool dragging = state.draggingMarkerID == marker.id;
        const QRectF line = MarkerFlagGeometry::lineRect(x);
        const QRectF chip = MarkerFlagGeometry::chipRect(x, marker.title);

        // While raised, both the line and the chip stack above the resting flags, so the marker
        // being edited or dragged stays on top.
        const bool raised = editing || dragging;
        const QString id = marker.id.toString(QUuid::WithoutBraces);

        TimelineItem flagLine;
        flagLine.id = QStringLiteral("marker:") + id;
        flagLine.z = raised ? MarkerFlagGeometry::zRaised : MarkerFlagGeometry::zResting;
        // The drawing bounds add 1 pt around the line; hits use the line itself.
        flagLine.bounds = line.adjusted(-1, -1, 1, 1);
        flagLine.paint = [line, selected](const TimelinePaintContext& context) {
            context.painter.fillRect(line, selected ? context.colors.blue()
                                                    : withOpacity(context.colors.orange(), 0.7));
        };
        flagLine.hitShape.addRect(line);
        addFlagGestures(timeline, marker, flagLine);
        items.push_back(std::move(flagLine));

        TimelineItem title;
        title.id = QStringLiteral("markerTitle:") + id;
        title.z = raised ? MarkerFlagGeometry::titleZRaised : MarkerFlagGeometry::titleZResting;
        // The extra 3 pt around the chip and 4 pt below it leave room for the shadow, which sits 1
        // pt lower.
        title.bounds = chip.adjusted(-3, -3, 3, 4);
        // The title editor covers the chip while it is open.
        if (!editing) {
            title.paint = [chip, text = marker.title, selected](const TimelinePaintContext& context) {
                paintTitle(context, chip, text, selected);
            };
        }
        // While the title is being edited, the chip is not painted but still takes hits.
        title.hitShape.addRect(chip);
        addFlagGestures(timeline, marker, title);
        items.push_back(std::move(title));
    }
}

namespace marker_flags {

void beginTitleEdit(SegmentTimeline& timeline, const TimelineMarker& marker) {
    // Only state and selection are written here; the editor widget picks up editingMarkerID when
    // it next follows.
    timeline.state().editingMarkerID = marker.id;
    timeline.state().editingMarkerTitle = marker.title;
    timeline.bindings().selectedMarkerID.set(marker.id);
}

void dragChanged(SegmentTimeline& timeline, const TimelineMarker& marker, double x) {
    const SegmentTimelineBindings& b = timeline.bindings();
    SegmentTimelineState& state = timeline.state();
    // A drag's first change is recognised by a dragging id that does not match. Its origin is read
    // from the stored marker, and every other kind of selection is cleared.
    if (state.draggingMarkerID != marker.id) {
        const std::optional<TimelineMarker> stored = storedMarker(timeline, marker.id);
        state.draggingMarkerID = marker.id;
        // When the marker is not stored, there is no origin, so dragEnded has nothing to put back.
        state.markerDragOriginTime = stored ? std::optional(stored->time) : std::nullopt;
        b.selectedMarkerID.set(marker.id);
        b.selectedSegment.set(std::nullopt);
        b.selectedAnnotationID.set(std::nullopt);
        b.selectedClip.set(std::nullopt);
    }
    // The upper bound is the tail trim when it is positive, otherwise the duration. For example,
    // with duration 60, tail 0 and head 2, a time of 70 becomes 60 and a time of 1 becomes 2; if
    // headTrim exceeds the upper bound, headTrim wins.
    const double upper = b.tailTrim() > 0 ? b.tailTrim() : b.duration();
    const double time = std::max(std::min(timeline.axis().timeAtX(x), upper), b.headTrim());
    writeMarkerTime(timeline, marker.id, time);
}

void dragEnded(SegmentTimeline& timeline, const TimelineMarker& marker) {
    SegmentTimelineState& state = timeline.state();
    // exchange clears the origin even when the marker is gone, so the next drag starts afresh.
    const std::optional<double> origin = std::exchange(state.markerDragOriginTime, std::nullopt);
    state.draggingMarkerID.reset();
    // The moved time is read before the origin is written back, so the report carries the dragged
    // position.
    const std::optional<TimelineMarker> moved = storedMarker(timeline, marker.id);
    if (!moved) return;
    // With the origin restored first, the owner sees a single change from the original time to the
    // moved one. Without an origin, the live time stays in the store.
    if (origin) writeMarkerTime(timeline, marker.id, *origin);
    if (timeline.bindings().onUpdateMarker) timeline.bindings().onUpdateMarker(*moved);
}

void commitTitle(SegmentTimeline& timeline, const TimelineMarker& marker) {
    SegmentTimelineState& state = timeline.state();
    std::optional<TimelineMarker> edited = storedMarker(timeline, marker.id);
    if (edited) {
        // Only an empty draft becomes "Marker"; a title of spaces is kept as typed.
        edited->title = state.editingMarkerTitle.isEmpty() ? QStringLiteral("Marker") : state.editingMarkerTitle;
        if (timeline.bindings().onUpdateMarker) timeline.bindings().onUpdateMarker(*edited);
    }
    // The editor is closed even when the marker no longer exists.
    state.editingMarkerID.reset();
}

}  // namespace marker_flags

}  // namespace kestrova
