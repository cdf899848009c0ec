/*
 * Runs the control bar end to end on an X display: picking a source, previewing, counting down,
 * recording, pausing, stopping and opening the editor. RecorderFixture hosts the bar in a
 * frameless, always-on-top tool window beside a coordinator that uses the system services.
 * Recordings go to a private folder, and every permission is granted. Tests drive the bar by
 * clicking the centre of each item's rectangle and the picker's rows and confirm button. They then
 * check the coordinator's flags, the written files and captured frames. Screenshots are saved at
 * the main steps.
 */
#include "capture/screen_capture_manager.h"
#include "platform/media/movie_info.h"
#include "recorder_ui/control_bar_view.h"
#include "recorder_ui/countdown_window_manager.h"
#include "recorder_ui/editor_window_manager.h"
#include "recorder_ui/region_selection_overlay.h"
#include "recorder_ui/screen_thumbnail.h"
#include "recorder_ui/source_option_rows.h"
#include "recorder_ui/source_picker_sheet.h"
#include "recording/recording_coordinator.h"
#include "records/app_preferences.h"
#include "records/app_state.h"
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"
#include "shell_test_home.h"
#include "support/test_environment.h"
#include "support/x_display_child.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>

namespace kestrova {
namespace {

using namespace std::chrono_literals;
using testing::saveScreenshot;
using testing::waitUntil;
using Item = ControlBarView::Item;

// A titled window of the test process, listed by the picker.
class TestWindow : public QWidget {
public:
    // Shows itself on construction; paint_ is called with a painter and the current widget size on
    // every paint event.
    TestWindow(const QString& title, QRect geometry, std::function<void(QPainter&, QSize)> paint)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), paint_(std::move(paint)) {
        setWindowTitle(title);
        setGeometry(geometry);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paint_(painter, size());
    }

private:
    std::function<void(QPainter&, QSize)> paint_;
};

// What the recorder works with in these tests: the system's services with
// recordings in a private folder, all permissions granted.
struct RecorderFixture {
    testing::ScopedXdgHome home;
    std::filesystem::path folder = home.root() / "Recordings";
    // Built by a lambda that runs at once. folder is declared earlier, so it exists. The directory
    // is created before the coordinator uses it.
    RecordingCoordinator coordinator{[this] {
        std::filesystem::create_directories(folder);
        RecordingCoordinator::Services services = RecordingCoordinator::Services::system();
        services.outputFolder = [folder = folder] { return std::optional<std::filesystem::path>(folder); };
        return services;
    }()};
    std::vector<std::filesystem::path> openedEditors;
    // Cleared by a test that inspects the movie itself, so no editor window opens.
    bool opensEditorWindows = true;
    QWidget barWindow;
    ControlBarView* bar;

    RecorderFixture() {
        ControlBarView::Services services;
        services.coordinator = &coordinator;
        services.permissionsGranted = [] { return true; };
        // Always records the movie. The real editor window opens only when opensEditorWindows is
        // set, and the bar's autoZoom flag is passed along.
        services.openEditor = [this](const std::filesystem::path& url, bool autoZoom) {
            openedEditors.push_back(url);
            if (opensEditorWindows) EditorWindowManager::shared().openEditorWindow(url, std::nullopt, autoZoom);
        };
        // Created bare, then handed to barWindow through the layout, so barWindow, a member,
        // deletes it with the fixture.
        bar = new ControlBarView(services);
        auto* layout = new QVBoxLayout(&barWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        barWindow.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // A fixed 380 by 44 size and position, so item rectangles and screenshots stay the same
        // from run to run.
        barWindow.setFixedSize(380, 44);
        barWindow.move(770, 20);
        barWindow.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&barWindow));
    }
    // The editors of the recordings go with the test.
    ~RecorderFixture() { testing::destroyWindows(QStringLiteral("editorWindow")); }

    void click(Item item) {
        const QRect rect = bar->itemRect(item);
        // An empty rectangle means the current layout does not show the item, so clicking it would
        // test nothing.
        ASSERT_FALSE(rect.isEmpty()) << "item " << int(item) << " is not shown";
        QTest::mouseClick(bar, Qt::LeftButton, {}, rect.center());
    }

    SourcePickerSheet* openPicker() {
        click(Item::sourceButton);
        // Waits until the bar has a picker and that picker is visible.
        EXPECT_TRUE(waitUntil([&] { return bar->sourcePicker() && bar->sourcePicker()->isVisible(); }));
        return bar->sourcePicker();
    }

    template <typename Row>
    std::vector<Row*> rows(SourcePickerSheet* picker) {
        // Rebuilds first, so the rows found match the current tab and source list.
        picker->rebuildNow();
        const QList<Row*> found = picker->content()->findChildren<Row*>();
        return std::vector<Row*>(found.begin(), found.end());
    }
};

// Drives one recording from an idle bar through picking a display, previewing, counting down,
// pausing and stopping, to an open editor.
TEST(ControlBarRecording, RecordsADisplayFromTheBar) {
    KESTROVA_RUN_ON_X_DISPLAY();
    RecorderFixture f;
    ScreenCaptureManager::shared().refreshAvailableContent();
    ASSERT_FALSE(AppState::shared().availableScreens().empty());
    // Before a source is picked, the bar shows the placeholder title.
    EXPECT_EQ(f.bar->sourceTitle(), QStringLiteral("Select Source"));
    saveScreenshot(&f.barWindow, QStringLiteral("control_bar_idle"));

    // Pick the display in the picker.
    SourcePickerSheet* picker = f.openPicker();
    ASSERT_TRUE(picker);
    std::vector<ScreenOptionRow*> screens = f.rows<ScreenOptionRow>(picker);
    ASSERT_FALSE(screens.empty());
    // Clicking the first screen row makes a screen the pending source; confirming starts the
    // preview.
    QTest::mouseClick(screens.front(), Qt::LeftButton);
    ASSERT_TRUE(picker->pendingSource() && picker->pendingSource()->as<CaptureSource::Screen>());
    picker->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return f.coordinator.isPreviewing(); }, 10s));
    EXPECT_FALSE(f.bar->isIdleLayout());
    EXPECT_TRUE(f.bar->selectedSource().has_value());
    saveScreenshot(&f.barWindow, QStringLiteral("control_bar_previewing"));

    // Start with a one-second countdown.
    AppPreferences::shared().setRecordingCountdown(CountdownOption::oneSecond);
    f.click(Item::startRecording);
    // The countdown window appears with one second left while nothing is yet recording.
    ASSERT_TRUE(waitUntil([] { return CountdownWindowManager::shared().window() != nullptr; }, 2s));
    EXPECT_EQ(CountdownWindowManager::shared().remainingSeconds(), 1);
    EXPECT_FALSE(f.coordinator.isRecording());
    // A second click during the countdown starts nothing more.
    f.click(Item::startRecording);
    ASSERT_TRUE(waitUntil([&] { return f.coordinator.isRecording(); }, 15s));
    EXPECT_EQ(CountdownWindowManager::shared().window(), nullptr);

    testing::spinEventLoop(3s);
    // After three seconds of waiting, the recorded duration must reach at least 2.5 s.
    EXPECT_GE(f.coordinator.recordingDuration(), 2.5);
    saveScreenshot(&f.barWindow, QStringLiteral("control_bar_recording"));
    EXPECT_EQ(f.bar->toolTipFor(Item::pauseResume), QStringLiteral("Pause"));

    // Pausing flips the tooltip from Pause to Resume.
    f.click(Item::pauseResume);
    EXPECT_TRUE(f.coordinator.isPaused());
    EXPECT_EQ(f.bar->toolTipFor(Item::pauseResume), QStringLiteral("Resume"));
    saveScreenshot(&f.barWindow, QStringLiteral("control_bar_paused"));
    testing::spinEventLoop(500ms);
    f.click(Item::pauseResume);
    EXPECT_FALSE(f.coordinator.isPaused());
    testing::spinEventLoop(500ms);
    ASSERT_FALSE(f.coordinator.error()) << f.coordinator.error()->toStdString();

    // Stop: the movie and its side files are written and the editor opens on them.
    f.click(Item::stop);
    // The stop finishes once the editor is asked to open the new movie; the wait allows up to a
    // minute for writing.
    ASSERT_TRUE(waitUntil([&] { return !f.openedEditors.empty(); }, 60s));
    EXPECT_FALSE(f.coordinator.isRecording());
    EXPECT_TRUE(f.bar->isIdleLayout());
    EXPECT_FALSE(f.bar->selectedSource());
    const std::filesystem::path movie = f.openedEditors.front();
    EXPECT_EQ(movie.parent_path(), f.folder);
    EXPECT_TRUE(std::filesystem::is_regular_file(movie));
    // A movie over 10000 bytes, in the private folder, with its mouse and keyboard side files and
    // recorded as the last recording.
    EXPECT_GT(std::filesystem::file_size(movie), 10000u);
    EXPECT_TRUE(std::filesystem::exists(MouseTrackData::sideFileURL(movie)));
    EXPECT_TRUE(std::filesystem::exists(KeyboardTrackData::sideFileURL(movie)));
    EXPECT_EQ(AppState::shared().lastRecordingURL(), movie);
    QWidget* editor = EditorWindowManager::shared().editorWindow();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(f.coordinator.error()) << f.coordinator.error()->toStdString();
}

// Checks that a recording still works when no audio server answers, and that the sound settings
// are kept.
TEST(ControlBarRecording, WithoutAnAudioServerSoundIsUnavailableAndRecordingsLeaveItOut) {
    KESTROVA_RUN_ON_X_DISPLAY();
    // Sound asked for, and the audio server's address leading nowhere.
    RecordingSettings asked = AppState::shared().settings();
    asked.recordSystemAudio = true;
    asked.recordMicrophone = true;
    AppState::shared().setSettings(asked);
    // Saved so the real server address can be restored at the end.
    const QByteArray server = qgetenv("PULSE_SERVER");
    RecorderFixture f;
    f.opensEditorWindows = false;  // the movie is looked at here
    // Points PULSE_SERVER at a socket path under the test home that nothing serves; handleAppear
    // then checks the sound sources again.
    qputenv("PULSE_SERVER", QByteArray("unix:") + QByteArray::fromStdString((f.home.root() / "no-server").string()));
    f.bar->handleAppear();
    ASSERT_TRUE(waitUntil([&] { return f.bar->areSoundSourcesUnavailable(); }));
    EXPECT_EQ(f.bar->toolTipFor(Item::systemAudio),
              QStringLiteral("System Audio (unavailable: no audio server is running)"));
    EXPECT_EQ(f.bar->toolTipFor(Item::microphone), QStringLiteral("Microphone (unavailable: no audio server is running)"));
    std::unique_ptr<QMenu> microphones(f.bar->makeMicrophoneMenu());
    QStringList items;
    for (const QAction* action : microphones->actions()) {
        // Separators are skipped and disabled entries are marked, so the list below reads as the
        // user would see it.
        if (!action->isSeparator()) items << action->text() + (action->isEnabled() ? "" : " (disabled)");
    }
    EXPECT_EQ(items, (QStringList{"Off", "Unavailable: no audio server is running (disabled)"}));
    saveScreenshot(&f.barWindow, QStringLiteral("control_bar_no_audio_server"));
    // System audio has nothing to switch: the setting stays for later.
    f.click(Item::systemAudio);
    // Clicking system audio while it is unavailable leaves the stored setting on.
    EXPECT_TRUE(AppState::shared().settings().recordSystemAudio);

    // A display previews and records without sound.
    ScreenCaptureManager::shared().refreshAvailableContent();
    ASSERT_FALSE(AppState::shared().availableScreens().empty());
    f.bar->handleSourceSelected(CaptureSource::screen(AppState::shared().availableScreens().front()));
    ASSERT_TRUE(waitUntil([&] { return f.coordinator.isPreviewing(); }, 10s));
    AppPreferences::shared().setRecordingCountdown(CountdownOption::none);
    f.click(Item::startRecording);
    ASSERT_TRUE(waitUntil([&] { return f.coordinator.isRecording(); }, 15s))
        << f.coordinator.error().value_or(QString()).toStdString();
    testing::spinEventLoop(1s);
    f.click(Item::stop);
    ASSERT_TRUE(waitUntil([&] { return !f.openedEditors.empty(); }, 60s));
    EXPECT_FALSE(f.coordinator.error()) << f.coordinator.error()->toStdString();
    const platform::MovieInfo movie = platform::readMovieInfo(f.openedEditors.front());
    // The movie has one video track and no audio, yet both sound settings are still on.
    EXPECT_EQ(movie.videoTracks.size(), 1u);
    EXPECT_TRUE(movie.audioTracks.empty());
    EXPECT_TRUE(AppState::shared().settings().recordSystemAudio);
    EXPECT_TRUE(AppState::shared().settings().recordMicrophone);

    // Once a server answers, the controls show the settings again.
    qputenv("PULSE_SERVER", server);
    f.click(Item::systemAudio);
    ASSERT_TRUE(waitUntil([&] { return !f.bar->areSoundSourcesUnavailable(); }));
    EXPECT_EQ(f.bar->toolTipFor(Item::systemAudio), QStringLiteral("System Audio"));
    EXPECT_TRUE(AppState::shared().settings().recordSystemAudio);
    saveScreenshot(&f.barWindow, QStringLiteral("control_bar_audio_server_back"));
}

// A full-display window whose colour encodes its position: red grows to the
// right, green downward.
void paintPositionPattern(QPainter& painter, QSize size) {
    // Red is x*255/(w-1) and green is y*255/(h-1). For example, x = 959 on a 1920-wide window
    // gives 244545/1919, which is 127 in integer division. std::max keeps a one-pixel size from
    // dividing by zero.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / std::max(1, size.width() - 1), y * 255 / std::max(1, size.height() - 1), 90);
    }
    painter.drawImage(0, 0, image);
}

// Checks that a region drawn under a 16:9 lock previews exactly the matching part of the screen.
TEST(ControlBarRecording, ARegionHasExactlyTheDrawnPixels) {
    KESTROVA_RUN_ON_X_DISPLAY();
    RecorderFixture f;
    ScreenCaptureManager::shared().refreshAvailableContent();
    ASSERT_FALSE(AppState::shared().availableScreens().empty());
    const platform::DisplayInfo display = AppState::shared().availableScreens().front();
    // The pattern covers the whole first display, and the bar is raised back above it.
    TestWindow pattern(QStringLiteral("Pattern"), display.frame, paintPositionPattern);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern));
    f.barWindow.raise();
    testing::spinEventLoop(300ms);

    // A 16:9 lock on the region, in display pixels.
    RecordingSettings settings = AppState::shared().settings();
    settings.captureAspectRatio = CaptureAspectRatio::ratio16x9;
    AppState::shared().setSettings(settings);

    SourcePickerSheet* picker = f.openPicker();
    ASSERT_TRUE(picker);
    picker->tabBar()->setCurrentIndex(int(SourcePickerMode::region));
    std::vector<RegionOptionRow*> regions = f.rows<RegionOptionRow>(picker);
    ASSERT_FALSE(regions.empty());
    RegionSelectionOverlay* overlay = regions.front()->overlay();
    ASSERT_TRUE(overlay);
    // Waits for the region thumbnail before drawing on the overlay.
    ASSERT_TRUE(waitUntil([&] { return !regions.front()->thumbnail()->image().isNull(); }));
    saveScreenshot(picker, QStringLiteral("picker_region_overlay"));
    // Draw a new region in the top-left quarter.
    const QPoint from(int(overlay->width() * 0.05), int(overlay->height() * 0.1));
    const QPoint to(int(overlay->width() * 0.4), int(overlay->height() * 0.3));
    QTest::mousePress(overlay, Qt::LeftButton, {}, from);
    QTest::mouseMove(overlay, to);
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, to);
    ASSERT_TRUE(picker->pendingSource());
    const auto* region = picker->pendingSource()->as<CaptureSource::Region>();
    ASSERT_TRUE(region);
    const QRectF drawn = region->normalizedRect;
    // Converts the normalized rect to display pixels; for example, x = 0.05 on a 1920-wide display
    // is 96 px.
    const QRectF pixels(drawn.x() * display.frame.width(), drawn.y() * display.frame.height(),
                        drawn.width() * display.frame.width(), drawn.height() * display.frame.height());
    EXPECT_NEAR(pixels.width() / pixels.height(), 16.0 / 9.0, 0.01);
    testing::spinEventLoop(100ms);
    saveScreenshot(picker, QStringLiteral("picker_region_drawn"));
    picker->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return f.coordinator.isPreviewing(); }, 10s));
    // Waits for a first frame, then a further half second so the frame shows the settled screen.
    ASSERT_TRUE(waitUntil([&] { return f.coordinator.latestSampleBuffer().has_value(); }, 10s));
    // Let a frame of the settled screen arrive.
    testing::spinEventLoop(500ms);
    const platform::VideoFrame frame = *f.coordinator.latestSampleBuffer();
    // In BGRA, byte 2 of a pixel is red and byte 1 is green, which the samples below rely on.
    ASSERT_EQ(frame.format(), platform::PixelFormat::bgra);
    // The frame keeps the region's aspect ratio within 0.02.
    EXPECT_NEAR(double(frame.width()) / frame.height(), pixels.width() / pixels.height(), 0.02);
    // Each sampled pixel of the picture shows the pattern at the same place of the region.
    for (double u : {0.1, 0.5, 0.9}) {
        for (double v : {0.1, 0.5, 0.9}) {
            // Samples a 3 by 3 grid at 10%, 50% and 90% of the frame.
            const int fx = int(u * (frame.width() - 1));
            const int fy = int(v * (frame.height() - 1));
            // Rows are stride bytes apart and each pixel takes 4 bytes.
            const uint8_t* pixel = frame.data() + fy * frame.stride() + fx * 4;
            // The same fraction of the region in display pixels; its pattern colour is the
            // expected value, with 6 levels of tolerance for scaling and encoding.
            const double sx = pixels.x() + u * pixels.width();
            const double sy = pixels.y() + v * pixels.height();
            EXPECT_NEAR(pixel[2], sx * 255 / (display.frame.width() - 1), 6) << u << "," << v;
            EXPECT_NEAR(pixel[1], sy * 255 / (display.frame.height() - 1), 6) << u << "," << v;
        }
    }
    // Stopping the share ends the preview and clears the bar's source.
    f.click(Item::stopSharing);
    EXPECT_FALSE(f.coordinator.isPreviewing());
    EXPECT_FALSE(f.bar->selectedSource());
}

// Checks the picker's display, window and application tabs with two windows of the test's own
// process open.
TEST(ControlBarRecording, ThePickerListsDisplaysWindowsAndApplications) {
    KESTROVA_RUN_ON_X_DISPLAY();
    RecorderFixture f;
    TestWindow first(QStringLiteral("Kestrova Picker Window One"), QRect(100, 200, 420, 300),
                     [](QPainter& p, QSize s) { p.fillRect(QRect(QPoint(), s), QColor(200, 40, 40)); });
    TestWindow second(QStringLiteral("Kestrova Picker Window Two"), QRect(600, 260, 360, 240),
                      [](QPainter& p, QSize s) { p.fillRect(QRect(QPoint(), s), QColor(40, 40, 200)); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    testing::spinEventLoop(300ms);
    // Content is refreshed after the windows are exposed, so both windows can be listed.
    ScreenCaptureManager::shared().refreshAvailableContent();

    SourcePickerSheet* picker = f.openPicker();
    ASSERT_TRUE(picker);
    std::vector<ScreenOptionRow*> screens = f.rows<ScreenOptionRow>(picker);
    // The display tab has one row per available screen.
    ASSERT_EQ(screens.size(), AppState::shared().availableScreens().size());
    // The first display is pending and drawn selected; its thumbnail arrives.
    EXPECT_TRUE(screens.front()->isSelected());
    EXPECT_TRUE(picker->confirmButton()->isEnabled());
    EXPECT_EQ(picker->confirmButton()->text(), QStringLiteral("Share"));
    ASSERT_TRUE(waitUntil([&] { return !screens.front()->thumbnail()->image().isNull(); }));
    // The thumbnail is as wide as the display frame.
    EXPECT_EQ(screens.front()->thumbnail()->image().width(), AppState::shared().availableScreens().front().frame.width());
    testing::spinEventLoop(100ms);
    saveScreenshot(picker, QStringLiteral("picker_screens"));

    picker->tabBar()->setCurrentIndex(int(SourcePickerMode::window));
    QStringList titles;
    std::vector<WindowOptionRow*> windows = f.rows<WindowOptionRow>(picker);
    for (WindowOptionRow* row : windows) titles << row->title();
    EXPECT_TRUE(titles.contains(QStringLiteral("Kestrova Picker Window One"))) << titles.join(", ").toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Kestrova Picker Window Two")));
    saveScreenshot(picker, QStringLiteral("picker_windows"));
    // Picks window two by title, which must make a window the pending source.
    for (WindowOptionRow* row : windows) {
        if (row->title() == QStringLiteral("Kestrova Picker Window Two")) QTest::mouseClick(row, Qt::LeftButton);
    }
    ASSERT_TRUE(picker->pendingSource() && picker->pendingSource()->as<CaptureSource::Window>());

    picker->tabBar()->setCurrentIndex(int(SourcePickerMode::app));
    std::vector<AppOptionRow*> apps = f.rows<AppOptionRow>(picker);
    // Finds the test process by a case-insensitive match on recorder_ui_tests in the row title.
    const auto ours = std::find_if(apps.begin(), apps.end(), [](AppOptionRow* row) {
        return row->title().contains(QStringLiteral("recorder_ui_tests"), Qt::CaseInsensitive);
    });
    ASSERT_NE(ours, apps.end()) << "the test process is listed as an application";
    saveScreenshot(picker, QStringLiteral("picker_apps"));
    QTest::mouseClick(*ours, Qt::LeftButton);
    const auto* application = picker->pendingSource()->as<CaptureSource::Application>();
    ASSERT_TRUE(application);
    // The application source targets this process's id on the first display.
    EXPECT_EQ(application->target.processID, int32_t(QCoreApplication::applicationPid()));
    EXPECT_EQ(application->displayID, AppState::shared().availableScreens().front().id);
}

}  // namespace
}  // namespace kestrova
