/*
 * Drives the preview panel from a workspace: each change of the workspace leads to refresh, which
 * hands the panel a full set of inputs, and the callbacks among them lead back into the workspace
 * or into this object's own fields. In the docked placement the inspector reaches the side column
 * through a slot instead. Call present before the methods that click, select or locate glyphs,
 * since they use the window and panel it stores.
 */
#include "support/desk/preview/preview_desk.hpp"

#include <QThreadPool>

#include "desk/fine_edit/model/fine_pose.hpp"
#include "desk/preview/page/ink_compositing.hpp"

namespace talvine::test {

using namespace desk;

void PreviewDesk::present(TestWindow& window, Placement placement) {
    window_ = &window;
    panel_ = new WorkbenchPreview;
    sideColumn_ = kit::row(kit::fillHeight());
    if (placement == Placement::Docked) {
        slot_ = new FineInspectorSlot(panel_);
        // The panel is the context object here and below, so both connections end when it is
        // destroyed.
        QObject::connect(slot_, &FineInspectorSlot::changed, panel_,
                         [this] { refreshSideColumn(); });
    }
    QObject::connect(workspace.get(), &Workspace::changed, panel_, [this] { refresh(); });
    // The signal reports later changes alone, so the first inputs are pushed by hand.
    refresh();
    window.present(kit::row(kit::padding(8), kit::spacing(8), kit::fillHeight(), sideColumn_,
                            kit::expanded(panel_.data())));
}

void PreviewDesk::refresh() {
    const GenerationViewModel& generation = workspace->generation();
    const auto setFullscreen = [this](bool on) {
        fineFullscreen_ = on;
        refresh();
    };
    // A field left out of this list would take its default. Clearing the editor selection resets
    // the member without a refresh, so the panel receives the empty value with the next one. With
    // a slot the fullscreen callback is an empty function, which leaves fineFullscreen_ false in
    // the docked placement.
    panel_->setInputs({
        .pages = generation.pages(),
        .selectedPage = generation.pageIndex(),
        .locked = generation.running(),
        .stale = workspace->previewStale(),
        .onPageChanged =
            [this](int page) {
                workspace->setPage(page);
                workspace->notify();
            },
        .inkPages = generation.inkPages(),
        .inkLook = workspace->settings().inkLook(),
        .morePages = generation.morePages(),
        .onEnterFineEdit = std::bind_front(&Workspace::enterFineEdit, workspace.get()),
        .adjustmentsFor = std::bind_front(&Workspace::fineAdjustments, workspace.get()),
        .onApplyFineEdits = std::bind_front(&Workspace::applyFineEdits, workspace.get()),
        .onStepFineHistory = std::bind_front(&Workspace::stepFineHistory, workspace.get()),
        .canUndo = workspace->canFineUndo(),
        .canRedo = workspace->canFineRedo(),
        .editorSelection = editorSelection_,
        .onClearEditorSelection = [this] { editorSelection_.reset(); },
        .inspectorSlot = slot_,
        .fineFullscreen = fineFullscreen_,
        .onSetFineFullscreen = slot_ ? std::function<void(bool)>() : setFullscreen,
    });
}

void PreviewDesk::refreshSideColumn() {
    sideColumn_.clear();
    // The column was cleared first, so without an inspector or a selection it stays empty.
    if (const auto& inspector = slot_->value(); inspector && inspector->hasSelection)
        sideColumn_.add(kit::fixedWidth(340, inspector->build()));
}

void PreviewDesk::useSmallPages() const {
    workspace->settings().values.merge({{"width", "700"}, {"height", "900"}});
}

void PreviewDesk::generate(const QString& text) const {
    type(text);
    // The task ends with the generation, but its pages may still be decoding in the thread pool,
    // hence the further wait.
    if (!finish(workspace->generate())) throw std::runtime_error("The generation failed");
    waitForPages();
}

PageView* PreviewDesk::enterFineEdit() const {
    window_->click("fine-edit-toggle");
    waitUntil([this] { return window_->shows("fine-canvas"); });
    waitForPages();
    return window_->get<PageView>("fine-canvas");
}

void PreviewDesk::selectInEditor(SourceRange range) {
    editorSelection_ = range;
    refresh();
    settle();
}

const FinePage& PreviewDesk::finePage() const {
    return *workspace->generation().currentInkPage()->fine;
}

const FineAdjustments& PreviewDesk::adjustments() const {
    return workspace->fineAdjustments(finePage());
}

QPoint PreviewDesk::pointOf(std::size_t glyphIndex) const {
    // A default FineAdjustment gives the glyph's original pose, and at() throws for an index
    // outside the page. The page transform then takes the centre from page to canvas coordinates,
    // rounded to a whole pixel.
    const QPointF centre = FinePose(finePage().glyphs.at(glyphIndex), FineAdjustment()).center();
    return window_->get<PageView>("fine-canvas")->pageTransform().map(centre).toPoint();
}

void waitForPages() {
    // A render that was asked for during another starts when that has ended.
    for (int round = 0; round < 2; ++round) {
        // waitForDone blocks this thread without running its events, so work must be started by
        // settling before it, and results shown by settling after it.
        settle();
        QThreadPool::globalInstance()->waitForDone();
    }
    settle();
}

QByteArray pngOf(const RgbaImage& image) {
    return must(encodePagePng(image, {}));
}

}  // namespace talvine::test
