/*
 * Builds one timeline item per clip, placed from the ripple layout on an axis scaled to the clips'
 * total visual length rather than to the timeline's duration. Each item's paint closure captures
 * the rect, selection, hover and zoom state and the speed label at build time, so a change of
 * selection or hover shows only once the items are built again. The hover callback writes
 * hoveredClipID in the timeline's state, which the next build reads back.
 */
#include "editor/timeline/timeline_clip_blocks.h"

#include "editor/timeline/clip_ripple_items.h"
#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_block.h"
#include "editor/timeline/timeline_layout.h"
#include "overlays/drop_shadow.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

using platform::withOpacity;

// A selected clip is drawn above its neighbours.
constexpr double clipZ = 5;
constexpr double selectedClipZ = 6;
// Same clamp as the click handler's clip axis, so the clips are drawn where clicks find them.
constexpr double minimumClipAxisLength = 0.0001;
// Keeps very short clips visible and hoverable at any zoom.
constexpr double minimumClipWidth = 2;
constexpr double clipTopInLane = 4;
constexpr double selectedLift = 2;

struct ClipState {
    bool selected = false;
    bool hovered = false;
    bool hasZoom = false;
};

void paintClip(const TimelinePaintContext& context, const QRectF& rect, ClipState state, const QString& speed) {
    QPainter& painter = context.painter;
    // Zoomed clips are tinted green, all others blue.
    const QColor base = state.hasZoom ? context.colors.green() : context.colors.blue();
    DropShadow shadow;
    shadow.offset = QPointF(0, 1);
    // Shadow and fill both strengthen in steps from resting to hovered to selected.
    shadow.opacity = state.selected ? 0.1 : state.hovered ? 0.06 : 0.03;
    shadow.radius = state.selected ? 7 : 4;
    const QColor fill = withOpacity(base, state.selected ? 0.22 : state.hovered ? 0.17 : 0.12);
    QPen outline = state.selected ? QPen(withOpacity(context.colors.accent(), 0.95), 2)
                                  : QPen(withOpacity(base, state.hovered ? 0.28 : 0.16), 1);
    outline.setCapStyle(Qt::FlatCap);
    outline.setJoinStyle(Qt::MiterJoin);
    // A clip may be as long as the content: only its part in view is drawn.
    paintBlockBody(painter, context.visiblePart(rect), fill, outline, shadow);
    // A clip at normal speed carries no label.
    if (speed.isEmpty()) return;
    const QFont font = platform::systemFont(10, QFont::DemiBold, true);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(withOpacity(context.colors.label(), 0.7));
    painter.setClipRect(rect);
    painter.drawText(QRectF(rect.left() + 8, rect.top() + 4, metrics.horizontalAdvance(speed) + 1, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, speed);
}

}  // namespace

void addClipBlockItems(SegmentTimeline& timeline, TimelineItems& items) {
    const SegmentTimelineBindings& b = timeline.bindings();
    const std::vector<TimelineClip>& clips = b.timelineClips();
    // With a single clip nothing shows as selected, matching the click handler, which never
    // selects a lone clip.
    const bool allowsSelection = clips.size() > 1;
    const ClipRipple ripple = clipRippleItems(clips);
    const TimeAxis axis = timeline.axis();
    const TimeAxis clipAxis{std::max(ripple.total, minimumClipAxisLength), axis.width, axis.inset};
    const std::optional<TimelineClip>& selectedClip = b.selectedClip();
    for (const ClipRippleItem& item : ripple.items) {
        const ClipState state{allowsSelection && selectedClip && selectedClip->id == item.clip.id,
                              timeline.state().hoveredClipID == item.clip.id, item.clip.hasZoom};
        const double startX = clipAxis.xPosition(item.visualStart);
        const double width = std::max(clipAxis.xPosition(item.visualEnd) - startX, minimumClipWidth);
        // The clip sits 4 pt below the lane top and is 8 pt shorter than the lane, leaving a 4 pt
        // margin above and below; a selected clip rises by 2 pt.
        const QRectF rect(startX,
                          TimelineLayout::segmentLaneTop + clipTopInLane - (state.selected ? selectedLift : 0), width,
                          TimelineLayout::laneHeight - 8);
        // Speeds within 0.001 of 1 get no label; a speed of 1.5 reads "1.50" followed by a
        // multiplication sign.
        const QString speed = std::abs(item.clip.speed - 1) > 0.001
                                  ? QString::asprintf("%.2f", item.clip.speed) + QChar(0x00D7)
                                  : QString();

        TimelineItem block;
        block.id = QStringLiteral("clip:") + item.clip.id.toString(QUuid::WithoutBraces);
        block.z = state.selected ? selectedClipZ : clipZ;
        // The padding covers the shadow and the 2 pt selected outline, with 2 pt more below for
        // the shadow's downward offset.
        block.bounds = rect.adjusted(-8, -8, 8, 10);
        block.paint = [rect, state, speed](const TimelinePaintContext& context) {
            paintClip(context, rect, state, speed);
        };
        block.hitShape.addRect(rect);
        // The timeline is captured by reference, so the item must not outlive it.
        block.onHover = [&timeline, clipID = item.clip.id](bool hovered) {
            std::optional<QUuid>& hoveredID = timeline.state().hoveredClipID;
            if (hovered) {
                hoveredID = clipID;
            } else if (hoveredID == clipID) {
                hoveredID.reset();
            }
        };
        items.push_back(std::move(block));
    }
}

}  // namespace kestrova
