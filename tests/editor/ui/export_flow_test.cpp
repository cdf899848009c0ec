/*
 * Drives a real editor window through its whole export flow and checks what the user would see at
 * each step. The Export button opens an options dialog, and the dialog's Export hands off, after a
 * delay, to the fixture's `savePanel` stub. That stub records each request and answers with a
 * preset path, or with `std::nullopt` to stand for a cancelled panel. The fixture points the
 * export preferences at a fresh Exports folder. It can also put a shared `FrameGate` into the
 * window's export task, which holds frames back from the writer so the window can be inspected
 * mid-export. The tests then check the overlay, the success, failed and open-folder alerts, the
 * fixture's `revealed` list and, through `PaintCounter`, which widgets repaint during an export.
 */
#include "editor_view_fixture.h"
#include "editor/window/preview_canvas.h"
#include "export/editor_export_task.h"
#include "export/export_options_dialog.h"
#include "export/export_progress_overlay.h"
#include "export/frame_gate.h"
#include "export/segmented_picker.h"
#include "platform/media/movie_info.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;

class ExportFlowTest : public testing::EditorViewTest {
protected:
    // Members are initialised before this body runs, so `exports` (built from the base fixture's
    // `home`) is ready here. The preferences are set before any test opens a window, so every
    // window starts on MP4 with Exports as its folder, and no file is opened on its own, which
    // keeps `revealed` empty unless a test asks for it.
    ExportFlowTest() {
        AppPreferences& preferences = AppPreferences::shared();
        preferences.setDefaultExportFormat(ExportFormatOption::mp4);
        preferences.setDefaultExportDirectory(QString::fromStdString(exports.string()));
        preferences.setAutoOpenExportedFile(false);
        // The folder must exist, or the panel's start folder falls back to the videos folder and
        // the `startFolder == exports` check fails.
        fs::create_directories(exports);
    }
    // Before the window goes, which waits for its export.
    ~ExportFlowTest() override { gate->release(); }

    // Found by object name, so the window must keep naming its button "exportButton".
    QPushButton* exportButton() const { return view->findChild<QPushButton*>("exportButton"); }

    // The Export command, then the options dialog's Export.
    void exportTo(const std::optional<fs::path>& destination) {
        // Set before the click: the panel is only asked later, after the dialog has closed and the
        // delay has passed.
        savePanel.answer = destination;
        QTest::mouseClick(exportButton(), Qt::LeftButton);
        ASSERT_NE(view->exportOptionsDialog(), nullptr);
        QTest::mouseClick(view->exportOptionsDialog()->exportButton(), Qt::LeftButton);
        // Confirming closes the options at once; the save panel request comes afterwards.
        ASSERT_FALSE(view->showExportOptions());
    }

    // The count is cumulative across the test, so `times` is the total number of requests expected
    // so far, not the number of new ones.
    bool panelAsked(size_t times) const {
        return waitUntil([&] { return savePanel.requests.size() >= times; });
    }

    // The window's exports from now on keep their frames from `frame` on
    // away from the writer until the gate is released.
    void holdExportsFrom(int64_t frame) {
        // The hold is set first and then handed to the task, so the first export started after
        // this call already sees it.
        gate->hold(frame);
        ParallelFrameRenderer::Options options;
        options.gate = gate;
        // Only the first `EditorExportTask` under the view receives the options.
        view->findChild<EditorExportTask*>()->setRenderOptions(options);
    }

    // Keeps the order of `alert->buttons()`, which is also the order the tests rely on when they
    // click `front()` or `back()`.
    static QStringList buttonTexts(QMessageBox* alert) {
        QStringList texts;
        for (QAbstractButton* button : alert->buttons()) texts << button->text();
        return texts;
    }

    fs::path exports = home.root() / "Exports";
    // Shared because the renderer's options hold the same gate that the fixture later releases.
    std::shared_ptr<FrameGate> gate = std::make_shared<FrameGate>();
};

TEST_F(ExportFlowTest, TheSavePanelComesAfterTheOptionsWithTheSuggestedName) {
    EditorView& view = open(recording("Demo 1.mov"));
    ASSERT_TRUE(loaded());
    QElapsedTimer sinceConfirm;
    // A `nullopt` answer plays the user cancelling the panel.
    exportTo(std::nullopt);
    // Started once the dialog has been confirmed, so the elapsed time below measures only the
    // delay before the panel. The 10 ms margin allows for timer granularity.
    sinceConfirm.start();
    ASSERT_TRUE(panelAsked(1));
    EXPECT_GE(sinceConfirm.elapsed(), EditorView::exportSavePanelDelay - 10);
    const platform::SavePanelRequest& request = savePanel.requests.back();
    // The recording's stem followed by the extension of the chosen container.
    EXPECT_EQ(request.suggestedFileName, "Demo 1.mp4");
    EXPECT_EQ(request.extension, "mp4");
    EXPECT_EQ(request.fileTypeDescription, "MPEG-4 Movie");
    EXPECT_EQ(request.startFolder, exports);
    EXPECT_TRUE(request.canCreateDirectories);
    // A cancelled panel ends it: no overlay, no alert.
    EXPECT_FALSE(view.isExporting());
    EXPECT_EQ(view.exportProgressOverlay(), nullptr);

    ExportOptions mov = view.exportOptions();
    mov.videoContainer = VideoContainer::mov;
    // Called directly, without the dialog. Each call adds one request, which is how the count
    // reaches 3 by the spin below (`exportTo`, then here, then the GIF call).
    view.presentExportSavePanel(mov);
    EXPECT_EQ(savePanel.requests.back().suggestedFileName, "Demo 1.mov");
    ExportOptions gif = mov;
    gif.format = ExportFormat::gif;
    view.setCurrentProjectName("Launch: Day");
    view.presentExportSavePanel(gif);
    // ":" becomes "-" in the suggested name only; the project name itself is left as it was.
    EXPECT_EQ(savePanel.requests.back().suggestedFileName, "Launch- Day.gif");
    EXPECT_EQ(savePanel.requests.back().fileTypeDescription, "GIF Image");
    EXPECT_EQ(view.currentProjectName(), "Launch: Day");

    // The dialog's Cancel closes it and exports nothing; the edited options
    // stay until the next Export command resets them.
    QTest::mouseClick(exportButton(), Qt::LeftButton);
    ExportOptionsDialog* dialog = view.exportOptionsDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setOptions(gif);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(view.showExportOptions());
    EXPECT_EQ(view.exportOptions(), gif);
    // Waiting past the delay shows that Cancel scheduled no panel: the count stays at the three
    // requests made above.
    testing::spinEventLoop(std::chrono::milliseconds(EditorView::exportSavePanelDelay + 100));
    EXPECT_EQ(savePanel.requests.size(), 3u);
    QTest::mouseClick(exportButton(), Qt::LeftButton);
    // The Export command starts again from the preferences' default, which is video, not the GIF
    // left behind by the cancelled dialog.
    EXPECT_EQ(view.exportOptions().format, ExportFormat::video);
}

TEST_F(ExportFlowTest, TheOptionsDialogEditsTheWindowsOptionsAndItsExportOpensThePanel) {
    EditorView& view = open(recording("Demo 1.mov"));
    ASSERT_TRUE(loaded());
    savePanel.answer = std::nullopt;
    QTest::mouseClick(exportButton(), Qt::LeftButton);
    ExportOptionsDialog* dialog = view.exportOptionsDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // Window-modal on the editor's top-level window, so it blocks only that window.
    EXPECT_EQ(dialog->parentWidget(), view.window());
    EXPECT_EQ(dialog->options(), view.exportOptions()) << "it opens on the preferences' defaults";

    // Segment 1 is GIF. The picker writes into the window's options at once, before the dialog's
    // Export is pressed.
    QTest::mouseClick(dialog->formatPicker()->segment(1), Qt::LeftButton);
    EXPECT_EQ(view.exportOptions().format, ExportFormat::gif);
    testing::saveScreenshot(dialog, "export_options_dialog_over_the_editor");
    QTest::mouseClick(dialog->exportButton(), Qt::LeftButton);
    EXPECT_FALSE(view.showExportOptions());
    ASSERT_TRUE(panelAsked(1));
    EXPECT_EQ(savePanel.requests.back().suggestedFileName, "Demo 1.gif");
    // The dialog is torn down after the panel has been asked, so its disappearance has to be
    // waited for.
    EXPECT_TRUE(waitUntil([&] { return view.exportOptionsDialog() == nullptr; }));
}

TEST_F(ExportFlowTest, AnExportRunsUnderItsOverlayAloneAndEndsInTheSuccessAlert) {
    EditorView& view = open(recording("Demo 1.mov"));
    ASSERT_TRUE(loaded());
    // Drawn frame by frame (a recording exported as it is would be copied),
    // its first frame waiting at the writer while the window is looked at.
    Annotation title = testing::annotation(AnnotationType::text, 0, 1);
    title.text = QStringLiteral("Drawn");
    view.viewModel().setAnnotations({title});
    const fs::path destination = exports / "Demo 1.mp4";
    // Holding from frame 0 stops the first frame at the writer, so the export stays in progress
    // for as long as the test needs.
    holdExportsFrom(0);
    exportTo(destination);
    // The gate reports a waiting frame only once rendering has actually reached the writer; 60 s
    // leaves room for a slow decode start.
    ASSERT_TRUE(waitUntil([&] { return gate->waitingFrame().has_value(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(view.isExporting());
    ExportProgressOverlay* overlay = view.exportProgressOverlay();
    ASSERT_NE(overlay, nullptr);
    // The overlay covers the whole view, and the Export button is disabled beneath it.
    EXPECT_EQ(overlay->geometry(), view.rect());
    EXPECT_FALSE(exportButton()->isEnabled());
    testing::saveScreenshot(host, "export_progress_over_the_editor");
    // No second export while this one runs.
    view.setExportDefaultsAndShowSheet();
    EXPECT_FALSE(view.showExportOptions());
    view.presentExportSavePanel(view.exportOptions());
    EXPECT_EQ(savePanel.requests.size(), 1u);
    gate->release();

    ASSERT_TRUE(waitUntil([&] { return view.exportSuccessAlert() != nullptr; }, std::chrono::seconds(60)));
    EXPECT_FALSE(view.isExporting());
    EXPECT_EQ(view.exportProgressOverlay(), nullptr);
    // The progress finishes at exactly 1, and the exported path becomes the window's current file.
    EXPECT_DOUBLE_EQ(view.exportProgress(), 1);
    EXPECT_EQ(view.exportedFileURL(), destination);
    EXPECT_TRUE(exportButton()->isEnabled());
    QMessageBox* alert = view.exportSuccessAlert();
    EXPECT_EQ(alert->windowTitle(), "Export Successful");
    EXPECT_EQ(alert->text(), "Your recording has been exported successfully.");
    EXPECT_EQ(buttonTexts(alert), (QStringList{"Open Folder", "OK"}));
    // A two-second recording gives a file of about two seconds, checked by reading the written
    // movie.
    EXPECT_NEAR(platform::readMovieInfo(destination).duration, 2.0, 0.1);
    // Without the preference the file is shown only on request.
    EXPECT_TRUE(revealed.empty());
    testing::saveScreenshot(alert, "export_successful_alert");
    // `front()` is "Open Folder", going by the button order checked just above.
    alert->buttons().front()->click();
    EXPECT_EQ(revealed, std::vector<fs::path>{destination});
    EXPECT_FALSE(view.showExportSuccess());

    // With auto-open on, the reveal happens with no click, adding exactly one entry to `revealed`.
    AppPreferences::shared().setAutoOpenExportedFile(true);
    exportTo(exports / "Again.mp4");
    ASSERT_TRUE(waitUntil([&] { return view.exportSuccessAlert() != nullptr; }, std::chrono::seconds(60)));
    EXPECT_EQ(revealed.back(), exports / "Again.mp4");
    EXPECT_EQ(revealed.size(), 2u);
}

// A desktop that cannot open folders: the automatic opening after the
// export and each "Open Folder" say so in one alert naming where the movie
// is.
TEST_F(ExportFlowTest, WithoutAFolderOpenerTheAlertSaysWhereTheMovieIs) {
    // With no file opener and reveals routed through the desktop, each reveal attempt is still
    // recorded in `revealed` but fails.
    testing::ScopedNoFileOpener noOpener;
    revealsThroughDesktop = true;
    AppPreferences::shared().setAutoOpenExportedFile(true);
    EditorView& view = open(recording("Demo 1.mov"));
    ASSERT_TRUE(loaded());
    const fs::path destination = exports / "Demo 1.mp4";
    exportTo(destination);
    ASSERT_TRUE(waitUntil([&] { return view.exportSuccessAlert() != nullptr; }, std::chrono::seconds(60)));
    EXPECT_EQ(revealed, std::vector<fs::path>{destination});
    QMessageBox* failed = view.openFolderFailedAlert();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->windowTitle(), "Cannot Open Folder");
    EXPECT_EQ(failed->text(), platform::revealInFileManagerFailure(destination));
    EXPECT_TRUE(failed->text().contains(QString::fromStdString(exports.string())));
    // Exactly one such alert exists under the host, so the automatic reveal produced a single
    // failure alert.
    EXPECT_EQ(host->findChildren<QMessageBox*>("openFolderFailedAlert").size(), 1);
    testing::saveScreenshot(failed, "export_open_folder_failed_alert");
    failed->buttons().front()->click();
    // The alert goes away asynchronously after its button is clicked.
    ASSERT_TRUE(waitUntil([&] { return view.openFolderFailedAlert() == nullptr; }));

    // "Open Folder" of the success alert: one more attempt, one more alert.
    view.exportSuccessAlert()->buttons().front()->click();
    // One click gives one more attempt (two in all) and a fresh alert with the same text.
    EXPECT_EQ(revealed.size(), 2u);
    ASSERT_NE(view.openFolderFailedAlert(), nullptr);
    EXPECT_EQ(view.openFolderFailedAlert()->text(), platform::revealInFileManagerFailure(destination));
    view.openFolderFailedAlert()->buttons().front()->click();
}

// Counts the paint events its widgets receive.
class PaintCounter : public QObject {
public:
    // Returning `false` from the filter lets every paint through; the counter only observes.
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    // The filters stay installed after this; later paints are simply not counted.
    void stop() { counting_ = false; }
    int paints = 0;
    // Joined into the failure message, so a failing test names the widgets that repainted.
    QStringList painted;  // the class of each widget painted

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (counting_ && event->type() == QEvent::Paint) {
            ++paints;
            painted.append(QString::fromLatin1(watched->metaObject()->className()));
        }
        return false;
    }

private:
    bool counting_ = true;
};

// The progress moves on the overlay's bar and percentage, and the spinner
// turns, while the window beneath is shown as a still: once it has settled,
// nothing under the overlay is painted again for them until the export ends.
TEST_F(ExportFlowTest, WhileExportingOnlyTheOverlayRepaints) {
    testing::GeneratedMovie movie;
    // 300 frames keep the export running long enough to give several progress reports.
    movie.frames = 300;
    EditorView& view = open(recording("Demo 1.mov", movie));
    ASSERT_TRUE(loaded());
    // Drawn frame by frame, reporting as it goes.
    view.viewModel().setBackgroundType(BackgroundType::gradient);
    view.viewModel().setBackgroundPadding(20);
    ExportOptions options = view.exportOptions();
    options.videoQuality = ExportQuality::low720p;
    PaintCounter overlayPaints;
    PaintCounter beneathPaints;
    bool watching = false;
    int overlayPaintsBeforeWatching = 0;
    std::vector<int> barValues;
    std::vector<QString> percentages;
    // Runs on each progress report, inside the view's context, while the export is running.
    QObject::connect(view.findChild<EditorExportTask*>(), &EditorExportTask::progressChanged, &view, [&] {
        ExportProgressOverlay* overlay = view.exportProgressOverlay();
        if (!overlay) return;
        // The first report sets up the watch on the overlay, and the watch on the window beneath
        // stops when the overlay is destroyed.
        if (barValues.empty()) {
            overlayPaints.watch(overlay);
            // Once the export ends the window beneath shows again.
            QObject::connect(overlay, &QObject::destroyed, &view, [&] { beneathPaints.stop(); });
        }
        // The bar counts to 1000 at completion, going by the checks after the export.
        barValues.push_back(overlay->findChild<QProgressBar*>()->value());
        for (QLabel* label : overlay->findChildren<QLabel*>()) {
            if (label->text().endsWith('%')) percentages.push_back(label->text());
        }
        // Once the overlay shows its still of the window beneath (its first
        // paint takes it, and progress can come before that paint) and that
        // window has its last picture, only the overlay's repaints are to
        // come.
        if (watching || barValues.size() < 3 || overlayPaints.paints == 0 ||
            !view.findChild<PreviewCanvas*>()->isUpToDate()) {
            return;
        }
        testing::saveScreenshot(view.window(), "export_progress_over_a_still_of_the_editor");
        watching = true;
        // The overlay's paints up to this point are the baseline; only repaints after it count as
        // evidence of progress and spinner updates.
        overlayPaintsBeforeWatching = overlayPaints.paints;
        // Every widget that is neither the overlay nor inside it counts as "beneath".
        for (QWidget* widget : view.findChildren<QWidget*>()) {
            if (widget != overlay && !overlay->isAncestorOf(widget)) beneathPaints.watch(widget);
        }
    });
    savePanel.answer = exports / "Demo 1.mp4";
    // Called directly, so the low-720p options are used without going through the dialog.
    view.presentExportSavePanel(options);
    ASSERT_TRUE(waitUntil([&] { return view.exportSuccessAlert() != nullptr; }, std::chrono::seconds(60)));

    // At least three reports come before watching starts, and at least one more comes after.
    ASSERT_GE(barValues.size(), 4u);
    EXPECT_TRUE(std::is_sorted(barValues.begin(), barValues.end()));
    // The middle report is already past zero, so the bar moved during the export and not only at
    // its end.
    EXPECT_GT(barValues.at(barValues.size() / 2), 0);
    EXPECT_EQ(barValues.back(), 1000);
    EXPECT_EQ(percentages.back(), "100%");
    ASSERT_TRUE(watching);
    EXPECT_GT(overlayPaints.paints, overlayPaintsBeforeWatching)
        << "the overlay repainted for the progress and the spinner";
    EXPECT_EQ(beneathPaints.paints, 0) << "the window beneath was painted again: "
                                       << beneathPaints.painted.join(' ').toStdString();
}

TEST_F(ExportFlowTest, AFailedExportIsReportedAndKeepsThePreviousFile) {
    const fs::path video = recording("Demo 1.mov");
    EditorView& view = open(video);
    ASSERT_TRUE(loaded());
    // A first successful export sets the current exported file, which a failed export must leave
    // unchanged.
    exportTo(exports / "First.mp4");
    ASSERT_TRUE(waitUntil([&] { return view.exportSuccessAlert() != nullptr; }, std::chrono::seconds(60)));
    // `back()` is "OK", which closes the alert without revealing anything.
    view.exportSuccessAlert()->buttons().back()->click();

    // Over its own source: refused.
    ::testing::internal::CaptureStdout();
    exportTo(video);
    ASSERT_TRUE(waitUntil([&] { return view.exportFailedAlert() != nullptr; }, std::chrono::seconds(60)));
    const std::string logged = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(view.isExporting());
    EXPECT_EQ(view.exportProgressOverlay(), nullptr);
    // The exported path is still the earlier file, and no success alert is shown.
    EXPECT_EQ(view.exportedFileURL(), exports / "First.mp4");
    EXPECT_FALSE(view.showExportSuccess());
    EXPECT_EQ(view.exportFailedAlert()->windowTitle(), "Export Failed");
    const QString message = view.exportFailedAlert()->text();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_NE(logged.find("Export failed: " + message.toStdString()), std::string::npos) << logged;
    // The source recording is still readable at about two seconds, so it was not overwritten.
    EXPECT_NEAR(platform::readMovieInfo(video).duration, 2.0, 0.1);
    view.exportFailedAlert()->buttons().front()->click();
    // Unlike the other alerts, this one is gone as soon as its button is clicked.
    EXPECT_EQ(view.exportFailedAlert(), nullptr);
}

// A folder the export cannot or must not write to (one that is missing, one
// inside a project package) is found before the first frame, and the alert
// names it in plain words.
TEST_F(ExportFlowTest, AFolderThatCannotBeWrittenIsReportedBeforeAnyFrame) {
    EditorView& view = open(recording("Demo 1.mov"));
    ASSERT_TRUE(loaded());
    const fs::path missing = exports / "Gone";
    const fs::path package = exports / "Demo.kestrova";
    // A folder ending in ".kestrova" with content inside stands for a project package.
    fs::create_directories(package / "assets");
    struct Case {
        fs::path destination;
        QString message;
        QString screenshot;
    };
    const Case cases[] = {
        {missing / "Demo 1.mp4",
         QStringLiteral("The folder “%1” does not exist. Choose another folder.").arg(QString::fromStdString(missing.string())),
         "export_failed_missing_folder_alert"},
        {package / "assets" / "My export.mp4",
         QStringLiteral("“%1” is a Kestrova project, whose files are rewritten each time the project is saved. Choose "
                        "a folder outside it for the export.")
             .arg(QString::fromStdString(package.string())),
         "export_failed_inside_a_project_alert"},
    };
    // The largest progress reported over both cases, so a zero at the end of each case proves that
    // no frame was drawn before the refusal.
    double mostProgress = 0;
    QObject::connect(view.findChild<EditorExportTask*>(), &EditorExportTask::progressChanged, &view,
                     [&](double value) { mostProgress = std::max(mostProgress, value); });
    for (const Case& c : cases) {
        exportTo(c.destination);
        ASSERT_TRUE(waitUntil([&] { return view.exportFailedAlert() != nullptr; }));
        EXPECT_EQ(mostProgress, 0) << "no frame was drawn";
        EXPECT_FALSE(view.isExporting());
        EXPECT_EQ(view.exportFailedAlert()->text(), c.message);
        testing::saveScreenshot(view.exportFailedAlert(), c.screenshot);
        // No file is written at the refused destination.
        EXPECT_FALSE(fs::exists(c.destination));
        view.exportFailedAlert()->buttons().front()->click();
    }
    // The export does not create a missing folder on its way to refusing it.
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace kestrova
