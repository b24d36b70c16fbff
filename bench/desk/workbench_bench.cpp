// The two waits that a user meets most: for the workbench, and for a live preview.

#include <benchmark/benchmark.h>

#include "desk/view_models/desktop_bootstrap.hpp"
#include "desk/view_models/live_preview_scheduler.hpp"
#include "start_qt.hpp"
#include "support/desk/preview/preview_desk.hpp"
#include "support/desk/workbench/test_workbench.hpp"
#include "support/display/virtual_display.hpp"
#include "support/paths.hpp"

namespace {

using namespace talvine::desk;
using namespace talvine::test;

/// The staged program on an X server, until it has painted the workbench with its engine ready.
void Launch(benchmark::State& state) {
    startQt();
    const VirtualDisplay display;
    const TempDir home;
    // The start-up screen ignores this choice, so the window turns dark when the workbench is up.
    home.write(".local/share/Talvine/desk/preferences/talvine.themeMode.pref", "text\ndark");
    for (auto _ : state) {
        QProcess desk;
        display.start(desk, stage_dir() / "talvine_desk", home.path());
        std::optional<xcb_window_t> window;
        waitUntil([&] { return (window = display.find("Talvine")) && display.isDark(*window); });

        state.PauseTiming();
        display.close(*window);
        desk.waitForFinished();
        state.ResumeTiming();
    }
}

/// From a key press until the new page is painted, with the timing that the application ships.
/// Of that, `waiting_ms` is deliberate: the quiet moment, and the first pause between status
/// requests.
void KeyToLivePreview(benchmark::State& state) {
    startQt();
    const FakeHost host;
    const TempDir support;
    DesktopBootstrap bootstrap({.supportDirectory = QString::fromStdString(support.path().string()),
                                .engineExecutable = stagedEngine()});
    finish(bootstrap.start());
    Workspace& workspace = *bootstrap.workspace();
    HandwritingApp app(workspace, bootstrap.preferences());
    TestWindow window(app.workbench());

    const auto waitForPreview = [&] {
        waitUntil([&] {
            const GenerationViewModel& generation = workspace.generation();
            return !generation.pages().isEmpty() && !generation.running() &&
                   !workspace.previewStale();
        });
        waitForPages();
    };
    window.click("live-preview");
    window.type("text-editor", QString("春眠不觉晓，处处闻啼鸟。").repeated(20));
    waitForPreview();
    for (auto _ : state) {
        window.press(Qt::Key_A);
        waitForPreview();
    }
    const auto waiting = LivePreviewDelays().currentPage + GenerationTiming().firstPollInterval;
    state.counters["waiting_ms"] = static_cast<double>(waiting.count());
    finish(bootstrap.prepareToExit());
}

BENCHMARK(Launch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(KeyToLivePreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
