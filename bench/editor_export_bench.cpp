// The export a user starts from the editor window, beside the same export
// made by the bare exporter and beside ffmpeg, all in one run:
//
//   scripts/test-session build/bench/editor_export_bench
//
// EditorExport1080p60: the export bench's 20 s 1080p60 recording, its
// pointer track beside it, opened in the application's editor window (the
// real canvas, timeline and sidebar) with its first automatic zoom, a
// gradient background with padding, the cursor and ripple clicks; then the
// Export button, the options dialog set to "1080p" at 30 fps (MP4, H.264),
// its Export, and the save panel confirmed. Timed from that confirmation
// until the window's export has ended and the file is complete. Then the
// same settings exported by the exporter alone, and ffmpeg cropping and
// Lanczos-scaling the recording to the same size with the same encoder
// (export_bench's comparison). Counters: seconds of each, the processor
// time of the whole process and of its main thread from the confirmation
// until the window's export has ended, the process's during the exporter's,
// and ffmpeg's time over the window's and over the exporter's (above 1 we
// are faster).
//
// Under a load of 20-26 the wall times swing by a fifth either way (the
// window 15.9 s against the exporter's 19.2 s in one run, 22.0 s against
// 19.4 s in the next); the processor time is steadier. Per thread (perf with
// call graphs) the window used to add its main thread: every spinner frame,
// 60 a second, repainted the translucent overlay and the preview and timeline
// beneath it, and every progress report resynced the whole window and drew a
// new preview picture. The overlay now shows a still of the window beneath,
// the spinner turns at 30 frames a second, progress reaches the overlay
// alone, and the X server and PulseAudio do no measurable work for the
// window during the export (90 ms of Xvfb over the whole export). From the
// confirmation to the end, under a load of 11-16 (two runs each, in turn):
//
//   | window          | main thread | process cpu | exporter's cpu | window_vs_ffmpeg |
//   |-----------------|-------------|-------------|----------------|------------------|
//   | before          | 0.84, 0.73 s| 29.4, 27.1 s| 23.9, 26.1 s   | 0.73, 0.88       |
//   | still + 30 fps  | 0.34, 0.37 s| 23.2, 23.4 s| 25.5, 23.7 s   | 0.80, 0.86       |
//
// (exporter_vs_ffmpeg in the same runs: 0.71, 0.96 before; 0.79, 0.96
// after). What is left of the main thread is the event loop, the first
// still (40 ms, taken once per export here) and the spinner's small
// repaints. With the faster exporter frame path, under a load of 15-17: main
// thread 0.27, 0.26 s; process 23.2, 21.2 s against the exporter's 22.9,
// 20.2 s; window_vs_ffmpeg 0.85, 0.96 against exporter_vs_ffmpeg 0.87, 1.13.
// The second run's second of process time above the exporter's is not in
// the main thread; it was not found in time (the window's own threads were
// idle in the perf runs above, so the load's swing is the first suspect).
//
// The preferences and the exported files live in a private home for the run.
//
// The last line printed is the headline:
//   editor_export_vs_ffmpeg=<ratio> exporter_vs_ffmpeg=<ratio>

#include "bench_event_loop.h"
#include "generated_recording.h"

#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"
#include "export/export_options_dialog.h"
#include "export/export_settings_factory.h"
#include "export/video_exporter.h"
#include "recorder_ui/editor_window_manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

using namespace kestrova;
using bench::spinUntil;
using bench::threadCpuSeconds;
namespace fs = std::filesystem;

namespace {

// The preferences, the exports and the recording's copy, away from the
// user's own.
class PrivateHome {
public:
    PrivateHome() {
        const fs::path root(dir_.path().toStdString());
        for (const auto& [variable, folder] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                                               {"XDG_CACHE_HOME", "cache"}, {"XDG_VIDEOS_DIR", "Videos"},
                                               {"KESTROVA_HOME", "home"}}) {
            fs::create_directories(root / folder);
            setenv(variable, (root / folder).c_str(), 1);
        }
    }
    fs::path root() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};

PrivateHome* home = nullptr;

// The recording as an editor opens it: the movie with its pointer track.
fs::path editorRecording(const bench::GeneratedRecording& recording) {
    const fs::path video = home->root() / "Recording.mp4";
    if (!fs::exists(video)) {
        fs::create_symlink(recording.file, video);
        recording.track.write(MouseTrackData::sideFileURL(video));
    }
    return video;
}

// The moment the save panel is confirmed: the clock, and the processor time
// of the process and of the main thread then.
struct Confirmation {
    QElapsedTimer clock;
    double cpuSeconds = 0;
    double mainThreadSeconds = 0;

    void start() {
        cpuSeconds = bench::cpuSeconds(RUSAGE_SELF);
        mainThreadSeconds = threadCpuSeconds();
        clock.start();
    }
};

// Confirms the save panel as soon as it shows (it runs a modal loop of its
// own, so it is looked for by a timer), noting that moment in `confirmed`.
void confirmSavePanelWhenShown(Confirmation& confirmed) {
    auto* watch = new QTimer;
    watch->setInterval(5);
    QObject::connect(watch, &QTimer::timeout, [watch, &confirmed] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* panel = qobject_cast<QFileDialog*>(widget);
            if (!panel || !panel->isVisible()) continue;
            watch->deleteLater();
            watch->stop();
            confirmed.start();
            QMetaObject::invokeMethod(panel, "accept");
            return;
        }
    });
    watch->start();
}

struct Headline {
    double window = 0;
    double exporter = 0;
};
Headline headline;

void EditorExport1080p60(benchmark::State& state) {
    const bench::GeneratedRecording recording = bench::generatedRecording(1920, 1080, 60, 20);
    const fs::path video = editorRecording(recording);
    ExportOptions options;
    options.videoQuality = ExportQuality::medium1080p;
    options.videoFrameRate = ExportFrameRate::fps30;
    double windowSeconds = 0;
    double windowCpuSeconds = 0;   // the process's processor time during the window's export
    double mainThreadSeconds = 0;  // the main thread's processor time during the window's export
    bench::Timed exporter;
    bench::Timed ffmpeg;
    for (auto _ : state) {
        EditorWindowManager::shared().openEditorWindow(video, std::nullopt, true);
        QWidget* window = EditorWindowManager::shared().editorWindow();
        auto* view = window ? window->findChild<EditorView*>() : nullptr;
        if (view) spinUntil([&] { return view->didRunInitialAutoZoom(); }, 20);
        if (!view || !view->didRunInitialAutoZoom()) {
            state.SkipWithError("the editor does not open the recording");
            return;
        }
        EditorViewModel& model = view->viewModel();
        model.setBackgroundType(BackgroundType::gradient);
        model.setBackgroundPadding(20);
        model.setCursorStyle(CursorStyle::automatic);
        model.setClickEffect(ClickEffect::ripple);
        // The window settles (thumbnails, waveform) as it would before a
        // user reaches the Export button.
        spinUntil([] { return false; }, 3);

        QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
        ExportOptionsDialog* dialog = view->exportOptionsDialog();
        if (!dialog) {
            state.SkipWithError("no export dialog");
            return;
        }
        dialog->setOptions(options);
        Confirmation confirmed;
        confirmSavePanelWhenShown(confirmed);
        QTest::mouseClick(dialog->exportButton(), Qt::LeftButton);
        bool sawExport = false;
        windowSeconds = 0;
        const QMetaObject::Connection ended = QObject::connect(view, &EditorView::changed, [&] {
            if (view->isExporting()) sawExport = true;
            if (!sawExport || view->isExporting() || windowSeconds > 0) return;
            windowSeconds = confirmed.clock.nsecsElapsed() / 1e9;
            mainThreadSeconds = threadCpuSeconds() - confirmed.mainThreadSeconds;
            windowCpuSeconds = bench::cpuSeconds(RUSAGE_SELF) - confirmed.cpuSeconds;
        });
        spinUntil([&] { return windowSeconds > 0; }, 600);
        QObject::disconnect(ended);
        if (windowSeconds == 0 || !view->exportedFileURL()) {
            state.SkipWithError("the window's export did not succeed");
            return;
        }
        // The same export without the window's part.
        ExportSettings settings = makeExportSettings(model, view->playerContainerSize().width(),
                                                     view->playerContainerSize().height());
        applyExportOptions(settings, options);
        // Out of the way, idle (closing it would ask about the unsaved edit).
        window->hide();
        spinUntil([] { return false; }, 1);
        QSizeF outputSize;
        {
            VideoExporter bare(video, home->root() / "Exporter.mp4", settings);
            QElapsedTimer timer;
            const double bareCpuBefore = bench::cpuSeconds(RUSAGE_SELF);
            timer.start();
            bare.exportMovie();
            exporter.seconds = timer.nsecsElapsed() / 1e9;
            exporter.cpuSeconds = bench::cpuSeconds(RUSAGE_SELF) - bareCpuBefore;
            outputSize = bare.outputSize();
        }
        ffmpeg = bench::timedFfmpeg(recording, settings.frameRate, outputSize, home->root() / "ffmpeg.mp4");
        state.SetIterationTime(windowSeconds);
        state.SetLabel(QStringLiteral("output %1x%2").arg(outputSize.width()).arg(outputSize.height()).toStdString());
    }
    state.counters["window_s"] = windowSeconds;
    state.counters["window_cpu_s"] = windowCpuSeconds;
    state.counters["window_main_thread_cpu_s"] = mainThreadSeconds;
    state.counters["exporter_s"] = exporter.seconds;
    state.counters["exporter_cpu_s"] = exporter.cpuSeconds;
    state.counters["ffmpeg_s"] = ffmpeg.seconds;
    state.counters["window_vs_ffmpeg"] = ffmpeg.seconds / windowSeconds;
    state.counters["exporter_vs_ffmpeg"] = ffmpeg.seconds / exporter.seconds;
    headline = {ffmpeg.seconds / windowSeconds, ffmpeg.seconds / exporter.seconds};
}

}  // namespace

BENCHMARK(EditorExport1080p60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    PrivateHome privateHome;
    home = &privateHome;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("editor_export_vs_ffmpeg=%.2f exporter_vs_ffmpeg=%.2f\n", headline.window, headline.exporter);
    return 0;
}
