#pragma once

#include "editor/model/editor_view_model.h"
#include "platform/media/media_player.h"
#include "project/editor_project.h"
#include "support/test_environment.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kestrova::testing {

// A player on `file` that has read its file and shows its first frame.
inline std::shared_ptr<platform::MediaPlayer> readyPlayer(const std::filesystem::path& file,
                                                          std::unique_ptr<platform::AudioOutput> audio = nullptr) {
    auto player = std::make_shared<platform::MediaPlayer>(file, std::move(audio));
    EXPECT_TRUE(waitUntil([&] { return player->status() != platform::MediaPlayer::Status::loading; }));
    EXPECT_EQ(player->status(), platform::MediaPlayer::Status::ready) << player->errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([&] { return player->currentFrame().isValid(); }));
    return player;
}

// Waits until a seek of `player` has landed within a frame of `time`.
inline bool playerReaches(const platform::MediaPlayer& player, double time, double within = 0.05) {
    return waitUntil([&] { return std::abs(player.currentTime() - time) < within; }, std::chrono::seconds(3));
}

inline EditSegment segment(SegmentType type, double start, double end) {
    EditSegment s;
    s.id = QUuid::createUuid();
    s.type = type;
    s.startTime = start;
    s.endTime = end;
    return s;
}

inline TimelineClip clip(double start, double end, double speed = 1) {
    TimelineClip c;
    c.id = QUuid::createUuid();
    c.startTime = start;
    c.endTime = end;
    c.speed = speed;
    return c;
}

// Everything an undo step restores, in a form that compares field by field:
// the project document of the edit state (every field of every item), the
// items' identities in list order, the selections, the sound files and the
// dual-video layout.
struct EditSnapshot {
    EditorProject::EditState document;
    std::vector<QUuid> identities;
    std::optional<QUuid> selectedSegment, selectedClip, selectedAnnotation, selectedMarker;
    std::optional<std::filesystem::path> customBackgroundSoundURL;
    std::optional<QString> customBackgroundSoundFile;
    DualVideoSettings dualVideoSettings;

    bool operator==(const EditSnapshot&) const = default;
};

inline EditSnapshot editSnapshot(const EditorViewModel& model) {
    EditSnapshot s;
    const EditorState state = model.editorState();
    s.document = EditorProject::editStateFromEditor({}, {}, {}, {}, {}, {}, {}, {}, {}, state, {}).editState;
    for (const EditSegment& segment : state.segments) {
        s.identities.push_back(segment.id);
        for (const ZoomKeyframe& key : segment.zoomKeyframes) s.identities.push_back(key.id);
    }
    for (const TimelineClip& clip : state.timelineClips) s.identities.push_back(clip.id);
    for (const Annotation& annotation : state.annotations) {
        s.identities.push_back(annotation.id);
        for (const CameraKeyframe& key : annotation.cameraKeyframes) s.identities.push_back(key.id);
        for (const SpotlightKeyframe& key : annotation.spotlightKeyframes) s.identities.push_back(key.id);
    }
    for (const TimelineMarker& marker : state.markers) s.identities.push_back(marker.id);
    if (model.selectedSegment()) s.selectedSegment = model.selectedSegment()->id;
    if (model.selectedClip()) s.selectedClip = model.selectedClip()->id;
    s.selectedAnnotation = model.selectedAnnotationID();
    s.selectedMarker = model.selectedMarkerID();
    s.customBackgroundSoundURL = model.customBackgroundSoundURL();
    s.customBackgroundSoundFile = model.customBackgroundSoundFile();
    s.dualVideoSettings = model.dualVideoSettings();
    return s;
}

// A model with an undo stack and a clock the test sets, for checking the
// commands' undo steps.
struct CommandFixture {
    using Adjustment = std::function<void(EditorViewModel::Services&)>;

    double now = 100;
    QUndoStack stack;
    EditorViewModel model;

    // `adjust` changes the model's services before it is made.
    explicit CommandFixture(const Adjustment& adjust = {}) : model(services(adjust)) { model.setUndoManager(&stack); }

    EditorViewModel::Services services(const Adjustment& adjust = {}) {
        EditorViewModel::Services s = EditorViewModel::Services::system();
        s.clock = [this] { return now; };
        if (adjust) adjust(s);
        return s;
    }

    // Runs `command`, which must register one step named `actionName`:
    // undoing it gives back the state before, redoing it the state after.
    // The model is left in the state after.
    void expectStep(const QString& actionName, const std::function<void()>& command) {
        SCOPED_TRACE(actionName.toStdString());
        const EditSnapshot before = editSnapshot(model);
        const int steps = stack.count();
        command();
        const EditSnapshot after = editSnapshot(model);
        ASSERT_EQ(stack.count(), steps + 1) << "one step";
        EXPECT_EQ(stack.undoText(), actionName);
        EXPECT_FALSE(before == after) << "the command changed something";
        stack.undo();
        EXPECT_TRUE(editSnapshot(model) == before) << "undo restores the state before";
        stack.redo();
        EXPECT_TRUE(editSnapshot(model) == after) << "redo brings the edit back";
    }

    // Runs `command`, which must register no step and change nothing undo keeps.
    void expectNoStep(const std::function<void()>& command, const char* what = "") {
        SCOPED_TRACE(what);
        const EditSnapshot before = editSnapshot(model);
        const int steps = stack.count();
        command();
        EXPECT_EQ(stack.count(), steps) << "no step";
        EXPECT_TRUE(editSnapshot(model) == before) << "nothing changed";
    }
};

// The mouse track of a 1920 x 1080 screen recording of `duration` seconds:
// the pointer moves to a spot every 4 s, rests there and clicks 1 s after
// arriving, at 60 samples a second.
inline MouseTrackData clickingMouseTrack(double duration) {
    MouseTrackData track;
    track.frameWidth = 1920;
    track.frameHeight = 1080;
    track.sourceKind = MouseTrackSourceKind::screen;
    const auto spot = [](int index) { return QPointF(index % 2 ? 480 : 1440, index % 3 ? 270 : 810); };
    for (int i = 0; i / 60.0 <= duration; ++i) {
        const double t = i / 60.0;
        const int leg = int(t / 4);
        const double into = t - leg * 4;
        const QPointF from = leg == 0 ? QPointF(960, 540) : spot(leg - 1);
        const QPointF to = spot(leg);
        MousePositionSample sample;
        sample.timestamp = t;
        sample.position = into < 0.5 ? from + (to - from) * (into / 0.5) : to;
        track.positions.push_back(sample);
    }
    for (double t = 1.5; t < duration; t += 4) {
        MouseClickEvent click;
        click.timestamp = t;
        click.position = spot(int(t / 4));
        track.clicks.push_back(click);
    }
    return track;
}

// The identities of a list's items, in order.
template <typename Item>
std::vector<QUuid> identities(const std::vector<Item>& items) {
    std::vector<QUuid> ids;
    for (const Item& item : items) ids.push_back(item.id);
    return ids;
}

inline Annotation annotation(AnnotationType type, double start, double end) {
    Annotation a;
    a.id = QUuid::createUuid();
    a.type = type;
    a.startTime = start;
    a.endTime = end;
    return a;
}

}  // namespace kestrova::testing
