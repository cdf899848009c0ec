// The crop window while the user drags: 1,000 moves of a corner at 120 Hz
// over the frame of a 4K recording shown by the editor's player. Each move
// goes through the control (hit test, new region, the model's write and its
// undo coalescing, the read-out) and is painted at once; the time per move
// must stay under 2 ms.

#include "bench_event_loop.h"
#include "editor/model/editor_view_model.h"
#include "editor/panels/crop_adjust_window.h"
#include "editor/panels/crop_control.h"
#include "platform/media/frame.h"
#include "platform/media/media_player.h"
#include "platform/media/movie_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

using namespace kestrova;

namespace {

// Used for the movie and for the model's video size.
constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// A short 4K movie of a gradient page.
std::filesystem::path fourKMovie(const QTemporaryDir& folder) {
    // The movie lives in the temporary folder and goes when `folder` is destroyed.
    const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "page-4k.mp4";
    platform::MovieWriterSettings settings;
    settings.path = file;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.frameRate = 30;
    // No frame is dropped, so all three are written.
    settings.dropWhenBusy = false;
    platform::MovieWriter writer(settings);
    writer.start();
    writer.startSession(0);
    for (int i = 0; i < 3; ++i) {
        platform::VideoFrame frame = platform::VideoFrame::allocate(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = frame.data() + size_t(y) * size_t(frame.stride());
            for (int x = 0; x < kWidth; ++x) {
                // The first two bytes follow x and y (3839 / 16 and 2159 / 9 both reach 239), the
                // third is 120, 160 or 200 by frame, the fourth 255.
                row[4 * x] = uint8_t(x / 16);
                row[4 * x + 1] = uint8_t(y / 9);
                row[4 * x + 2] = uint8_t(120 + i * 40);
                row[4 * x + 3] = 255;
            }
        }
        frame.setTime(i / 30.0);
        writer.appendVideo(frame);
    }
    // Blocks until the file is complete, before the player opens it.
    writer.finish().waitForFinished();
    return file;
}

void BM_CropDragMovesOn4K(benchmark::State& state) {
    QTemporaryDir folder;
    const std::filesystem::path movie = fourKMovie(folder);
    double now = 0;
    EditorViewModel::Services services = EditorViewModel::Services::system();
    // The model reads time from `now`, advanced 1/120 s per move, so undo coalescing sees moves at
    // 120 Hz whatever the real pace.
    services.clock = [&now] { return now; };
    EditorViewModel model(services);
    QUndoStack stack;
    model.setUndoManager(&stack);
    auto player = std::make_shared<platform::MediaPlayer>(movie, nullptr);
    // Waits up to 20 s for the first decoded frame.
    bench::spinUntil([&] { return player->currentFrame().isValid(); }, 20);
    if (!player->currentFrame().isValid()) state.SkipWithError("the movie did not play");
    model.setupPlayer(player, player->duration());
    model.setVideoSize({kWidth, kHeight});
    model.setCanvasCropRegion({0.2, 0.2, 0.5, 0.5});

    CropAdjustWindow window(model);
    window.resize(980, 720);
    window.show();
    QApplication::processEvents();
    CropControl& control = *window.cropControl();
    const QRectF frame = control.frameRect();
    // Press 5 px inside the crop's bottom-right corner, offset by the frame's top-left to get
    // control coordinates.
    const QPoint press = (control.cropRect().bottomRight() + frame.topLeft() - QPointF(5, 5)).toPoint();

    for (auto _ : state) {
        QMouseEvent down(QEvent::MouseButtonPress, press, control.mapToGlobal(press), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&control, &down);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 1000; ++i) {
            now += 1.0 / 120;
            // x cycles from -100 to 99 and y steps by 3 from -60 to 57 around the press.
            const QPoint at = press + QPoint(i % 200 - 100, (i * 3) % 120 - 60);
            QMouseEvent move(QEvent::MouseMove, at, control.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&control, &move);
            // repaint() paints at once, so painting falls inside the timed span.
            control.repaint();
        }
        // Manual time excludes press and release and reports the mean per move: total nanoseconds
        // / 1e9 / 1000 moves.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9 / 1000);
        QMouseEvent up(QEvent::MouseButtonRelease, press, control.mapToGlobal(press), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(&control, &up);
    }
    // Counts the undo commands left after coalescing, over all three drags.
    state.counters["undo_steps"] = double(stack.count());
    model.teardownPlayer();
}
BENCHMARK(BM_CropDragMovesOn4K)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
