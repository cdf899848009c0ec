#pragma once

#include "editor/timeline/trim_handle_selection.h"
#include "platform/motion/motion.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>

namespace kestrova {

class SegmentTimeline;

// How far the timeline's animated looks have come: each block's and each
// trim handle's selected look (0 not selected, 1 selected; a spring may pass
// 1 a little), and the trim points the trimmed-range overlay shows with its
// badges' highlight (easing out). The items read them when they are made;
// every step of a motion makes them again.
class TimelineMotions : public QObject {
    Q_OBJECT
public:
    explicit TimelineMotions(std::function<void()> moved, QObject* parent = nullptr);
    ~TimelineMotions() override;

    // Heads for what the timeline's inputs and state show now. What it sees
    // for the first time (the first call, a new block) stands there at once.
    void follow(const SegmentTimeline& timeline);

    // A block not followed yet stands where `selected` puts it.
    double blockSelection(const QUuid& id, bool selected) const;
    double trimHandleSelection(TrimHandleSelection end) const;
    double shownHeadTrim() const { return headTrim_.value(); }
    // The end of the kept range the overlay shows.
    double shownKeptEnd() const { return keptEnd_.value(); }
    double badgeHighlight(TrimHandleSelection end) const;
    // Some look is on its way.
    bool isMoving() const;

private:
    void add(platform::Motion& motion);

    std::function<void()> moved_;
    std::map<QUuid, std::unique_ptr<platform::Motion>> blocks_;
    platform::Motion headHandle_;
    platform::Motion tailHandle_;
    platform::Motion headTrim_;
    platform::Motion keptEnd_;
    platform::Motion headBadge_;
    platform::Motion tailBadge_;
    bool followed_ = false;
};

}  // namespace kestrova
