#pragma once

#include "editor/timeline/time_axis.h"
#include "editor/timeline/timeline_bindings.h"
#include "editor/timeline/timeline_item.h"
#include "editor/timeline/timeline_motions.h"
#include "editor/timeline/timeline_shown_inputs.h"
#include "editor/timeline/timeline_view_state.h"

#include "platform/motion/motion.h"

#include <QScrollArea>

namespace kestrova {

class MarkerTitleEditor;
class TimelineContent;

// The editor's timeline: a strip (visible width x timelineZoom) x 190 in a
// view 194 high that scrolls sideways once zoomed in (its scroll bar shows
// only then), with the ruler band, the card with the marker band and the
// three lanes, and the playhead. It owns no editor data: it reads its
// bindings, writes them only from its items' gestures and reports edits
// through the callbacks. Dragging on empty lane space scrubs. Main thread.
//
// No widget per item: the content paints the items that buildItems makes
// (TimelineItem) and one gesture dispatcher gives each press to the topmost
// item under it, or to the content's own gestures (the scrub and the click).
class SegmentTimeline : public QScrollArea {
    Q_OBJECT
public:
    explicit SegmentTimeline(SegmentTimelineBindings bindings, QWidget* parent = nullptr);
    ~SegmentTimeline() override;

    const SegmentTimelineBindings& bindings() const { return bindings_; }
    // The timeline's own state. Item actions write it; the dispatcher
    // refreshes the timeline after each of them.
    const SegmentTimelineState& state() const { return state_; }
    SegmentTimelineState& state() { return state_; }

    // The content width W: the visible width times the zoom.
    double contentWidth() const;
    // The time axis over the content.
    TimeAxis axis() const;
    TimelineContent* content() const { return content_; }
    MarkerTitleEditor* markerTitleEditor() const { return titleEditor_; }

    // Snaps a dragged time onto the timeline's landmarks (ignoring the
    // dragged segment's or annotation's own, or the dragged trim point) and
    // shows the snap guide where it landed.
    double snapTime(std::optional<QUuid> excludingSegmentID, std::optional<QUuid> excludingAnnotationID,
                    double time, std::optional<TrimHandleSelection> excludingTrim = std::nullopt);

    // An input or the timeline's own state may have changed: it lays its
    // content out for the zoom and, when what its items show changed, makes
    // them again and repaints; else only the playhead follows the time, when
    // it moved.
    void refresh();

    // The scrub drag: seeks to the time under the pointer at every change of
    // a drag that began on empty lane space while nothing else is dragged,
    // and ends at the drag's end, which does not seek.
    void scrubChanged(const TimelineDrag& drag);
    void scrubEnded();
    // How far the scrub read-out has come in (0 gone, 1 shown); it eases in
    // and out over 0.1 s when scrubbing begins and ends.
    double readoutPresence() const { return readout_.value(); }
    // How far the items' animated looks have come.
    const TimelineMotions& motions() const { return motions_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildItems(TimelineItems& items);
    void layoutContent();
    void followScrubbing();
    // Only the playhead changed: its item alone is made again.
    void followPlayhead();

    SegmentTimelineBindings bindings_;
    SegmentTimelineState state_;
    // What the items were last made from.
    std::optional<TimelineShownInputs> shown_;
    TimelineContent* content_;
    MarkerTitleEditor* titleEditor_;
    platform::Motion readout_;
    TimelineMotions motions_;
    // The time the playhead item shows.
    double playheadTime_ = 0;
    bool readoutShown_ = false;
};

}  // namespace kestrova
