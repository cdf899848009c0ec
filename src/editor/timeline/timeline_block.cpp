/*
 * Turns segments and annotations into lane blocks and handles their move and resize drags. Only
 * blocks within 60 pt of the viewport are made; addLaneBlockItems then tells each block which
 * blocks drawn above it in its lane overlap it, so its content row is clipped out beneath them.
 * Each block becomes a body item (paint, hover, tap, move) and two edge items (resize) at the
 * block's z. The body paints through a KeptBlockPicture that reuses a rendered picture from the
 * shared PictureCache while position, transform and colours hold. Drags write SegmentTimelineState
 * (drag flag, move latches, snap time) and report through block.onResize, which calls the
 * bindings' update callbacks.
 */
#include "editor/timeline/timeline_block.h"

#include "editor/model/editor_item_lookup.h"
#include "editor/timeline/segment_timeline.h"
#include "editor/timeline/timeline_click.h"
#include "editor/timeline/timeline_content.h"
#include "editor/timeline/timeline_layout.h"
#include "overlays/continuous_rounded_rect.h"
#include "overlays/drop_shadow.h"
#include "overlays/picture_cache.h"
#include "overlays/picture_placement.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"
#include "platform/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <string>

namespace kestrova {

namespace {

using platform::withOpacity;

constexpr double segmentBlockZ = 20;
constexpr double annotationBlockZ = 1;
// A selected annotation block rises above every segment block (20) and every unselected annotation
// block (1).
constexpr double selectedAnnotationBlockZ = 100;
constexpr double gripInset = 10;
constexpr QSizeF gripBar{2, 14};
constexpr double gripGap = 2;
constexpr double contentSpacing = 8;
// The "Auto" badge needs a block at least 116 pt wide.
constexpr double autoBadgeFrom = 116;
const QString blockToolTip = QStringLiteral("Drag to move. Drag an edge to resize.");

struct BlockState {
    // 0 not selected, 1 selected; in between (or a little past 1) while the
    // selected look springs in or out.
    double selection = 0;
    bool hovered = false;

    // Exact comparison: only fully settled looks are worth keeping as pictures; every in-between
    // spring value is painted directly.
    bool isSettled() const { return selection == 0 || selection == 1; }
};

double lerp(double from, double to, double share) { return from + (to - from) * share; }

void paintGrip(QPainter& painter, double centreX, double centreY, const QColor& color) {
    // Two 2 pt bars with a 2 pt gap, offset ±2 pt from the centre, so the grip spans centre − 3 to
    // centre + 3.
    for (double offset : {-(gripGap + gripBar.width()) / 2, (gripGap + gripBar.width()) / 2}) {
        const QRectF bar(centreX + offset - gripBar.width() / 2, centreY - gripBar.height() / 2, gripBar.width(),
                         gripBar.height());
        painter.fillPath(continuousRoundedRectPath(bar, 1), color);
    }
}

// The part of the block at `rect` that no block above it covers.
QPainterPath uncoveredPart(const QRectF& rect, const std::vector<QRectF>& coveredBy) {
    QPainterPath covering;
    for (const QRectF& above : coveredBy) {
        // The blocks above are joined as rounded shapes so the clip follows their rounded corners.
        covering = covering.united(continuousRoundedRectPath(above, TimelineBlock::cornerRadius));
    }
    return continuousRoundedRectPath(rect, TimelineBlock::cornerRadius).subtracted(covering);
}

void paintContentRow(QPainter& painter, const TimelineBlockLook& look, const QRectF& rect, double width,
                     const QColor& color, const platform::SystemColors& colors, const std::vector<QRectF>& coveredBy) {
    // The thresholds compare the block's span on the axis (`width`), not its drawn width; the row
    // is laid out in `rect`.
    const bool symbol = width >= look.symbolFrom;
    const bool label = width >= look.labelFrom;
    if (!symbol && !label) return;
    // The clip is intersected with the painter's own, so the caller saves and restores around this
    // call.
    if (!coveredBy.empty()) painter.setClipPath(uncoveredPart(rect, coveredBy), Qt::IntersectClip);
    const bool badge = label && look.autoBadge && rect.width() >= autoBadgeFrom;
    const QFont labelFont = platform::systemFont(look.labelSize, QFont::DemiBold);
    const QFont badgeFont = platform::systemFont(10, QFont::Bold);
    const QFontMetricsF labelMetrics(labelFont);
    const QFontMetricsF badgeMetrics(badgeFont);
    const QString autoText = QStringLiteral("Auto");
    const QSizeF badgeSize(badgeMetrics.horizontalAdvance(autoText) + 12, badgeMetrics.height() + 4);

    // The row, centred and cut to the block.
    const double spacing = label ? contentSpacing : 0;
    const double symbolWidth = symbol ? look.symbolSize : 0;
    double labelWidth = label ? labelMetrics.horizontalAdvance(look.label) : 0;
    // The symbol, the gaps and the badge take fixed room: a 12 pt symbol, a label and a 30 pt
    // badge need 12 + 8 + 8 + 30 = 58 pt besides the label.
    const double fixed = symbolWidth + (symbol && label ? spacing : 0) + (badge ? spacing + badgeSize.width() : 0);
    // The label gets what remains after 8 pt and the fixed room, never below 0: in a 100 pt block
    // with 58 pt fixed it gets at most 34 pt.
    labelWidth = std::max(std::min(labelWidth, rect.width() - 8 - fixed), 0.0);
    // The row is centred on the block, so x starts half the row's width left of the centre.
    double x = rect.center().x() - (fixed + labelWidth) / 2;
    const double centreY = rect.center().y();
    if (symbol) {
        platform::SymbolIcons::draw(painter, look.symbol,
                                    QRectF(x, centreY - look.symbolSize / 2.0, look.symbolSize, look.symbolSize),
                                    color);
        x += symbolWidth + (label ? spacing : 0);
    }
    if (label) {
        painter.setFont(labelFont);
        painter.setPen(color);
        const QRectF box(x, rect.top(), labelWidth, rect.height());
        // Text longer than its share ends in an ellipsis.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         labelMetrics.elidedText(look.label, Qt::ElideRight, labelWidth));
        x += labelWidth + spacing;
    }
    if (badge) {
        const QRectF chip(x, centreY - badgeSize.height() / 2, badgeSize.width(), badgeSize.height());
        painter.fillPath(continuousRoundedRectPath(chip, chip.height() / 2), withOpacity(colors.label(), 0.08));
        painter.setFont(badgeFont);
        painter.setPen(color);
        painter.drawText(chip, Qt::AlignCenter, autoText);
    }
}

// Every look value is interpolated by the selection share: unhovered at share 0.5 the fill opacity
// is 0.195, the outline 1.5 pt wide and the shadow radius 5.5.
void paintBlock(const TimelinePaintContext& context, const TimelineBlockLook& look, const QRectF& rect,
                double width, BlockState state, const std::vector<QRectF>& coveredBy) {
    QPainter& painter = context.painter;
    const QColor color = look.color(context.colors);
    const auto tint = [&color](double opacity) { return withOpacity(color, opacity); };
    // The resting look is the hovered one while the pointer is over the
    // block; selection wins over it.
    const double share = std::clamp(state.selection, 0.0, 1.0);
    const double restingFill = state.hovered ? 0.19 : 0.15;
    const QColor restingOutline = tint(state.hovered ? 0.4 : look.restingOutlineOpacity);
    DropShadow shadow;
    shadow.offset = QPointF(0, 1);
    shadow.opacity = lerp(state.hovered ? 0.07 : 0.035, 0.1, share);
    shadow.radius = lerp(4, 7, share);
    const QColor fill = tint(lerp(restingFill, 0.24, share));
    const QPen outline(platform::mixed(restingOutline, withOpacity(context.colors.blue(), 0.95), share),
                       lerp(1, 2, share));
    paintBlockBody(painter, rect, fill, outline, shadow);

    const QColor grip = withOpacity(context.colors.label(), lerp(0.16, 0.28, share));
    // Half the grip's 6 pt width, so the grips' outer edges stand gripInset in from the block's
    // ends.
    const double gripHalf = gripBar.width() + gripGap / 2;
    paintGrip(painter, rect.left() + gripInset + gripHalf, rect.center().y(), grip);
    // On a narrow block the right grip is held at the left grip's place instead of crossing it.
    paintGrip(painter, std::max(rect.right() - gripInset - gripHalf, rect.left() + gripInset + gripHalf),
              rect.center().y(), grip);

    const QColor content = withOpacity(context.colors.label(), lerp(0.72, 1, share));
    // Restores the painter after the content row's clip path.
    painter.save();
    paintContentRow(painter, look, rect, width, content, context.colors, coveredBy);
    painter.restore();
}

// What a block's painting may touch beyond its rectangle: its shadow.
constexpr QMarginsF blockPaintMargins{8, 8, 8, 10};

// A block painted from a kept picture of it: shaping its label and drawing
// its symbol cost far more than compositing the picture, and the playhead
// passes over a block at every tick of playback. The item holds on to the
// picture while it paints at the same place in the same colours.
class KeptBlockPicture {
public:
    // Holds everything the painting depends on, copied at build time.
    KeptBlockPicture(const TimelineBlockLook& look, const QRectF& rect, double width, BlockState state,
                     std::vector<QRectF> coveredBy)
        : look_(look), rect_(rect), width_(width), state_(state), coveredBy_(std::move(coveredBy)) {}

    void paint(const TimelinePaintContext& context) {
        QPainter& painter = context.painter;
        // Colours are resolved from the current palette at each paint, so a palette change makes a
        // new picture.
        const Colors colors{look_.color(context.colors), context.colors.blue(), context.colors.label()};
        // A look on its way is drawn once; kept pictures are for looks that stay.
        if (!state_.isSettled()) {
            paintBlock(context, look_, rect_, width_, state_, coveredBy_);
            return;
        }
        // A new picture is made when there is none yet, when the device transform changed (a
        // scroll or a new scale) or when the colours changed.
        if (!picture_ || painter.deviceTransform() != madeFor_ || colors != madeIn_) {
            madeFor_ = painter.deviceTransform();
            madeIn_ = colors;
            // The placement and the offset the picture is drawn at come from the painter and the
            // block's top-left.
            const PicturePlacement placement(painter, rect_.topLeft());
            offset_ = placement.offset();
            picture_ = PictureCache::shared().picture(key(placement, colors), [&] {
                // The block is painted at the local origin, grown by the shadow margins, so equal
                // blocks at different places can share a key.
                const QRectF local(QPointF(), rect_.size());
                std::vector<QRectF> coveredLocally;
                // The covering rectangles move into the same local coordinates as the block.
                for (const QRectF& above : coveredBy_) coveredLocally.push_back(above.translated(-rect_.topLeft()));
                return placement.render(local + blockPaintMargins, QRectF(), [&](QPainter& target) {
                    target.setRenderHint(QPainter::Antialiasing);
                    paintBlock(TimelinePaintContext{target, context.colors, context.visible}, look_, local, width_,
                               state_, coveredLocally);
                });
            });
        }
        if (picture_) {
            picture_->draw(painter, offset_);
        } else {
            // Without a picture the block is painted directly.
            paintBlock(context, look_, rect_, width_, state_, coveredBy_);
        }
    }

private:
    struct Colors {
        QColor look;
        QColor selection;
        QColor label;
        bool operator==(const Colors&) const = default;
    };

    QByteArray key(const PicturePlacement& placement, const Colors& colors) const {
        const std::string kind =
            (QStringLiteral("timeline-block ") + look_.symbol + QChar(0x1f) + look_.label).toStdString();
        // The key holds every input that changes the pixels: size, span width, selection, hover,
        // colours and the look's sizes and thresholds.
        QByteArray made = placement.key(kind, {rect_.width(), rect_.height(), width_, state_.selection,
                                               double(state_.hovered), double(colors.look.rgba()),
                                               double(colors.selection.rgba()), double(colors.label.rgba()),
                                               double(look_.symbolSize), double(look_.labelSize), look_.symbolFrom,
                                               look_.labelFrom, look_.restingOutlineOpacity, double(look_.autoBadge)});
        for (const QRectF& above : coveredBy_) {
            // Coverings are keyed relative to the block, matching the local coordinates they are
            // rendered in.
            made += PictureCache::key(" under", {above.x() - rect_.x(), above.y() - rect_.y(), above.width(),
                                                 above.height()});
        }
        return made;
    }

    TimelineBlockLook look_;
    QRectF rect_;
    double width_;
    BlockState state_;
    std::vector<QRectF> coveredBy_;
    QTransform madeFor_;
    Colors madeIn_;
    QPoint offset_;
    std::shared_ptr<const CachedPicture> picture_;
};

// Blocks are made only where the viewport shows them (or nearly): the
// pointer reaches no other, and a dragged block stays under the pointer.
// The widest a block grows beyond its span is 30 pt, its shadow 8 more.
constexpr double offscreenReach = 60;

// The part of the axis within 60 pt of the viewport; meets is true when a time span's x range
// overlaps it at all.
struct VisibleSpan {
    TimeAxis axis;
    double left;
    double right;

    bool meets(double startTime, double endTime) const {
        return axis.xPosition(startTime) <= right && axis.xPosition(endTime) >= left;
    }
};

VisibleSpan visibleSpan(const SegmentTimeline& timeline) {
    const QRectF visible = timeline.content()->visibleRect();
    return {timeline.axis(), visible.left() - offscreenReach, visible.right() + offscreenReach};
}

void dragStarted(SegmentTimeline& timeline) {
    timeline.state().isDraggingSegment = true;
    // Starting a block drag drops any trim handle selection.
    timeline.state().selectedTrimHandle.reset();
}

void dragEnded(SegmentTimeline& timeline) {
    timeline.state().isDraggingSegment = false;
    // Clearing the snap time takes the snap guide away.
    timeline.state().activeSnapTime.reset();
}

double snapBlockTime(SegmentTimeline& timeline, const TimelineBlock& block, double time) {
    return block.isSegment ? timeline.snapTime(block.id, std::nullopt, time)
                           : timeline.snapTime(std::nullopt, block.id, time);
}

// The latch keeps the block's times from the drag's first change; try_emplace leaves it alone
// afterwards, so each change works from where the block started and not from the block as rebuilt
// after the previous change. The pointer becomes the block's middle: the offset from the start's x
// less half the drawn width is turned into seconds at duration / width per point, so with duration
// 60 and width 1200 each point moves the block 0.05 s.
void moveChanged(SegmentTimeline& timeline, const TimelineBlock& block, double x) {
    dragStarted(timeline);
    auto& latches = timeline.state().blockMoveLatches;
    const auto [latch, _] = latches.try_emplace(block.id, BlockMoveLatch{block.startTime, block.endTime});
    const BlockMoveLatch from = latch->second;
    const TimeAxis axis = timeline.axis();
    const double duration = axis.duration;
    const double length = from.endTime - from.startTime;
    const double visualWidth = block.rect(timeline).width();
    double start = from.startTime + duration * (x - axis.xPosition(from.startTime) - visualWidth / 2) / axis.width;
    // The start is kept at 0 or later and the end at the duration or earlier.
    start = std::max(start, 0.0);
    if (start + length > duration) start = duration - length;
    start = snapBlockTime(timeline, block, start);
    // A move reports both times, keeping the block's length.
    block.onResize(start, start + length);
}

void moveEnded(SegmentTimeline& timeline, const TimelineBlock& block) {
    // Dropping the latch lets the next drag latch the block's new times.
    timeline.state().blockMoveLatches.erase(block.id);
    dragEnded(timeline);
}

// The time under the pointer, snapped, becomes the dragged edge. A left edge is held between 0 and
// the end less the minimum length, a right edge between the start plus the minimum length and the
// duration, the minimum length taking precedence when they cross.
void edgeChanged(SegmentTimeline& timeline, const TimelineBlock& block, bool left, double x) {
    dragStarted(timeline);
    const double time = snapBlockTime(timeline, block, timeline.axis().timeAtX(x));
    if (left) {
        block.onResize(std::max(std::min(time, block.endTime - TimelineBlock::minimumEdgeDragLength), 0.0),
                       std::nullopt);
    } else {
        block.onResize(std::nullopt, std::max(std::min(time, timeline.axis().duration),
                                              block.startTime + TimelineBlock::minimumEdgeDragLength));
    }
}

// The items of `blocks`, made in their order, each block told where the
// blocks stacked above it in its lane are drawn (a higher z, or the same z
// and made later).
void addLaneBlockItems(SegmentTimeline& timeline, std::vector<TimelineBlock> blocks, TimelineItems& items) {
    std::vector<QRectF> drawn;
    for (const TimelineBlock& block : blocks) {
        // Overlaps are judged on where blocks are drawn now, including selection animations.
        drawn.push_back(block.drawnRect(timeline, timeline.motions().blockSelection(block.id, block.selected)));
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        for (size_t j = 0; j < blocks.size(); ++j) {
            // A block is above another when its z is higher, or equal and it comes later in the
            // list.
            const bool above = blocks[j].z > blocks[i].z || (blocks[j].z == blocks[i].z && j > i);
            // Only blocks on the same lane top cover each other.
            if (above && blocks[j].laneY == blocks[i].laneY && drawn[j].intersects(drawn[i])) {
                blocks[i].coveredBy.push_back(drawn[j]);
            }
        }
        addTimelineBlockItems(timeline, blocks[i], items);
    }
}

}  // namespace

void paintBlockBody(QPainter& painter, const QRectF& rect, const QColor& fill, const QPen& outline,
                    const DropShadow& shadow) {
    const QPainterPath body = continuousRoundedRectPath(rect, TimelineBlock::cornerRadius);
    // Shadow, then fill, then outline; the empty brush makes drawPath stroke only.
    drawRoundedRectShadow(painter, rect, TimelineBlock::cornerRadius, shadow);
    painter.fillPath(body, fill);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);
}

// The settled rectangle: fully selected or not at all.
QRectF TimelineBlock::rect(const SegmentTimeline& timeline) const { return drawnRect(timeline, selected ? 1 : 0); }

QRectF TimelineBlock::drawnRect(const SegmentTimeline& timeline, double selection) const {
    const TimeAxis axis = timeline.axis();
    const double startX = axis.xPosition(startTime);
    // At least 1 pt wide, so a zero-length block still shows.
    const double width = std::max(axis.xPosition(endTime) - startX, 1.0);
    // The drawn width moves between the unselected and selected widths with the selection, and the
    // block rises by selectedRise at full selection.
    const double visualWidth = lerp(look.visualWidth(width, false), look.visualWidth(width, true), selection);
    return QRectF(startX, laneY - selectedRise * selection, visualWidth, height);
}

void addTimelineBlockItems(SegmentTimeline& timeline, const TimelineBlock& block, TimelineItems& items) {
    const TimeAxis axis = timeline.axis();
    // The pointer finds the block where it stands; it is drawn on its way.
    const QRectF rect = block.rect(timeline);
    // The block's span on the axis, at least 1 pt, which decides the content row's thresholds.
    const double width = std::max(axis.xPosition(block.endTime) - axis.xPosition(block.startTime), 1.0);
    const QString id = block.id.toString(QUuid::WithoutBraces);
    const BlockState state{timeline.motions().blockSelection(block.id, block.selected),
                           timeline.state().hoveredBlockID == block.id};
    const QRectF drawn = block.drawnRect(timeline, state.selection);

    TimelineItem body;
    body.id = QStringLiteral("block:") + id;
    body.z = block.z;
    // The bounds cover both the settled and the drawn rectangles plus the shadow margins.
    body.bounds = rect.united(drawn) + blockPaintMargins;
    // Held by shared_ptr so every copy of the paint function shares one kept picture.
    body.paint = [picture = std::make_shared<KeptBlockPicture>(block.look, drawn, width, state, block.coveredBy)](
                     const TimelinePaintContext& context) { picture->paint(context); };
    // Hits are tested on the settled shape, not the animated one.
    body.hitShape = continuousRoundedRectPath(rect, TimelineBlock::cornerRadius);
    body.toolTip = blockToolTip;
    body.onHover = [&timeline, blockID = block.id](bool hovered) {
        std::optional<QUuid>& hoveredID = timeline.state().hoveredBlockID;
        if (hovered) {
            hoveredID = blockID;
        } else if (hoveredID == blockID) {
            hoveredID.reset();
        }
    };
    // A click is the timeline's: it selects what lies under it.
    body.onTap = [&timeline](QPointF location) { handleTimelineClick(timeline, location); };
    // The block is captured by value, so a drag works from the times the block had when its items
    // were made.
    body.onDragChanged = [&timeline, block](const TimelineDrag& drag) {
        moveChanged(timeline, block, drag.location.x());
    };
    body.onDragEnded = [&timeline, block](const TimelineDrag&) { moveEnded(timeline, block); };
    items.push_back(std::move(body));

    // The grab zones at each end are sized from the settled width.
    const double zone = TimelineBlockLook::edgeZoneWidth(rect.width());
    for (const bool left : {true, false}) {
        TimelineItem edge;
        edge.id = (left ? QStringLiteral("blockStart:") : QStringLiteral("blockEnd:")) + id;
        edge.z = block.z;
        edge.bounds = left ? QRectF(rect.left(), rect.top(), zone, rect.height())
                           : QRectF(rect.right() - zone, rect.top(), zone, rect.height());
        edge.hitShape.addRect(edge.bounds);
        edge.toolTip = blockToolTip;
        edge.onDragChanged = [&timeline, block, left](const TimelineDrag& drag) {
            edgeChanged(timeline, block, left, drag.location.x());
        };
        edge.onDragEnded = [&timeline](const TimelineDrag&) { dragEnded(timeline); };
        items.push_back(std::move(edge));
    }
}

void addSegmentBlockItems(SegmentTimeline& timeline, TimelineItems& items) {
    const SegmentTimelineBindings& b = timeline.bindings();
    const std::optional<EditSegment>& selected = b.selectedSegment();
    const VisibleSpan visible = visibleSpan(timeline);
    std::vector<TimelineBlock> blocks;
    for (const EditSegment& segment : b.segments()) {
        // Blocks far outside the view are not made.
        if (!visible.meets(segment.startTime, segment.endTime)) continue;
        TimelineBlock block;
        block.id = segment.id;
        block.startTime = segment.startTime;
        block.endTime = segment.endTime;
        block.laneY = TimelineLayout::segmentLaneTop + TimelineLayout::blockTopInLane;
        block.z = segmentBlockZ;
        block.selected = selected && selected->id == segment.id;
        block.look = segmentBlockLook(segment);
        // The segment is captured as it was at build, which onUpdateSegment receives with the new
        // start, end or both.
        block.onResize = [&b, segment](std::optional<double> start, std::optional<double> end) {
            if (b.onUpdateSegment) b.onUpdateSegment(segment, start, end);
        };
        blocks.push_back(std::move(block));
    }
    addLaneBlockItems(timeline, std::move(blocks), items);
}

void addAnnotationBlockItems(SegmentTimeline& timeline, TimelineItems& items) {
    const SegmentTimelineBindings& b = timeline.bindings();
    const std::optional<QUuid> selectedID = b.selectedAnnotationID();
    const VisibleSpan visible = visibleSpan(timeline);
    std::vector<TimelineBlock> blocks;
    for (const Annotation& annotation : b.annotations()) {
        if (!visible.meets(annotation.startTime, annotation.endTime)) continue;
        const bool camera = annotation.type == AnnotationType::camera;
        TimelineBlock block;
        block.id = annotation.id;
        block.startTime = annotation.startTime;
        block.endTime = annotation.endTime;
        block.laneY =
            (camera ? TimelineLayout::cameraLaneTop : TimelineLayout::annotationLaneTop) + TimelineLayout::blockTopInLane;
        block.selected = selectedID == annotation.id;
        // The selected block draws above the others in its lane.
        block.z = block.selected ? selectedAnnotationBlockZ : annotationBlockZ;
        block.look = annotationBlockLook(annotation);
        block.isSegment = false;
        // The annotation as it is at the edit: the block is not made again
        // for changes it does not show (a move on the canvas), which the
        // edit must keep.
        block.onResize = [&b, id = annotation.id](std::optional<double> start, std::optional<double> end) {
            // The annotation is looked up again by id, so an annotation that no longer exists is
            // not updated.
            std::optional<Annotation> moved = editor_items::find(b.annotations(), id);
            if (!moved || !b.onUpdateAnnotation) return;
            if (start) moved->startTime = *start;
            if (end) moved->endTime = *end;
            b.onUpdateAnnotation(*moved);
        };
        blocks.push_back(std::move(block));
    }
    addLaneBlockItems(timeline, std::move(blocks), items);
}

}  // namespace kestrova
