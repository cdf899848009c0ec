// The sidebar during playback: every 1/60 s tick of the editor's model
// announces its changes, and the sidebar and the panels it shows refresh
// from them. Measured on a model holding 500 annotations, with one of them
// in the annotation inspector, and with nothing selected (the section cards):
// the main thread's time per tick, and the widgets made meanwhile (none may
// be). The same ticks without a sidebar are the baseline: what the rest of
// the window (the timeline zoom that follows the content) spends on them;
// the sidebar's share is the difference.

#include "editor/inspectors/editor_sidebar.h"
#include "editor/model/editor_view_model.h"
#include "editor/window/editor_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kestrova;

namespace {

std::vector<Annotation> fiveHundredAnnotations() {
    std::vector<Annotation> annotations;
    for (int i = 0; i < 500; ++i) {
        Annotation a;
        a.id = QUuid::createUuid();
        a.type = i % 2 ? AnnotationType::text : AnnotationType::drawBox;
        a.text = QStringLiteral("Step %1").arg(i);
        a.startTime = i * 0.1;
        a.endTime = a.startTime + 2;
        annotations.push_back(a);
    }
    return annotations;
}

enum class Sidebar { none, sectionCards, annotationInspector };

void runTicks(benchmark::State& state, Sidebar shown) {
    QTemporaryDir dir;
    EditorView view(std::filesystem::path(dir.path().toStdString()) / "recording.mp4", std::nullopt, false);
    EditorViewModel& model = view.viewModel();
    model.setVideoSize({1920, 1080});
    model.setDuration(60);
    model.setAnnotations(fiveHundredAnnotations());
    if (shown == Sidebar::annotationInspector) model.setSelectedAnnotationID(model.annotations()[251].id);
    QWidget column;
    column.resize(380, 900);
    if (shown != Sidebar::none) (new EditorSidebar(view, {}, &column))->resize(column.size());
    column.show();
    QApplication::processEvents();

    const auto widgetsBefore = column.findChildren<QWidget*>().size();
    double time = 0;
    for (auto _ : state) {
        model.handlePeriodicTimeUpdate(time);
        time += EditorViewModel::tickInterval;
    }
    state.counters["widgets_made"] = double(column.findChildren<QWidget*>().size() - widgetsBefore);
}

void BM_TickWithoutSidebar(benchmark::State& state) { runTicks(state, Sidebar::none); }
BENCHMARK(BM_TickWithoutSidebar)->Unit(benchmark::kMicrosecond);

void BM_TickWithAnnotationInspector(benchmark::State& state) { runTicks(state, Sidebar::annotationInspector); }
BENCHMARK(BM_TickWithAnnotationInspector)->Unit(benchmark::kMicrosecond);

void BM_TickWithSectionCards(benchmark::State& state) { runTicks(state, Sidebar::sectionCards); }
BENCHMARK(BM_TickWithSectionCards)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8().constData(), 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
