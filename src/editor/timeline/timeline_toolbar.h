#pragma once

#include "editor/timeline/timeline_bindings.h"

#include <QPointer>
#include <QToolBar>

class QAction;
class QMenu;
class QPushButton;
class QUndoStack;

namespace kestrova {

class EditorViewModel;
class TimelineZoomControl;
class TimelineZoomState;

// The row of editing commands above the timeline, left to right: undo,
// redo, Delete, a divider, Marker, Split, Add Trim, Add Zoom, Auto Zoom,
// More (a menu), then at the trailing edge the snapping switch, Fit
// timeline, adaptive zoom and the zoom group. States, labels and help texts
// follow the model, the undo stack, the zoom and the snapping switch. In a
// narrow window the controls that do not fit move into the bar's overflow
// menu, so the row never widens the window.
class TimelineToolbar : public QToolBar {
    Q_OBJECT
public:
    TimelineToolbar(EditorViewModel& model, TimelineZoomState& zoom, Binding<bool> snappingEnabled,
                    QWidget* parent = nullptr);

    // Reads every state, label and help text again.
    void refresh();

    QPushButton* undoButton() const { return undo_; }
    QPushButton* redoButton() const { return redo_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* markerButton() const { return marker_; }
    QPushButton* splitButton() const { return split_; }
    QPushButton* addTrimButton() const { return addTrim_; }
    QPushButton* addZoomButton() const { return addZoom_; }
    QPushButton* autoZoomButton() const { return autoZoom_; }
    QPushButton* moreButton() const { return more_; }
    QAction* duplicateAction() const { return duplicate_; }
    QAction* clearMarkersAction() const { return clearMarkers_; }
    QAction* removeAllZoomsAction() const { return removeAllZooms_; }
    QAction* originalAudioAction() const { return originalAudio_; }
    QPushButton* snappingButton() const { return snapping_; }
    QPushButton* fitButton() const { return fit_; }
    QPushButton* adaptiveZoomButton() const { return adaptive_; }
    TimelineZoomControl* zoomControl() const { return zoomControl_; }

private:
    void buildMoreMenu();
    void followUndoStack();
    void refreshMoreMenu();
    void refreshTints();

    EditorViewModel& model_;
    TimelineZoomState& zoom_;
    Binding<bool> snappingEnabled_;
    QPointer<QUndoStack> undoStack_;

    QPushButton* undo_;
    QPushButton* redo_;
    QPushButton* delete_;
    QPushButton* marker_;
    QPushButton* split_;
    QPushButton* addTrim_;
    QPushButton* addZoom_;
    QPushButton* autoZoom_;
    QPushButton* more_;
    QMenu* moreMenu_ = nullptr;
    QAction* duplicate_ = nullptr;
    QAction* clearMarkers_ = nullptr;
    QAction* removeAllZooms_ = nullptr;
    QAction* originalAudio_ = nullptr;
    QPushButton* snapping_;
    QPushButton* fit_;
    QPushButton* adaptive_;
    TimelineZoomControl* zoomControl_;

    // The looks last set, so that icons are drawn again only when they change.
    std::optional<bool> shownSnapping_;
    std::optional<bool> shownAdaptive_;
    std::optional<bool> shownOriginalAudio_;
};

}  // namespace kestrova
