/*
 * Stages the preview panel, its fine-edit mode and the PDF workbench for the screenshot program.
 * presentPanel is the base for the panel's scenes, and presentSelection continues from it to a
 * dragged selection, while presentPdf takes only the workspace of a desk and opens a document over
 * the window. The desks are held by the scene through keep, so the references and widgets handed
 * back stay usable until the scene ends. Steps that finish later are followed by a wait, because
 * the next step or the grab needs their result.
 */
#include "desk/pdf_workbench/open_pdf.hpp"
#include "scene.hpp"
#include "support/desk/preview/preview_desk.hpp"
#include "support/desk/preview/worksheet_pdf.hpp"

namespace {

using namespace talvine;
using namespace talvine::test;
using desk::PdfImportMode;
using desk::Text;

const QString kPoem =
    "春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。\n---\n"
    "床前明月光，疑是地上霜。";

// Full preview is set before the panel is presented. The desk comes back by reference and belongs
// to the scene.
PreviewDesk& presentPanel(Scene& scene) {
    auto& desk = scene.keep<PreviewDesk>();
    desk.workspace->settings().fullPreview = true;
    desk.present(scene.window, scene.isNarrow() ? PreviewDesk::Placement::Compact
                                                : PreviewDesk::Placement::Docked);
    return desk;
}

// Generates the poem, enters fine edit and drags a selection box. The points can be measured only
// after that, since they come from the laid-out characters.
PreviewDesk& presentSelection(Scene& scene) {
    PreviewDesk& desk = presentPanel(scene);
    desk.generate(kPoem);
    desk::PageView* canvas = desk.enterFineEdit();
    // The poem's first line has 12 characters, 0 to 11, so character 12 opens the second line and
    // the difference in height is one line.
    const int line = desk.pointOf(12).y() - desk.pointOf(0).y();
    // Drags from the lower right to the upper left. With a line of 40 pixels it starts 120 below
    // character 16 and ends 20 above character 14.
    drag(canvas, {desk.pointOf(16) + QPoint(4, 3 * line), desk.pointOf(14) - QPoint(4, line / 2)});
    return desk;
}

desk::PageView* presentPdf(Scene& scene, PdfImportMode mode) {
    auto& desk = scene.keep<PreviewDesk>();
    desk::openPdf(&scene.window, *desk.workspace, worksheetPdf({{420, 300}, {420, 595}}), mode);
    waitUntil([&] { return scene.window.shows("pdf-page-surface"); });
    waitForPages();
    return scene.window.get<desk::PageView>("pdf-page-surface");
}

}  // namespace

SCENE(preview_empty) {
    presentPanel(scene);
}

// One more full stop typed after generating makes the text differ from the pages shown.
SCENE(preview_stale_pages) {
    PreviewDesk& desk = presentPanel(scene);
    desk.generate(kPoem);
    desk.type(kPoem + "。");
}

SCENE(preview_reader) {
    presentPanel(scene).generate(kPoem);
    scene.window.click("expand-preview");
    waitForPages();
}

SCENE(fine_edit_selection) {
    presentSelection(scene);
}

SCENE(fine_edit_perspective) {
    presentSelection(scene);
    // In the narrow window the perspective tool is reached through the full-screen editor and its
    // settings; in the wide one a single click is enough.
    if (scene.isNarrow()) {
        scene.window.click("fullscreen-fine-edit");
        scene.window.click("fine-selection-settings");
        scene.window.click("fullscreen-fine-tool-perspective");
    } else {
        scene.window.click(Text("Corner perspective", "四角透视").str());
    }
    QWidget* tilt = scene.window.get("fine-transform-horizontal");
    // Pressing 20 pixels right of the control's middle gives a value off center, so the tilt
    // shows.
    clickAt(tilt, tilt->rect().center() + QPoint(20, 0));
    waitForPages();
}

SCENE(pdf_import_choice) {
    desk::choosePdfImport(&scene.window, "http://192.168.1.20:5006");
}

SCENE(pdf_workbench_layout) {
    presentPdf(scene, PdfImportMode::Layout);
}

SCENE(pdf_workbench_answer) {
    desk::PageView* surface = presentPdf(scene, PdfImportMode::Fill);
    const QRect sheet = surface->pageRect().toRect();
    const QPoint corner = sheet.topLeft() + QPoint(sheet.width() / 12, sheet.height() / 4);
    // On a sheet drawn 420 by 300 the box starts 35 right and 75 down, and measures 210 by 37.
    drag(surface, {corner, corner + QPoint(sheet.width() / 2, sheet.height() / 8)});
    scene.window.type("pdf-answer", "春、夏、秋、冬 Spring, summer, autumn and winter");
    scene.window.click(Text("Apply", "应用").str());
    // After applying, a click 4 pixels inside the box's corner puts the pointer back on the
    // answer.
    clickAt(surface, corner + QPoint(4, 4));
}

SCENE(preview_more_pages) {
    PreviewDesk& desk = presentPanel(scene);
    desk.workspace->settings().fullPreview = false;
    desk.generate(kPoem);
}
