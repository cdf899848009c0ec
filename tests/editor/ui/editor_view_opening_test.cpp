/*
 * Checks how the editor window opens a recording or a project package through the EditorViewTest
 * fixture. Opening reads side files, the duration and any project off the main thread; the
 * readOpeningFiles hook lets a test hold that read with semaphores and watch the window meanwhile.
 * Once loaded, the view applies a project's edit state and places masks saved before anchoring
 * onto the recording. It reports an unreadable project, an oversized track, links leading out of a
 * package or an unplayable video in alerts, which dismiss closes. The last cases use zoomIDs and
 * countOf to check that automatic zooms, keystrokes and camera overlays arrive once, leave no undo
 * steps and spare a project's own edits.
 */
#include "editor/timeline/timeline_zoom_state.h"
#include "editor/window/preview_canvas.h"
#include "editor/window/preview_frame.h"
#include "rendering/exact/export_frame_view.h"
#include "editor_view_fixture.h"

#include "support/large_tracks.h"

#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QUndoStack>

#include <thread>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;

class EditorViewOpeningTest : public testing::EditorViewTest {
protected:
    // ASSERT_NE can stand in this helper only because it returns void; a failure returns from the
    // helper, not from the test. After the first button is clicked, each test checks that the view
    // dropped its alert.
    static void dismiss(QMessageBox* alert) {
        ASSERT_NE(alert, nullptr);
        alert->buttons().front()->click();
    }
};

TEST_F(EditorViewOpeningTest, ARecordingOpensWithItsSideFilesPlayerAndDuration) {
    const fs::path video = trackedRecording("Take.mp4");
    EditorView& view = open(video);
    EditorViewModel& model = view.viewModel();
    // The player arrives while the window appears...
    ASSERT_NE(view.player(), nullptr);
    EXPECT_EQ(model.mainVideoURL(), video);
    EXPECT_TRUE(model.appliesInitialDeviceFrameDefaults);
    // ...the side files and the duration, read off the main thread, later.
    ASSERT_TRUE(loaded());
    // After loading, the opening flag is off and both tracks are present. The duration is within
    // 50 ms of ten seconds, and the project name comes from the file name "Take" with no folder.
    EXPECT_FALSE(view.isOpening());
    EXPECT_TRUE(model.mouseTrackData());
    EXPECT_TRUE(model.keyboardTrackData());
    EXPECT_NEAR(model.duration(), 10.0, 0.05);
    EXPECT_EQ(model.player(), view.player());
    EXPECT_EQ(view.currentProjectName(), "Take");
    EXPECT_FALSE(view.currentProjectFolderURL());

    // Hiding and showing again is not a new appearance.
    const std::shared_ptr<platform::MediaPlayer> player = view.player();
    host->hide();
    host->show();
    testing::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_EQ(view.player(), player);

    // A close tears the player down; the next showing opens the recording again.
    const int observers = player->timeObserverCount();
    model.play();
    host->close();
    EXPECT_FALSE(model.isPlaying());
    EXPECT_EQ(player->rate(), 0);
    EXPECT_LT(player->timeObserverCount(), observers);
    host->show();
    // The new player is created on showing, but the model adopts it later, hence the ten-second
    // wait.
    EXPECT_NE(view.player(), player);
    EXPECT_TRUE(waitUntil([&] { return model.player() == view.player(); }, std::chrono::seconds(10)));
}

TEST_F(EditorViewOpeningTest, AProjectAppliesItsEditStateMutedAsItsSoundSaysAndStartsAtItsHeadTrim) {
    EditorState state;
    state.headTrim = 0.5;
    // The first clip's last field, 2.0, is the speed the comment below calls double; the second
    // clip plays at 1.0.
    state.timelineClips = {TimelineClip{QUuid::createUuid(), 0, 1, 2.0}, TimelineClip{QUuid::createUuid(), 1, 2, 1.0}};
    state.includeOriginalAudioInExport = true;
    const fs::path folder = projectPackage("Launch Demo", recording("Take.mp4"), state);
    EditorView& view = open(folder / "main.mp4", folder, false);
    EXPECT_FALSE(view.viewModel().appliesInitialDeviceFrameDefaults);
    // Read with the recording, and applied once the duration is known.
    ASSERT_TRUE(loaded());
    ASSERT_NE(view.loadedProject(), nullptr);
    EXPECT_EQ(view.currentProjectName(), "Launch Demo");
    EXPECT_EQ(view.currentProjectFolderURL(), folder);
    EXPECT_TRUE(view.didApplyLoadedProject());
    EditorViewModel& model = view.viewModel();
    EXPECT_EQ(model.timelineClips().size(), 2u);
    // Two clips and a start at the 0.5 s head trim show that the saved state was applied once the
    // duration became known.
    EXPECT_DOUBLE_EQ(model.currentTime(), 0.5);
    // A clip at double speed mutes the preview although the sound is kept.
    EXPECT_TRUE(model.player()->isMuted());
}

TEST_F(EditorViewOpeningTest, AProjectWithANegativeHeadTrimStartsAtTheBeginning) {
    EditorState state;
    // A head trim of −3 is clamped so playback starts at 0. With no clips set, nothing plays
    // faster, so the preview stays unmuted.
    state.headTrim = -3;
    const fs::path folder = projectPackage("Early", recording("Take.mp4"), state);
    EditorView& view = open(folder / "main.mp4", folder, false);
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(view.didApplyLoadedProject());
    EXPECT_DOUBLE_EQ(view.viewModel().currentTime(), 0);
    EXPECT_FALSE(view.viewModel().player()->isMuted());
}

TEST_F(EditorViewOpeningTest, AnUnreadableProjectIsReportedAndNeverWrittenOver) {
    const fs::path folder = projectPackage("Broken", recording("Take.mp4"));
    // The JSON is cut off after its first field, so it cannot be parsed. Its bytes are kept to
    // prove that nothing overwrites them.
    writeText(folder / "project.json", "{ \"name\": \"Broken\", ");
    const std::string before = readText(folder / "project.json");

    EditorView& view = open(folder / "main.mp4", folder, false);
    ASSERT_TRUE(waitUntil([&] { return view.saveProjectFailedAlert() != nullptr; }));
    // A read failure reuses the save-failure alert, whose text is the stored error.
    EXPECT_EQ(view.saveProjectFailedAlert()->windowTitle(), "Save Project Failed");
    EXPECT_EQ(view.saveProjectFailedAlert()->text(), *view.saveProjectError());
    EXPECT_FALSE(view.saveProjectError()->isEmpty());
    EXPECT_EQ(view.loadedProject(), nullptr);
    // Without a usable project, the name falls back to the video's stem, "main", and no folder is
    // set.
    EXPECT_EQ(view.currentProjectName(), "main");
    EXPECT_FALSE(view.currentProjectFolderURL());
    // The video still opens.
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(view.didApplyLoadedProject());
    dismiss(view.saveProjectFailedAlert());
    // Dismissing clears the stored error as well as the alert.
    EXPECT_FALSE(view.saveProjectError());

    // Saving under the same name creates a new package elsewhere, up to ten seconds later. The
    // broken project.json stays byte for byte, and main.mp4 stays in place.
    view.saveProject("Broken");
    ASSERT_TRUE(waitUntil([&] { return view.currentProjectFolderURL().has_value(); }, std::chrono::seconds(10)));
    EXPECT_NE(*view.currentProjectFolderURL(), folder);
    EXPECT_TRUE(fs::exists(*view.currentProjectFolderURL() / "project.json"));
    EXPECT_EQ(readText(folder / "project.json"), before);
    EXPECT_TRUE(fs::exists(folder / "main.mp4"));
}

// The window reads what it opens off the main thread: held there, the window
// shows that it is opening, takes no edits and goes on handling events; a
// window closed meanwhile drops what was read.
TEST_F(EditorViewOpeningTest, OpeningReadsOffTheMainThreadAndShowsThatItOpens) {
    const fs::path video = trackedRecording("Take.mp4");
    // The reader releases started once it runs. gate holds the reader until the test releases it,
    // for at most 30 s; after that it reads anyway, because tryAcquire's result is ignored. reader
    // records the reading thread so it can be compared with the test's own.
    QSemaphore started;
    QSemaphore gate;
    std::thread::id reader;
    readOpeningFiles = [&](const fs::path& file, const std::optional<fs::path>& folder) {
        reader = std::this_thread::get_id();
        started.release();
        gate.tryAcquire(1, 30'000);
        // After the hold, the hook defers to the real reader so the opening completes normally.
        return EditorView::OpeningFiles::read(file, folder);
    };
    EditorView& view = open(video);
    ASSERT_TRUE(started.tryAcquire(1, 10'000));
    EXPECT_NE(reader, std::this_thread::get_id());
    EXPECT_TRUE(view.isOpening());
    ASSERT_NE(view.openingOverlay(), nullptr);
    EXPECT_TRUE(view.openingOverlay()->isVisible());
    // There is no track data yet, since the read has not returned.
    EXPECT_FALSE(view.viewModel().mouseTrackData());
    // The window follows a new size while the files are being read.
    host->resize(1100, 700);
    ASSERT_TRUE(waitUntil([&] { return view.openingOverlay()->size() == view.size(); }));
    testing::spinEventLoop(std::chrono::milliseconds(200));
    testing::saveScreenshot(host, "editor_opening");
    // Ctrl+S waits for the opening too.
    QTest::keyClick(host, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(view.showSaveProjectSheet());

    gate.release();
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(view.isOpening());
    EXPECT_EQ(view.openingOverlay(), nullptr);
    EXPECT_TRUE(view.viewModel().mouseTrackData());

    // Closed while its files are read, the window applies nothing of them.
    EditorView& closed = open(video);
    ASSERT_TRUE(started.tryAcquire(1, 10'000));
    host->close();
    // Closing ends the opening state at once. The 300 ms spin after releasing the gate gives the
    // finished read time to arrive, yet the model must still hold no track and a zero duration.
    EXPECT_FALSE(closed.isOpening());
    gate.release();
    testing::spinEventLoop(std::chrono::milliseconds(300));
    EXPECT_FALSE(closed.viewModel().mouseTrackData());
    EXPECT_EQ(closed.viewModel().duration(), 0);
}

// A mouse track longer than any recording is left out with a sentence; the
// rest of the recording opens.
TEST_F(EditorViewOpeningTest, ATrackPastTheEntryLimitIsLeftOutWithASentence) {
    const fs::path video = trackedRecording("Take.mp4");
    // One entry more than kTrackEntryLimit is the smallest track the limit rejects. Writing and
    // reading it takes long enough that the alert is given up to 60 s.
    testing::writeLongMouseTrack(MouseTrackData::sideFileURL(video), kTrackEntryLimit + 1);
    EditorView& view = open(video);
    ASSERT_TRUE(waitUntil([&] { return view.tracksLeftOutAlert() != nullptr; }, std::chrono::seconds(60)));
    EXPECT_EQ(view.tracksLeftOutAlert()->windowTitle(), "Track Left Out");
    // The alert names the side file by its file name: the video's stem followed by "_mouse.json".
    EXPECT_EQ(view.tracksLeftOutAlert()->text(),
              "The mouse track “Take_mouse.json” is left out: it holds more entries than ten hours of recording "
              "make.");
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(view.viewModel().mouseTrackData());
    // Only the mouse track is dropped; the keyboard track still loads.
    EXPECT_TRUE(view.viewModel().keyboardTrackData());
    testing::saveScreenshot(view.tracksLeftOutAlert(), "editor_track_left_out");
    dismiss(view.tracksLeftOutAlert());
    EXPECT_EQ(view.tracksLeftOutAlert(), nullptr);
}

// A privacy mask saved before masks lay on the recording is placed on it
// at opening, where the canvas showed it: a crop and another canvas shape
// then leave it on the pixels it hid. One saved on the recording stays as
// it is; the window has nothing to save or undo for either.
TEST_F(EditorViewOpeningTest, PrivacyMasksSavedBeforeArePlacedOnTheRecordingWhereTheySat) {
    Annotation saved = testing::annotation(AnnotationType::privacyMask, 0, 2);
    // The mask is solid pure green with no animation, so sampled pixels can be tested for green
    // below.
    saved.animationStyle = AnnotationAnimationStyle::none;
    saved.privacyMaskStyle = PrivacyMaskStyle::solid;
    saved.privacyMaskColor = QColor(0, 255, 0);
    saved.position = {0.7, 0.35};
    saved.overlaySize = {120, 70};
    // The copy gets a new id and the anchored flag, so the pair covers both the saved-before case
    // and the saved-on-recording case.
    Annotation pinned = saved;
    pinned.id = QUuid::createUuid();
    pinned.anchoredToRecording = true;
    pinned.position = {0.3, 0.6};
    EditorState state;
    state.annotations = {saved, pinned};
    const fs::path folder = projectPackage("Masked", recording("Take.mp4"), state);
    // Confirms that the package as written still holds the first mask unanchored, so any anchoring
    // seen later happens at opening.
    ASSERT_FALSE(EditorProject::read(folder).editState.annotations[0].anchoredToRecording) << "saved before";

    EditorView& view = open(folder / "main.mp4", folder, false);
    ASSERT_TRUE(loaded());
    EditorViewModel& model = view.viewModel();
    // The first mask is anchored during opening, which may finish after loaded(), hence the wait.
    // It becomes free-placed, while the pinned mask keeps its position and size.
    ASSERT_TRUE(waitUntil([&] { return model.annotations().size() == 2 && model.annotations()[0].anchoredToRecording; }));
    EXPECT_EQ(model.annotations()[0].placement, AnnotationPlacement::free);
    EXPECT_EQ(model.annotations()[1].position, pinned.position);
    EXPECT_EQ(model.annotations()[1].overlaySize, pinned.overlaySize);

    auto* canvas = view.findChild<PreviewCanvas*>();
    ASSERT_NE(canvas, nullptr);
    // Measurements wait until the canvas has drawn the current state.
    ASSERT_TRUE(waitUntil([&] { return canvas->isUpToDate(); }));
    // Where the canvas shows a mask now, and that as fractions of the
    // recording (nothing is zoomed).
    const auto shown = [&](const Annotation& mask) {
        // Builds the preview frame for the canvas's size and player layer, then asks the export
        // frame view where the mask is shown.
        const PreviewFrame frame = PreviewFrame::make(model, QSizeF(canvas->size()), canvas->playerLayer());
        return ExportFrameView(frame.state).privacyMaskPlacement(mask).shownRect();
    };
    const auto onRecording = [&](const QRectF& rect) {
        // Maps a canvas rectangle to fractions of the video content rectangle. For content at x
        // 100 with width 400, a rect at x 200 with width 100 becomes x 0.25, width 0.25.
        const QRectF& content = canvas->videoLayout().contentRect;
        return QRectF((rect.x() - content.x()) / content.width(), (rect.y() - content.y()) / content.height(),
                      rect.width() / content.width(), rect.height() / content.height());
    };
    const auto isGreenAt = [&](QPointF point) {
        const QImage& picture = canvas->picture();
        // The point is scaled by the device pixel ratio because the picture holds physical pixels.
        // The loose thresholds accept rendered values near pure green.
        const QColor c = picture.pixelColor((point * picture.devicePixelRatio()).toPoint());
        return c.green() > 200 && c.red() < 60 && c.blue() < 60;
    };
    // The unanchored original, measured as if still saved, is where the mask sat. The anchored
    // mask must show at the same place to within 1e-6.
    const QRectF sat = shown(saved);
    const QRectF placed = shown(model.annotations()[0]);
    EXPECT_NEAR(placed.x(), sat.x(), 1e-6);
    EXPECT_NEAR(placed.y(), sat.y(), 1e-6);
    EXPECT_NEAR(placed.width(), sat.width(), 1e-6);
    EXPECT_NEAR(placed.height(), sat.height(), 1e-6);
    EXPECT_TRUE(isGreenAt(placed.center()));
    const QRectF hidden = onRecording(placed);
    testing::saveScreenshot(host, "editor_saved_privacy_mask_on_recording");
    ASSERT_TRUE(waitUntil([&] { return model.undoManager() != nullptr; }));
    // Anchoring at opening leaves no undo step and no unsaved change.
    EXPECT_EQ(model.undoManager()->count(), 0);
    EXPECT_FALSE(view.hasUnsavedChanges());

    model.setCanvasAspectRatio(CaptureAspectRatio::ratio1x1);
    model.setCanvasCropEnabled(true);
    // A square canvas and a crop of the middle 80% both move the mask on the canvas. Converted
    // back to recording fractions, it must cover the same pixels to within 1e-9 and still show
    // green.
    model.setCanvasCropRegion({0.1, 0.1, 0.8, 0.8});
    ASSERT_TRUE(waitUntil([&] { return canvas->width() == canvas->height() && canvas->isUpToDate(); }));
    const QRectF cropped = shown(model.annotations()[0]);
    const QRectF stillHidden = onRecording(cropped);
    EXPECT_NEAR(stillHidden.x(), hidden.x(), 1e-9);
    EXPECT_NEAR(stillHidden.y(), hidden.y(), 1e-9);
    EXPECT_NEAR(stillHidden.width(), hidden.width(), 1e-9);
    EXPECT_NEAR(stillHidden.height(), hidden.height(), 1e-9);
    EXPECT_TRUE(isGreenAt(cropped.center()));
    testing::saveScreenshot(host, "editor_saved_privacy_mask_cropped");
}

// A received package whose side files, camera movie and sound are links
// leading out of it, by an absolute name or by "..", opens without them and
// names each in one alert; links that stay inside the package are followed.
TEST_F(EditorViewOpeningTest, FilesLeadingOutOfAPackageAreLeftOutAndNamed) {
    // Another recording, beside the packages, that the links reach.
    const fs::path other = trackedRecording("Other.mp4", true);
    // 48,000 constant samples make the sound file that one link reaches.
    testing::writeWav(file("Other.wav"), std::vector<int16_t>(48000, 3000));
    // Each package entry on the left is made a link to the matching file of the other recording on
    // the right.
    const std::map<std::string, fs::path> reached = {
        {"main_mouse.json", MouseTrackData::sideFileURL(other)},
        {"main_keyboard.json", KeyboardTrackData::sideFileURL(other)},
        {"main_camera.mp4", file("Other_camera.mp4")},
        {"assets/custom_sound.wav", file("Other.wav")},
    };
    EditorState state;
    Annotation camera;
    camera.type = AnnotationType::camera;
    camera.endTime = 2;
    state.annotations = {camera};
    const fs::path movie = recording("Main.mp4");

    enum class Link { absolute, climbing, inside };
    // absolute links to the target's full path. climbing uses a relative path, which
    // lexically_relative fills with ".." to leave the package. inside copies the target into media
    // and links to the copy relatively, so the link stays within the package.
    for (const Link link : {Link::absolute, Link::climbing, Link::inside}) {
        // The enum's number keeps each package's name distinct: Received 0, 1 and 2.
        const QString name = QStringLiteral("Received %1").arg(int(link));
        const fs::path folder = projects / (name + QStringLiteral(".kestrova")).toStdString();
        fs::create_directories(folder / "assets");
        fs::create_directories(folder / "media");
        fs::copy_file(movie, folder / "main.mp4");
        for (const auto& [inside, target] : reached) {
            const fs::path entry = folder / inside;
            switch (link) {
            case Link::absolute: fs::create_symlink(target, entry); break;
            case Link::climbing: fs::create_symlink(target.lexically_relative(entry.parent_path()), entry); break;
            case Link::inside:
                fs::copy_file(target, folder / "media" / target.filename());
                fs::create_symlink((folder / "media" / target.filename()).lexically_relative(entry.parent_path()), entry);
                break;
            }
        }
        // The project names the camera movie and the custom sound by package-relative paths, the
        // same entries that were made links.
        const EditorProject project = EditorProject::editStateFromEditor(
            QUuid::createUuid(), name, QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc(), "main.mp4",
            QStringLiteral("main_camera.mp4"), std::nullopt, std::nullopt, QStringLiteral("assets/custom_sound.wav"),
            state, {});
        writeText(folder / "project.json", project.encode());

        EditorView& view = open(folder / "main.mp4", folder, false);
        ASSERT_TRUE(loaded());
        ASSERT_TRUE(waitUntil([&] { return view.didApplyLoadedProject(); }));
        const EditorViewModel& model = view.viewModel();
        // The camera overlay carries its own camera path, which is checked along with the model's.
        const std::optional<fs::path>& cameraOfOverlay = model.annotations().at(0).cameraVideoURL;
        if (link == Link::inside) {
            EXPECT_EQ(view.filesLeftOutAlert(), nullptr);
            EXPECT_TRUE(model.mouseTrackData());
            EXPECT_TRUE(model.keyboardTrackData());
            // Followed links are reported by their entry paths in the package, not by where they
            // lead.
            EXPECT_EQ(model.cameraVideoURL(), folder / "main_camera.mp4");
            EXPECT_EQ(cameraOfOverlay, folder / "main_camera.mp4");
            EXPECT_EQ(model.customBackgroundSoundURL(), folder / "assets/custom_sound.wav");
            continue;
        }
        // Otherwise one alert holds a sentence per entry, each naming the full path inside the
        // package.
        ASSERT_NE(view.filesLeftOutAlert(), nullptr) << name.toStdString();
        EXPECT_EQ(view.filesLeftOutAlert()->windowTitle(), "Files Left Out");
        for (const auto& entry : reached) {
            const QString sentence = QStringLiteral("“%1” leads out of the project package. It was left out.")
                                         .arg(QString::fromStdString((folder / entry.first).string()));
            EXPECT_TRUE(view.filesLeftOutAlert()->text().contains(sentence)) << sentence.toStdString();
        }
        // All four files are left out together, and the overlay's camera path is cleared too.
        EXPECT_FALSE(model.mouseTrackData());
        EXPECT_FALSE(model.keyboardTrackData());
        EXPECT_EQ(model.cameraVideoURL(), std::nullopt);
        EXPECT_EQ(cameraOfOverlay, std::nullopt);
        EXPECT_EQ(model.customBackgroundSoundURL(), std::nullopt);
        if (link == Link::climbing) testing::saveScreenshot(view.filesLeftOutAlert(), "files_left_out_alert");
        dismiss(view.filesLeftOutAlert());
        EXPECT_EQ(view.filesLeftOutAlert(), nullptr);
    }
}

TEST_F(EditorViewOpeningTest, AVideoWithoutADurationIsReported) {
    // Plain text under a movie name has no duration, so the video cannot be played.
    writeText(file("Noise.mp4"), "not a movie");
    EditorView& view = open(file("Noise.mp4"));
    ASSERT_TRUE(waitUntil([&] { return view.videoUnavailableAlert() != nullptr; }));
    EXPECT_EQ(view.videoUnavailableAlert()->windowTitle(), "Cannot Open Video");
    // In plain words, not FFmpeg's.
    EXPECT_EQ(view.videoUnavailableAlert()->text(),
              QStringLiteral("“Noise.mp4” cannot be played. “%1” cannot be read: it is damaged or is not a movie.")
                  .arg(QString::fromStdString(file("Noise.mp4").string())));
    EXPECT_EQ(view.viewModel().duration(), 0);
    dismiss(view.videoUnavailableAlert());
    EXPECT_EQ(view.videoUnavailableAlert(), nullptr);
}


// Lists zoom segment ids in timeline order, so two calls can be compared to show that the zooms
// were neither regenerated nor reordered.
std::vector<QUuid> zoomIDs(const EditorViewModel& model) {
    std::vector<QUuid> ids;
    for (const EditSegment& segment : model.segments()) {
        if (segment.type == SegmentType::zoom) ids.push_back(segment.id);
    }
    return ids;
}

int countOf(const EditorViewModel& model, AnnotationType type) {
    const auto& annotations = model.annotations();
    return int(std::count_if(annotations.begin(), annotations.end(),
                             [type](const Annotation& a) { return a.type == type; }));
}

TEST_F(EditorViewOpeningTest, ARecordingGetsItsAutomaticEditsOnceAndWithoutUndoSteps) {
    // The true variant brings a camera movie, as the project test below confirms through its
    // main_camera.mp4.
    EditorView& view = open(trackedRecording("Take.mp4", true));
    ASSERT_TRUE(loaded());
    const EditorViewModel& model = view.viewModel();
    const std::vector<QUuid> zooms = zoomIDs(model);
    ASSERT_FALSE(zooms.empty());
    EXPECT_TRUE(model.hasAutoGeneratedZoomSegments());
    EXPECT_EQ(countOf(model, AnnotationType::keystroke), 1);
    EXPECT_EQ(countOf(model, AnnotationType::camera), 1);
    EXPECT_TRUE(view.didRunInitialAutoZoom() && view.didRunInitialAutoKeystrokes() &&
                view.didRunInitialAutoCameraOverlay());
    ASSERT_TRUE(waitUntil([&] { return model.undoManager() != nullptr; }));
    // The automatic edits were made without undo steps, so undo cannot remove them.
    EXPECT_EQ(model.undoManager()->count(), 0);
    // The timeline zoom was set for the content (here the minimum).
    EXPECT_EQ(view.timelineZoom().mode(), TimelineZoomMode::adaptive);

    // Hiding, showing, closing, showing again and then waiting for the new player must rerun no
    // pass: the zoom ids stay the same, with one keystroke, one camera overlay and no undo steps.
    host->hide();
    host->show();
    host->close();
    host->show();
    ASSERT_TRUE(waitUntil([&] { return model.player() == view.player(); }, std::chrono::seconds(10)));
    EXPECT_EQ(zoomIDs(model), zooms);
    EXPECT_EQ(countOf(model, AnnotationType::keystroke), 1);
    EXPECT_EQ(countOf(model, AnnotationType::camera), 1);
    EXPECT_EQ(model.undoManager()->count(), 0);
}

TEST_F(EditorViewOpeningTest, TheFirstZoomsNeedTheWindowsConsentAndAMouseTrack) {
    // With consent refused, the zoom pass counts as run yet adds nothing.
    EditorView& refused = open(trackedRecording("Take.mp4"), std::nullopt, false);
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(zoomIDs(refused.viewModel()).empty());
    EXPECT_TRUE(refused.didRunInitialAutoZoom());
    // The other passes run all the same.
    EXPECT_EQ(countOf(refused.viewModel(), AnnotationType::keystroke), 1);

    // For a recording without tracks, neither the zoom pass nor the keystroke pass is marked as
    // run, yet the camera overlay pass is.
    EditorView& untracked = open(recording("Plain.mp4"));
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(zoomIDs(untracked.viewModel()).empty());
    EXPECT_FALSE(untracked.didRunInitialAutoZoom());
    EXPECT_FALSE(untracked.didRunInitialAutoKeystrokes());
    EXPECT_TRUE(untracked.didRunInitialAutoCameraOverlay());
}

TEST_F(EditorViewOpeningTest, AProjectKeepsItsOwnEditsAndNeverGetsCameraOverlays) {
    EditorState withZoom;
    withZoom.segments = {testing::segment(SegmentType::zoom, 1, 3)};
    withZoom.annotations = {testing::annotation(AnnotationType::keystroke, 4, 5)};
    // The project brings one zoom from 1 to 3 s and one keystroke from 4 to 5 s, and its package
    // holds a camera movie.
    const fs::path folder = projectPackage("Zoomed", trackedRecording("Take.mp4", true), withZoom);
    ASSERT_TRUE(fs::exists(folder / "main_camera.mp4"));
    // Even where the first zooms are allowed, the project's own stay alone.
    EditorView& view = open(folder / "main.mp4", folder, true);
    ASSERT_TRUE(loaded());
    const EditorViewModel& model = view.viewModel();
    ASSERT_TRUE(view.didApplyLoadedProject());
    EXPECT_EQ(zoomIDs(model).size(), 1u);
    // The single zoom is the project's, not a generated one, and no camera overlay is added
    // despite the camera movie. All three passes still count as run.
    EXPECT_FALSE(model.hasAutoGeneratedZoomSegments());
    EXPECT_EQ(countOf(model, AnnotationType::keystroke), 1);
    EXPECT_EQ(countOf(model, AnnotationType::camera), 0);
    EXPECT_TRUE(view.didRunInitialAutoZoom() && view.didRunInitialAutoKeystrokes() &&
                view.didRunInitialAutoCameraOverlay());

    // Opened from the library (no first zooms), a project without zooms gets none.
    const fs::path bare = projectPackage("Bare", file("Take.mp4"));
    // Opened with the zooms refused, a project saved without zooms gains no zooms and no camera
    // overlay.
    EditorView& library = open(bare / "main.mp4", bare, false);
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(zoomIDs(library.viewModel()).empty());
    EXPECT_EQ(countOf(library.viewModel(), AnnotationType::camera), 0);
}

}  // namespace
}  // namespace kestrova
