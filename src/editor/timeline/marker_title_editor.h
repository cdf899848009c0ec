#pragma once

#include <QLineEdit>

namespace kestrova {

class SegmentTimeline;

// The in-place editor of a marker's title: a frameless field in a blue
// capsule, white text, 60 to 150 wide, over the marker's chip while the
// timeline edits that marker's title. Typing goes to the timeline's
// editingMarkerTitle; Return commits it. A child of the timeline content.
class MarkerTitleEditor : public QLineEdit {
    Q_OBJECT
public:
    MarkerTitleEditor(SegmentTimeline& timeline, QWidget* parent);

    // Shows the editor over the edited marker's chip with the timeline's
    // title text, or hides it when no marker is edited.
    void follow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void commit();

    SegmentTimeline& timeline_;
};

}  // namespace kestrova
