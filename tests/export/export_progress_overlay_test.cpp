/*
 * Checks the export progress overlay on its own and together with EditorExportTask, which runs an
 * export while the overlay shows its progress. The overlay test paints a window of known colours
 * beneath it and reads pixels back. The task tests generate a short recording in a temporary
 * folder and wire the task's progressChanged, succeeded and failed signals to the overlay. Each
 * then starts an export and waits on those signals. One test holds a frame at the writer through a
 * FrameGate so it can look at the window mid-export, then releases it.
 */
#include "export/editor_export_task.h"
#include "export/export_progress_overlay.h"
#include "export/frame_gate.h"

#include "editor/model/editor_view_model.h"
#include "support/generated_media.h"
#include "support/test_environment.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Searches every QLabel under parent, not only direct children, and returns the first whose text
// matches exactly, or nullptr.
QLabel* labelWithText(QWidget* parent, const QString& text) {
    for (QLabel* label : parent->findChildren<QLabel*>()) {
        if (label->text() == text) return label;
    }
    return nullptr;
}

TEST(ExportProgressOverlay, PercentIsTheWholePercentRoundedDown) {
    // 0.999 shows 99%, not 100%, so 100% appears only once progress reaches 1.
    EXPECT_EQ(ExportProgressOverlay::percentText(0), "0%");
    EXPECT_EQ(ExportProgressOverlay::percentText(0.999), "99%");
    EXPECT_EQ(ExportProgressOverlay::percentText(1), "100%");
}

// It shows the window beneath dimmed, its card casting a shadow, and takes
// that picture again when the window changes size.
TEST(ExportProgressOverlay, DimsTheWindowAndItsCardCastsAShadow) {
    // A white window with a red 40 × 40 square in its corner gives known colours to read through
    // the overlay.
    QWidget window;
    window.resize(600, 400);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    // Beneath the overlay, in the window's corner.
    auto* red = new QWidget(&window);
    red->setGeometry(0, 0, 40, 40);
    QPalette redPalette = red->palette();
    redPalette.setColor(QPalette::Window, Qt::red);
    red->setPalette(redPalette);
    red->setAutoFillBackground(true);
    auto* overlay = new ExportProgressOverlay(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The second size checks that the overlay follows its parent's resize and shows the dimmed
    // picture at the new size.
    for (const QSize size : {QSize(600, 400), QSize(900, 700)}) {
        window.resize(size);
        // Waits until the overlay has taken the window's new size before any pixel is read.
        ASSERT_TRUE(testing::waitUntil([&] { return overlay->size() == size; }));
        // The card is the widget holding the progress bar, and its edges locate where the shadow
        // is measured.
        const QRect card = overlay->findChild<QProgressBar*>()->parentWidget()->geometry();
        const QImage picture = window.grab().toImage();
        // A corner pixel far from the card: white, once dimmed, must land between lightness 80 and
        // 160.
        const QColor dimmed = picture.pixelColor(size.width() - 5, size.height() - 5);
        EXPECT_LT(dimmed.lightness(), 160) << "the window is dimmed at " << size.width();
        EXPECT_GT(dimmed.lightness(), 80);
        const QColor dimmedRed = picture.pixelColor(20, 20);
        // Red 255 showing as about 127 means the dim layer lets roughly half of the colour
        // through.
        EXPECT_NEAR(dimmedRed.red(), 127, 3) << "what lies beneath shows through";
        EXPECT_LT(dimmedRed.green(), 3);
        // Pixels three outside the card's left and bottom edges must be darker than the plain
        // dimmed area by more than 5.
        EXPECT_LT(picture.pixelColor(card.left() - 3, card.center().y()).lightness(), dimmed.lightness() - 5)
            << "beside the card lies its shadow";
        EXPECT_LT(picture.pixelColor(card.center().x(), card.bottom() + 3).lightness(), dimmed.lightness() - 5);
        testing::saveScreenshot(&window, QStringLiteral("export_progress_overlay_%1").arg(size.width()));
    }

    // A change beneath reaches the screen through a new still.
    redPalette.setColor(QPalette::Window, Qt::blue);
    red->setPalette(redPalette);
    // Reads the pixel from a screen grab of the window, which is what is displayed, rather than
    // rendering the widgets afresh with grab().
    const auto onScreen = [&] { return window.screen()->grabWindow(window.winId()).toImage().pixelColor(20, 20); };
    // Blue above 100 with red under 3 means the overlay now shows the repainted square, not the
    // old red one.
    EXPECT_TRUE(testing::waitUntil([&] { return onScreen().blue() > 100; })) << "shows " << onScreen().name().toStdString();
    EXPECT_LT(onScreen().red(), 3);
}

// The editor's window, with the overlay over it while its export runs.
class EditorExportTaskTest : public ::testing::Test {
protected:
    // 150 frames at 30 fps make a five-second recording; the gate test holds frame 50, a third of
    // the way in.
    static constexpr int kFrames = 150;

    void SetUp() override {
        // Pointing TMPDIR at the temporary folder puts the exports' KestrovaExports folder inside
        // it, where the cancel test looks.
        setenv("TMPDIR", dir_.path().toUtf8().constData(), 1);
        window_.resize(900, 600);
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(new QLabel(QStringLiteral("The editor"), &window_));
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        overlay_ = new ExportProgressOverlay(&window_);
        // This is the wiring the overlay is tested through: progress updates its label and bar,
        // and either outcome hides it.
        QObject::connect(&task_, &EditorExportTask::progressChanged, overlay_, &ExportProgressOverlay::setProgress);
        QObject::connect(&task_, &EditorExportTask::succeeded, overlay_, &QWidget::hide);
        QObject::connect(&task_, &EditorExportTask::failed, overlay_, &QWidget::hide);
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    fs::path folder() const { return fs::path(dir_.path().toStdString()); }
    fs::path recording() {
        testing::GeneratedMovie movie;
        movie.width = 640;
        movie.height = 360;
        movie.frameRate = 30;
        movie.frames = kFrames;
        const fs::path file = folder() / "Take.mp4";
        testing::writeGeneratedMovie(file, movie);
        return file;
    }

    // Members are destroyed in reverse order, so dir_ goes last, after the task and the window
    // that owns the overlay.
    QTemporaryDir dir_;
    QWidget window_;
    ExportProgressOverlay* overlay_ = nullptr;
    EditorExportTask task_;
    EditorViewModel model_;
};

// Held at the writer a third of the way through, the export waits off the
// main thread: the window's event loop runs on, its timers fire and the
// overlay shows the progress so far. Had the export run on the main thread,
// the held frame would stall that thread (a watchdog then lets the frames go,
// and the export would be over before the loop saw it waiting).
TEST_F(EditorExportTaskTest, ShowsProgressWhileTheWindowStaysResponsive) {
    const fs::path source = recording();
    const fs::path destination = folder() / "Exported.mp4";
    model_.setBackgroundType(BackgroundType::gradient);
    model_.setBackgroundPadding(20);
    ExportOptions options;
    options.videoQuality = ExportQuality::low720p;
    options.videoFrameRate = ExportFrameRate::fps30;
    const auto gate = std::make_shared<FrameGate>();
    // Frame 50 will wait at the writer until release() is called.
    gate->hold(kFrames / 3);
    ParallelFrameRenderer::Options drawing;
    drawing.gate = gate;
    task_.setRenderOptions(drawing);
    std::promise<void> looked;
    // The watchdog releases the gate after 60 seconds unless the test signals that it has looked,
    // so a failed wait cannot leave the export held. It keeps its own copy of the shared gate.
    const auto watchdog = std::async(std::launch::async, [gate, looked = looked.get_future()] {
        if (looked.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) gate->release();
    });

    overlay_->show();
    std::vector<double> progress;
    QObject::connect(&task_, &EditorExportTask::progressChanged, [&](double value) { progress.push_back(value); });
    QSignalSpy succeeded(&task_, &EditorExportTask::succeeded);
    task_.start(source, destination, options, model_, QSizeF(900, 600));
    EXPECT_TRUE(task_.isRunning());
    // Waits for the export to reach the held frame; the result is asserted only after the gate has
    // been released.
    const bool held = testing::waitUntil([&] { return gate->waitingFrame().has_value(); }, std::chrono::seconds(60));
    int ticks = 0;
    // A 5 ms timer that must fire ten times shows that the main event loop runs while the export
    // is held.
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    const bool ticked = testing::waitUntil([&] { return ticks >= 10; }, std::chrono::seconds(10));
    // Read before release, so it records the frame that was held while the timer ran.
    const std::optional<int64_t> waiting = gate->waitingFrame();
    testing::saveScreenshot(&window_, QStringLiteral("export_progress_overlay"));
    // Signalling and releasing before any ASSERT means an early return cannot leave the frame
    // held. It also spares the watchdog's future, whose destructor waits for its task, from
    // sitting out the 60 seconds.
    looked.set_value();
    gate->release();
    ASSERT_TRUE(held) << "no frame waited at the writer while the window's loop ran";
    EXPECT_TRUE(ticked);
    EXPECT_EQ(waiting, kFrames / 3) << "the export waited at the writer all along";
    EXPECT_TRUE(task_.isRunning());
    ASSERT_FALSE(progress.empty());
    // Progress strictly between 0 and 1 shows the export was midway, and the overlay's label
    // already shows that value.
    EXPECT_GT(progress.back(), 0);
    EXPECT_LT(progress.back(), 1);
    EXPECT_NE(labelWithText(overlay_, ExportProgressOverlay::percentText(progress.back())), nullptr);

    ASSERT_TRUE(testing::waitUntil([&] { return !succeeded.isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(fs::exists(destination));
    EXPECT_FALSE(task_.isRunning());
    ASSERT_GE(progress.size(), 3u);
    // After success, the values never decrease and end at exactly 1.0; the succeeded connection
    // has hidden the overlay.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_NE(labelWithText(overlay_, QStringLiteral("Exporting...")), nullptr);
    EXPECT_NE(labelWithText(overlay_, QStringLiteral("100%")), nullptr);
    EXPECT_EQ(overlay_->findChild<QProgressBar*>()->width(), 200);
    EXPECT_FALSE(overlay_->isVisible());
}

TEST_F(EditorExportTaskTest, ACancelledExportLeavesNothing) {
    const fs::path source = recording();
    const fs::path destination = folder() / "Cancelled.mp4";
    QSignalSpy failed(&task_, &EditorExportTask::failed);
    QObject::connect(&task_, &EditorExportTask::progressChanged, [&](double value) {
        // Cancels from inside the first progress report above 0, so cancellation lands during the
        // export rather than before it.
        if (value > 0) task_.cancel();
    });
    ExportOptions options;
    options.videoQuality = ExportQuality::low720p;
    task_.start(source, destination, options, model_, QSizeF(900, 600));
    ASSERT_TRUE(testing::waitUntil([&] { return !failed.isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(failed.first().first().toString(), "The export was cancelled");
    EXPECT_FALSE(fs::exists(destination));
    // fs::is_empty throws if the path is missing, so this also requires that KestrovaExports
    // exists and holds nothing.
    EXPECT_TRUE(fs::is_empty(folder() / "KestrovaExports"));
}

TEST_F(EditorExportTaskTest, TheGifChoiceExportsAGif) {
    const fs::path source = recording();
    const fs::path destination = folder() / "Exported.gif";
    ExportOptions options;
    options.format = ExportFormat::gif;
    options.gifQualityScale = 0.25;
    options.gifFPS = 10;
    options.gifLoop = GIFLoop::once;
    QSignalSpy succeeded(&task_, &EditorExportTask::succeeded);
    task_.start(source, destination, options, model_, QSizeF(900, 600));
    ASSERT_TRUE(testing::waitUntil([&] { return !succeeded.isEmpty(); }, std::chrono::seconds(60)));
    QFile gif(QString::fromStdString(destination.string()));
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    const QByteArray bytes = gif.readAll();
    // GIF89a is the GIF header, and the NETSCAPE2.0 application block is what sets looping, so
    // GIFLoop::once must leave it out.
    EXPECT_TRUE(bytes.startsWith("GIF89a"));
    EXPECT_FALSE(bytes.contains("NETSCAPE2.0")) << "the loop choice reaches the file";
}

TEST_F(EditorExportTaskTest, AFailedExportReportsItsMessage) {
    const fs::path source = recording();
    overlay_->show();
    QSignalSpy failed(&task_, &EditorExportTask::failed);
    // Exporting onto the source file itself is refused with a message, and the failed connection
    // hides the overlay that was shown.
    task_.start(source, source, ExportOptions{}, model_, QSizeF(900, 600));
    ASSERT_TRUE(testing::waitUntil([&] { return !failed.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(failed.first().first().toString(),
              "The export cannot replace a file it is made from. Choose another name or folder.");
    EXPECT_FALSE(overlay_->isVisible());
}

}  // namespace
}  // namespace kestrova
