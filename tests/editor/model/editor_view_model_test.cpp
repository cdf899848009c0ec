/*
 * Checks that EditorViewModel takes a saved project's editor state field by field, signalling
 * changed for each and clearing every selection. It also checks that the model finds a camera
 * recording stored beside the main video by file name.
 */
#include "editor/model/editor_view_model.h"

#include "project/editor_project.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

TEST(EditorViewModelTest, ApplyingAProjectPublishesEachFieldAndClearsSelections) {
    EditorViewModel model;
    EditorState state;
    state.segments = {{QUuid::createUuid(), SegmentType::trim, 1, 2}};
    state.markers = {{QUuid::createUuid(), 3, "Marker"}};
    state.headTrim = 0.75;
    state.clickEffect = ClickEffect::burst;
    // Built from editor state with one trim segment, one marker, a head trim and a click effect;
    // the remaining optional sources are left empty.
    const EditorProject project = EditorProject::editStateFromEditor(
        QUuid::createUuid(), "Demo", QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc(), "main.mp4",
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, state, {});

    model.setSelectedSegment(EditSegment{QUuid::createUuid()});
    model.setSelectedAnnotationID(QUuid::createUuid());
    model.setSelectedMarkerID(QUuid::createUuid());
    int changes = 0;
    QObject::connect(&model, &EditorViewModel::changed, [&] { ++changes; });
    model.applyProject(project, "/projects/Demo.kestrova");

    // At least 30 changed signals, counted only after the selections were set, so each published
    // field signals on its own.
    EXPECT_GE(changes, 30);
    EXPECT_EQ(model.headTrim(), 0.75);
    EXPECT_EQ(model.clickEffect(), ClickEffect::burst);
    ASSERT_EQ(model.segments().size(), 1u);
    EXPECT_EQ(model.segments()[0].type, SegmentType::trim);
    // Applying gives segments new ids, so the segment can't be compared by id with the state it
    // came from.
    EXPECT_NE(model.segments()[0].id, state.segments[0].id);
    EXPECT_EQ(model.markers()[0].title, "Marker");
    EXPECT_FALSE(model.selectedSegment());
    EXPECT_FALSE(model.selectedClip());
    EXPECT_FALSE(model.selectedAnnotationID());
    EXPECT_FALSE(model.selectedMarkerID());
}

TEST(EditorViewModelTest, FindsTheCameraVideoBesideTheMainVideo) {
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    EditorViewModel model;
    model.setMainVideoURL(folder / "Take_mac.mp4");
    const auto touch = [](const fs::path& file) { std::ofstream(file) << "x"; };

    EXPECT_NE(model.cameraVideoURL(), folder / "Take_camera.mp4");
    touch(folder / "Take_camera.mp4");
    EXPECT_EQ(model.cameraVideoURL(), folder / "Take_camera.mp4");
    EXPECT_EQ(model.editorState().cameraVideoURL, folder / "Take_camera.mp4");
    // With both files present, the name built from the whole stem, Take_mac_camera, wins over
    // Take_camera.
    touch(folder / "Take_mac_camera.mp4");
    EXPECT_EQ(model.cameraVideoURL(), folder / "Take_mac_camera.mp4");
}

}  // namespace
}  // namespace kestrova
