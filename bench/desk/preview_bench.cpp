// What the preview costs on a full default page, beside the engine render that it spares.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "desk/fine_edit/model/fine_raster.hpp"
#include "start_qt.hpp"
#include "support/desk/preview/preview_desk.hpp"

namespace {

using namespace talvine;
using namespace talvine::desk;
using namespace talvine::test;

const QString kFullPage = QString("春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。").repeated(12);
constexpr InkLook kNewLook{.color = 0xFF003399, .opacity = 90};

struct Desk : PreviewDesk {
    Desk() {
        theme::Theme::instance().setReduceMotion(true);
        present(window, Placement::Docked);
        generate(kFullPage);
    }

    InkPagePtr page() const { return workspace->generation().currentInkPage(); }

    TestWindow window;
};

/// From the request to the decoded packets.
void EngineRender(benchmark::State& state) {
    startQt();
    TestDesk desk(TestDesk::Engine::Real);
    desk.type(kFullPage);
    for (auto _ : state) {
        finish(desk.workspace->generate());
    }
}

/// The viewer's repaint in another colour, which is all that a new colour costs there.
void RecolourViewer(benchmark::State& state) {
    startQt();
    Desk desk;
    InkLook look = kNewLook;
    for (auto _ : state) {
        look.color ^= 0x00FF0000;
        desk.workspace->editInk(look);
        QApplication::processEvents();
    }
}

/// The background work for a new look on a fine-edit page: a full local render.
void FullLocalRender(benchmark::State& state) {
    startQt();
    Desk desk;
    desk.enterFineEdit();
    const FineRaster decoded = must(FineRaster::decode(*desk.page()));
    for (auto _ : state) {
        FineRaster raster = decoded;
        raster.prepare(kNewLook, {});
        benchmark::DoNotOptimize(raster.render({}, kNewLook));
    }
    state.counters["glyphs"] = static_cast<double>(desk.finePage().glyphs.size());
}

/// One move of the pointer that drags a glyph, with the repaint that follows.
void DragStep(benchmark::State& state) {
    startQt();
    Desk desk;
    PageView* canvas = desk.enterFineEdit();
    clickAt(canvas, desk.pointOf(3));
    const QPointF start = desk.pointOf(3);
    drag(canvas, {start.toPoint()}, false);
    int step = 0;
    for (auto _ : state) {
        const QPointF point = start + QPointF(10 + step++ % 60, 25);
        QMouseEvent move(QEvent::MouseMove, point, canvas->mapTo(&desk.window, point),
                         canvas->mapToGlobal(point), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(canvas, &move);
        QApplication::processEvents();
    }
    releasePointer(canvas, start.toPoint());
}

BENCHMARK(EngineRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(RecolourViewer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(FullLocalRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(DragStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
