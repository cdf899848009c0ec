/*
 * The timeline widget: a scroll area whose one child, a TimelineContent, paints the items
 * buildItems makes from the bindings and routes presses to them. refresh is the entry after any
 * change: it lays the content out for the zoom, starts or stops the read-out's fade, moves the
 * title editor, then compares what the items show with what they were last built from to choose
 * between a full rebuild and replacing only the playhead item. Drags on empty lane space scrub
 * through onSeek, and each step of the read-out motion replaces the playhead item so its presence
 * animates.
 */
#include "editor/timeline/segment_timeline.h"

#include "editor/timeline/marker_flags.h"
#include "editor/timeline/marker_title_editor.h"
#include "editor/timeline/playhead_layer.h"
#include "editor/timeline/timeline_click.h"
#include "editor/timeline/timeline_clip_blocks.h"
#include "editor/timeline/timeline_backdrop.h"
#include "editor/timeline/timeline_block.h"
#include "editor/timeline/timeline_content.h"
#include "editor/timeline/timeline_hit_range.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_ruler.h"
#include "editor/timeline/timeline_snapping.h"
#include "editor/timeline/trim_handles.h"
#include "editor/timeline/trimmed_range_overlay.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

namespace kestrova {

namespace {

// The read-out comes in and goes out easing out over 0.1 s.
constexpr double readoutTransitionSeconds = 0.1;

}  // namespace

SegmentTimeline::SegmentTimeline(SegmentTimelineBindings bindings, QWidget* parent)
    : QScrollArea(parent),
      bindings_(std::move(bindings)),
      readout_(platform::MotionCurve::easeOut(readoutTransitionSeconds)),
      motions_([this] { content_->invalidate(); }) {
    setObjectName(QStringLiteral("segmentTimeline"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps the size layoutContent gives it, wider than the viewport once zoomed,
    // instead of being stretched to the viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The area's own background shows through.
    viewport()->setAutoFillBackground(false);
    // Vertically fixed because layoutContent sets an exact height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    TimelineGestureDispatcher::ContentGestures gestures;
    gestures.onDragChanged = [this](const TimelineDrag& drag) { scrubChanged(drag); };
    gestures.onDragEnded = [this](const TimelineDrag&) { scrubEnded(); };
    gestures.onTap = [this](QPointF location) { handleTimelineClick(*this, location); };
    // The third callback lets the content call refresh, which is how the timeline is refreshed
    // after each item action.
    content_ = new TimelineContent([this](TimelineItems& items) { buildItems(items); }, std::move(gestures),
                                   [this] { refresh(); });
    content_->setAutoFillBackground(false);
    setWidget(content_);
    // A child of the content, so it scrolls with the chips it sits over.
    titleEditor_ = new MarkerTitleEditor(*this, content_);
    // Lane blocks are made for the part in view.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, content_, &TimelineContent::invalidate);

    // The playhead item is made with the presence it shows.
    connect(&readout_, &platform::Motion::valueChanged, this, [this] { followPlayhead(); });
    // Sizes the content before the first show so the first build sees a real width.
    layoutContent();
}

SegmentTimeline::~SegmentTimeline() = default;

// With an 800 pt viewport at zoom 2.5 the content is 2000 pt wide.
double SegmentTimeline::contentWidth() const { return viewport()->width() * bindings_.timelineZoom(); }

TimeAxis SegmentTimeline::axis() const { return TimeAxis{bindings_.duration(), contentWidth()}; }

double SegmentTimeline::snapTime(std::optional<QUuid> excludingSegmentID, std::optional<QUuid> excludingAnnotationID,
                                 double time, std::optional<TrimHandleSelection> excludingTrim) {
    SnapLandmarks landmarks;
    landmarks.enabled = bindings_.snappingEnabled();
    landmarks.duration = bindings_.duration();
    // A trim point being dragged would otherwise hold itself in place: a
    // slow drag never gets out of its own reach. 0 offers no trim landmark.
    landmarks.headTrim = excludingTrim == TrimHandleSelection::head ? 0 : bindings_.headTrim();
    landmarks.tailTrim = excludingTrim == TrimHandleSelection::tail ? 0 : bindings_.tailTrim();
    landmarks.segments = &bindings_.segments();
    landmarks.annotations = &bindings_.annotations();
    landmarks.markers = &bindings_.markers();
    const TimeAxis timeAxis = axis();
    const SnapResult snapped = kestrova::snapTime(landmarks, excludingSegmentID, excludingAnnotationID, time,
                                                  timeAxis.width, timeAxis.inset);
    // The snap guide's time is updated only when the snapper looked for a landmark; otherwise the
    // last one stays.
    if (snapped.looked) state_.activeSnapTime = snapped.landmark;
    return snapped.time;
}

// Layout goes first so contentWidth and the axis are current before anything compares or rebuilds.
// When nothing the items show has changed, only the playhead can have moved, and it is replaced
// alone; otherwise the new inputs are stored, the item animations follow them and every item is
// made again.
void SegmentTimeline::refresh() {
    layoutContent();
    followScrubbing();
    titleEditor_->follow();
    TimelineShownInputs shown = TimelineShownInputs::of(*this);
    if (shown == shown_) {
        // playheadTime_ is the time the current playhead item was made with, set by buildItems and
        // followPlayhead.
        if (bindings_.currentTime() != playheadTime_) followPlayhead();
        return;
    }
    shown_ = std::move(shown);
    motions_.follow(*this);
    content_->invalidate();
}

void SegmentTimeline::layoutContent() {
    // Only a zoom above 1 needs scrolling; at 1 the whole axis fits.
    const bool zoomed = bindings_.timelineZoom() > 1;
    setHorizontalScrollBarPolicy(zoomed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The scroll bar goes below the view rather than over the content.
    setFixedHeight(TimelineLayout::viewHeight + (zoomed ? horizontalScrollBar()->sizeHint().height() : 0));
    // Rounded up so a fractional width is not cut: 800 × 1.25 = 1000, while 333.3 becomes 334.
    const QSize size(int(std::ceil(contentWidth())), int(TimelineLayout::contentHeight));
    // Resizing only on a change avoids a needless relayout on every refresh.
    if (content_->size() != size) content_->resize(size);
}

// A new viewport width changes contentWidth and the axis, so everything is refreshed.
void SegmentTimeline::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    refresh();
}

QSize SegmentTimeline::sizeHint() const { return {400, TimelineLayout::viewHeight}; }

QSize SegmentTimeline::minimumSizeHint() const { return {0, TimelineLayout::viewHeight}; }

// Items are pushed in painting layers from backdrop to playhead; z decides the stacking. Recording
// the playhead's time here tells refresh the playhead item matches it.
void SegmentTimeline::buildItems(TimelineItems& items) {
    const double width = contentWidth();
    addBackdropItems(width, items);
    addRulerItem(*this, items);
    addClipBlockItems(*this, items);
    addSegmentBlockItems(*this, items);
    addAnnotationBlockItems(*this, items);
    addMarkerFlagItems(*this, items);
    addTrimmedRangeOverlayItem(*this, items);
    addTrimHandleItems(*this, items);
    addSnapGuideItem(*this, items);
    items.push_back(playheadItem(*this));
    playheadTime_ = bindings_.currentTime();
}

void SegmentTimeline::followPlayhead() {
    // Replaces the item with the same "playhead" id, leaving the other items as built.
    content_->replaceItem(playheadItem(*this));
    playheadTime_ = bindings_.currentTime();
}

void SegmentTimeline::scrubChanged(const TimelineDrag& drag) {
    // A drag already held by an item never scrubs.
    if (state_.isDraggingItem()) return;
    const TimeAxis timeAxis = axis();
    // The test is on drag.start, so the whole drag scrubs or does not according to where it began.
    if (!canStartScrub(drag.start, timeAxis, bindings_.segments(), bindings_.annotations())) return;
    // The flag makes the next refresh start fading the read-out in.
    state_.isScrubbingTimeline = true;
    if (bindings_.onSeek) bindings_.onSeek(timeAxis.timeAtX(drag.location.x()));
}

// Ending only clears the flag; the last change already sought.
void SegmentTimeline::scrubEnded() { state_.isScrubbingTimeline = false; }

void SegmentTimeline::followScrubbing() {
    // The animation is started only when scrubbing turns on or off, so repeated refreshes during a
    // scrub do not restart it.
    if (state_.isScrubbingTimeline == readoutShown_) return;
    readoutShown_ = state_.isScrubbingTimeline;
    readout_.animateTo(readoutShown_ ? 1 : 0);
}

}  // namespace kestrova
