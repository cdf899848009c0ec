// The onboarding window reads every permission state once a second on the
// main thread. These measure what one such tick costs the main thread with
// the real checks (X display, video devices, audio server, projects folder),
// each check on its own, and the window's tick with and without a change to
// show. Run it inside scripts/test-session (Xvfb and PulseAudio).

#include "capture/permissions_onboarding_manager.h"
#include "platform/permissions/access_checks.h"
#include "records/app_preferences.h"
#include "settings/permissions_onboarding_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using namespace kestrova;

void BM_ScreenRecordingCheck(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::isScreenCaptureAllowed());
}
BENCHMARK(BM_ScreenRecordingCheck)->Unit(benchmark::kMillisecond);

void BM_CameraCheck(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::isCameraAccessAllowed());
}
BENCHMARK(BM_CameraCheck)->Unit(benchmark::kMillisecond);

void BM_MicrophoneCheck(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::isMicrophoneAccessAllowed());
}
BENCHMARK(BM_MicrophoneCheck)->Unit(benchmark::kMillisecond);

// One refresh of the six states with the real checks, as each tick runs it.
void BM_RefreshTick(benchmark::State& state) {
    PermissionsOnboardingManager manager;
    for (auto _ : state) manager.refreshStatus();
}
BENCHMARK(BM_RefreshTick)->Unit(benchmark::kMillisecond);

// The window's tick: the refresh, then showing what changed (nothing here),
// drawn.
void BM_WindowTickUnchanged(benchmark::State& state) {
    PermissionsOnboardingManager manager;
    PermissionsOnboardingView view(manager);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        manager.refreshStatus();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WindowTickUnchanged)->Unit(benchmark::kMillisecond);

// The window's tick when a state changes every time: cards, counts and
// buttons update, the list is laid out and drawn again.
void BM_WindowTickWithChange(benchmark::State& state) {
    bool camera = false;
    PermissionsOnboardingManager manager(PermissionsOnboardingManager::Checks{
        [] { return true; }, [&] { return camera; }, [] { return true; }, [] { return true; }, [] { return true; }});
    PermissionsOnboardingView view(manager);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        camera = !camera;
        manager.refreshStatus();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WindowTickWithChange)->Unit(benchmark::kMillisecond);

// One frame of the list gliding to a card: the list moves by a few pixels and
// is drawn again.
void BM_ListGlideFrame(benchmark::State& state) {
    PermissionsOnboardingManager manager(PermissionsOnboardingManager::Checks{
        [] { return false; }, [] { return false; }, [] { return false; }, [] { return false; }, [] { return false; }});
    PermissionsOnboardingView view(manager);
    view.show();
    QApplication::processEvents();
    QScrollBar* bar = view.stepList()->verticalScrollBar();
    int step = 4;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
        bar->setValue(bar->value() + step);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ListGlideFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Preferences and the projects folder of a throwaway home.
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", home.filePath("data").toUtf8().constData(), 1);
    QApplication application(argc, argv);
    AppPreferences::shared().setDefaultProjectSaveLocation(home.filePath("Kestrova Projects"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
