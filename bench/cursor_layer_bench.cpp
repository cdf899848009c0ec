// The cursor layer of one 1080p output frame: the pointer in each look with a
// click effect running, as the export draws it over every frame. The liquid
// lens magnifies the frame itself.

#include "overlays/cursor_effect_overlay.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

using namespace kestrova;

namespace {

constexpr double previewToOutput = 1080.0 / 900;

void cursorLayer(benchmark::State& state) {
    const auto style = CursorStyle(state.range(0));
    const auto effect = ClickEffect(state.range(1));
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor(30, 60, 90));
    gradient.setColorAt(1, QColor(220, 200, 180));
    QPainter(&frame).fillRect(frame.rect(), gradient);
    const QImage picture = frame.copy();

    CursorEffectOverlay overlay;
    overlay.style = style;
    overlay.size = 1.2 * previewToOutput;
    overlay.clickEffect = effect;
    overlay.frameSize = QSizeF(frame.size());
    overlay.ringColor = QColor(0, 122, 255);
    if (style == CursorStyle::liquidLens) {
        overlay.liquidLensSourceContent = [&](QPainter& p) { p.drawImage(0, 0, picture); };
    }
    int i = 0;
    for (auto _ : state) {
        // The pointer moves and the click effect runs on from frame to frame.
        overlay.cursorPosition = QPointF(400 + i % 600, 300 + i % 400);
        overlay.currentTime = 10 + (i % 30) / 60.0;
        overlay.recentClick = MouseClickEvent{10, overlay.cursorPosition, true};
        QPainter painter(&frame);
        overlay.paint(painter);
        ++i;
    }
    state.SetLabel(enumText(style).toStdString() + " + " + enumText(effect).toStdString());
}

void allStyles(benchmark::internal::Benchmark* bench) {
    for (CursorStyle style : enumCases<CursorStyle>()) {
        bench->Args({int64_t(style), int64_t(style == CursorStyle::hidden ? ClickEffect::echo : ClickEffect::ripple)});
    }
    bench->Args({int64_t(CursorStyle::defaultArrow), int64_t(ClickEffect::burst)});
}

}  // namespace

BENCHMARK(cursorLayer)->Apply(allStyles)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
