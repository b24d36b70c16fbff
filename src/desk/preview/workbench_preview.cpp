/*
 * Shows the workbench's pages in one of three forms: an empty state, the pager, or a canvas for
 * fine editing. New inputs replace the old ones whole, and `refresh()` then works out the form and
 * the state of the controls again from them and from `fineEditing_`. The page number and the
 * full-screen state belong to the owner: a button only asks for a change, which shows once the
 * owner sends new inputs. Handlers mostly read `inputs_` when they run, so they need no new wiring
 * when the inputs change.
 */
#include "desk/preview/workbench_preview.hpp"

#include "desk/fine_edit/fine_preview.hpp"
#include "desk/kit/kit.hpp"
#include "desk/preview/empty_preview.hpp"
#include "desk/preview/fullscreen_preview.hpp"
#include "desk/preview/preview_pager.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

BoxStyle framedSurface() {
    return {.fill = &ColorScheme::surfaceContainerLow,
            .border = &ColorScheme::outlineVariant,
            .radius = 20};
}

/// Takes the operation by value, since running it may replace the inputs that hold it.
template <class... Arguments>
void call(std::function<void(Arguments...)> operation,
          std::type_identity_t<Arguments>... arguments) {
    // An unset operation does nothing, so callers need not check. `std::type_identity_t` leaves
    // deduction to the operation alone, and the values are converted to its parameter types.
    if (operation) operation(arguments...);
}

// Clears the caller's pointer before hiding the widget, so nothing that runs on the way finds it
// there. Deletion is put off because the widget may itself have sent the call being handled, as
// when a swipe in the pager leads to new inputs. A null pointer is left alone.
template <class Widget>
void discard(Widget*& widget) {
    if (Widget* old = std::exchange(widget, nullptr)) {
        old->hide();
        old->deleteLater();
    }
}

}  // namespace

// The body of the panel. Its controls are made once, by the member initialisers, and the functions
// called in the constructor wire them and lay them out. Only the pager and the canvas come and go.
class WorkbenchPreview::Body : public QWidget {
public:
    Body() {
        column(spacing(8), fullscreenHeader(), actionsRow(), staleNotice(), expanded(surface()),
               saveActions())
            .attachTo(this);
        // Run once on empty inputs, so that controls with nothing to act on are hidden before the
        // owner first calls `setInputs()`.
        refresh();
    }

    QWidget* page() const { return surface_; }

    void setInputs(WorkbenchPreviewInputs inputs) {
        // Compared while `inputs_` still holds the former slot, so the connection is renewed only
        // when the slot is another one.
        if (inputs.inspectorSlot != inputs_.inspectorSlot) watch(inputs.inspectorSlot);
        inputs_ = std::move(inputs);
        refresh();
    }

private:
    QWidget* fullscreenHeader() {
        Button* back = iconButton(Icon::ArrowBack, {"Exit full-screen edit", "退出全屏编辑"})
                           ->id("exit-fullscreen-fine-edit")
                           ->onClick([this] { call(inputs_.onSetFineFullscreen, false); });
        return header_ = row(padding(4, 4, 16, 0), spacing(4), back,
                             expanded(label({"Fine edit", "精细编辑"}, type::kTitleMedium)),
                             headerNumber_);
    }

    QWidget* actionsRow() {
        fineToggle_->id("fine-edit-toggle")->onToggle([this](bool on) { toggleFineEditing(on); });
        adjustArea_->id("preview-adjust-paper-area")->onClick([this] {
            call(inputs_.onAdjustPaperArea);
        });
        editFullscreen_->id("fullscreen-fine-edit")->onClick([this] {
            call(inputs_.onSetFineFullscreen, true);
        });
        viewFullscreen_->id("expand-preview")->onClick([this] { openFullscreenView(); });
        fitPage_->id("fine-fit-page")->onClick([this] {
            // The slot may be there with nothing in it, so both are checked before its value is
            // used.
            if (hasInspector()) call(inputs_.inspectorSlot->value()->fitPage);
        });
        return actions_ = wrap(spacing(8, 4), align(Qt::AlignRight), fineToggle_, adjustArea_,
                               editFullscreen_, viewFullscreen_, fitPage_);
    }

    QWidget* staleNotice() {
        return stale_ = note({"Preview is out of date. PNG saves this preview; PDF and ZIP "
                              "generate from your current draft and settings.",
                              "预览待更新：文字或参数已更改。PNG 保存当前预览，PDF 和 ZIP "
                              "使用当前编辑内容重新生成。"})
                            ->id("preview-stale");
    }

    QWidget* surface() {
        // The index is not clamped here. `refreshFrame()` disables each button at its end of the
        // pages.
        previous_->onClick([this] { call(inputs_.onPageChanged, inputs_.selectedPage - 1); });
        next_->onClick([this] { call(inputs_.onPageChanged, inputs_.selectedPage + 1); });
        pageRow_ = row(spacing(8), align(Qt::AlignHCenter), previous_, rowNumber_, next_);
        content_.add(empty_);
        return surface_ = kit::surface(framedSurface(), column(expanded(content_), pageRow_))
                              ->id("workbench-preview-surface");
    }

    QWidget* saveActions() {
        saveImage_->onClick([this] { call(inputs_.onSaveImage); });
        saveFile_->onClick([this] { call(inputs_.onSaveFile); });
        return saves_ = wrap(spacing(8, 0), align(Qt::AlignHCenter), saveImage_, saveFile_);
    }

    // Follows one slot at a time, and a null slot just ends the watching. A change in the slot
    // touches only the fit button, so the canvas is not given its inputs again.
    void watch(FineInspectorSlot* slot) {
        disconnect(slotWatch_);
        if (!slot) return;
        slotWatch_ = connect(slot, &FineInspectorSlot::changed, this,
                             [this] { fitPage_->setEnabled(hasInspector()); });
    }

    bool hasInspector() const { return inputs_.inspectorSlot && inputs_.inspectorSlot->value(); }

    // Gathers the inputs into the form that the pager and the full-screen view take.
    PreviewPages currentPages() const {
        PreviewPages pages{inputs_.pages, inputs_.inkPages, {}, inputs_.inkLook, inputs_.morePages};
        for (const InkPagePtr& page : pages.inkPages) {
            const bool adjustable = page && page->fine && inputs_.adjustmentsFor;
            // Pages without fine data get an empty entry instead of being skipped, so the list
            // stays indexed like `inkPages`. With a plain page 0 and a fine page 1, the edits must
            // land at 1.
            pages.adjustments.push_back(adjustable ? inputs_.adjustmentsFor(*page->fine)
                                                   : FineAdjustments());
        }
        return pages;
    }

    // Brings the widgets in line with `inputs_`, and may be called at any time. The order matters:
    // unfit widgets go first, then the wanted one is made or updated, and the frame and the
    // buttons come last because they look at `canvas_`.
    void refresh() {
        const PreviewPages pages = currentPages();
        const InkPagePtr page = pages.inkPage(inputs_.selectedPage);
        // An index outside the pages gives a null page and so no editing. `fineEditing_` itself
        // stays on, so the canvas comes back once a page with fine data is selected.
        const bool editing = fineEditing_ && pages.count() > 0 && page && page->fine;

        // A canvas is made for one page and is not reused for another. The comparison needs the
        // former `editedPage_`, which is replaced only two lines below, before `showCanvas()`
        // reads it.
        if (!editing || page != editedPage_) discard(canvas_);
        if (editing || pages.count() == 0) discard(pager_);
        editedPage_ = editing ? page : nullptr;
        if (editing) {
            showCanvas(pages.adjustmentsOf(inputs_.selectedPage));
        } else if (pages.count() > 0) {
            showPager(pages);
        } else {
            empty_->setPhoto(inputs_.paperPhoto);
        }
        empty_->setVisible(pages.count() == 0);
        refreshFrame(pages);
        refreshActions(pages.count());
    }

    void showPager(const PreviewPages& pages) {
        if (!pager_) {
            pager_ = new PreviewPager(
                {.onPageChanged = [this](int page) { call(inputs_.onPageChanged, page); },
                 .onOpen = [this] { openFullscreenView(); }});
            content_.add(pager_);
        }
        // Called at every refresh, even if only the ink look has changed. The pager compares
        // images by identity and keeps its pages, and their zoom, when they are the same. Pages
        // open zoomed in on the writing when there is an inspector slot.
        pager_->setPages(pages, inputs_.selectedPage, !inputs_.inspectorSlot.isNull());
    }

    void showCanvas(FineAdjustments adjustments) {
        // Holds its own copies of the operation and the fine data, so a commit goes to the page it
        // was made on even if the inputs have moved on to another.
        const auto commit = [apply = inputs_.onApplyFineEdits,
                             fine = editedPage_->fine](std::span<const FineAdjustment> changes) {
            if (apply) apply(*fine, changes);
        };
        FinePreviewInputs inputs{.editing = {.inkLook = inputs_.inkLook,
                                             .adjustments = std::move(adjustments),
                                             .editable = !inputs_.stale && !inputs_.locked,
                                             .canUndo = inputs_.canUndo,
                                             .canRedo = inputs_.canRedo,
                                             .onCommit = commit,
                                             .onHistory = inputs_.onStepFineHistory,
                                             .sourceRange = inputs_.editorSelection,
                                             .onSelectionChanged = inputs_.onClearEditorSelection},
                                 .fullscreen = inputs_.fineFullscreen,
                                 .inspectorSlot = inputs_.inspectorSlot};
        // A canvas that got past `refresh()` shows this very page, so new inputs are enough and
        // its own state is kept.
        if (canvas_) return canvas_->setInputs(std::move(inputs));
        canvas_ = new FinePreview(editedPage_, std::move(inputs));
        content_.add(canvas_);
    }

    void refreshFrame(const PreviewPages& pages) {
        const int pageCount = pages.count();
        const bool fullscreen = inputs_.fineFullscreen;
        // A single page needs no number, unless more text follows; then "1 / 1+" says so.
        const bool numbered = pageCount > 1 || pages.morePages;
        const QString number = pageNumberText(inputs_.selectedPage, pageCount, pages.morePages);
        header_->setVisible(fullscreen);
        headerNumber_->setLabel(number)->setVisible(numbered);
        stale_->setVisible(inputs_.stale);
        // The box is set only when the full-screen state changes. `frameless_` starts as false to
        // match the frame given in `surface()`.
        if (std::exchange(frameless_, fullscreen) != fullscreen)
            surface_->setBox(fullscreen ? BoxStyle() : framedSurface());

        // The pager brings its own page buttons, so this row is for the canvas alone, and in full
        // screen the header shows the number instead.
        pageRow_->setVisible(canvas_ && !fullscreen && numbered);
        rowNumber_->setLabel(number);
        previous_->setEnabled(inputs_.selectedPage >= 1);
        next_->setEnabled(inputs_.selectedPage + 1 < pageCount);
    }

    void refreshActions(int pageCount) {
        const bool hasPages = pageCount > 0;
        // Full-screen editing takes the place of full-screen viewing, so the two buttons never
        // show together. A stale preview cannot be edited, and viewing is offered for it instead.
        const bool offersFullscreenEdit = canvas_ && inputs_.onSetFineFullscreen && !inputs_.stale;
        actions_->setVisible(!inputs_.fineFullscreen &&
                             (hasPages || inputs_.onAdjustPaperArea || inputs_.onEnterFineEdit));
        fineToggle_->setSelected(fineEditing_)->setVisible(inputs_.onEnterFineEdit != nullptr);
        adjustArea_->setVisible(inputs_.onAdjustPaperArea != nullptr);
        editFullscreen_->setVisible(offersFullscreenEdit);
        viewFullscreen_->setVisible(hasPages && !offersFullscreenEdit);
        fitPage_->setVisible(fineEditing_ && inputs_.inspectorSlot);
        fitPage_->setEnabled(hasInspector());

        saves_->setVisible(hasPages && !inputs_.fineFullscreen);
        saveFile_->setVisible(inputs_.onSaveFile != nullptr);
        // The buttons for viewing and fitting are not in this list, so a locked page can still be
        // looked at.
        for (QWidget* control :
             QWidgetList{fineToggle_, adjustArea_, editFullscreen_, saveImage_, saveFile_}) {
            control->setEnabled(!inputs_.locked);
        }
    }

    // Turning fine editing on waits for the owner's consent; turning it off takes effect at once.
    // Both end in `refresh()`, which sets the chip from `fineEditing_`.
    Task<> toggleFineEditing(bool on) {
        if (on) {
            const QPointer<Body> alive = this;
            // A copy, because the inputs may be replaced during the wait. If the operation is a
            // lambda coroutine, its captures live in the function object, which must outlast the
            // run.
            const std::function<Task<bool>()> enter = inputs_.onEnterFineEdit;
            const bool entered = co_await enter();
            if (!alive) co_return;
            // A refusal leaves fine editing off, and the chip, which has already turned itself
            // on, must show it.
            on = entered;
        }
        fineEditing_ = on;
        refresh();
    }

    void openFullscreenView() {
        // The full-screen view keeps this set of pages even if the workbench moves on. Holding the
        // old bytes also means that a new generation cannot take over their memory and pass for
        // the same images.
        const PreviewPages pages = currentPages();
        // After a new generation the view's page numbers are no longer the workbench's.
        const auto forward = [self = QPointer<Body>(this), pages](int page) {
            if (self && pages.showsSameImages(self->inputs_.pages))
                call(self->inputs_.onPageChanged, page);
        };
        showFullscreenPreview(this, pages, inputs_.selectedPage, forward, pager_);
    }

    WorkbenchPreviewInputs inputs_;
    bool fineEditing_ = false;
    // Whether the surface was last given the empty box.
    bool frameless_ = false;
    // Kept so that `watch()` can end the former connection before it makes another.
    QMetaObject::Connection slotWatch_;

    QWidget* header_ = nullptr;
    Label* headerNumber_ = label();
    QWidget* actions_ = nullptr;
    Chip* fineToggle_ = chip({"Fine edit", "精细编辑"}, Icon::SelectAll);
    Button* adjustArea_ = tonalButton({"Adjust writing area", "不满意排版？"}, Icon::Crop);
    Button* editFullscreen_ = outlinedButton({"Full-screen edit", "全屏编辑"}, Icon::OpenInFull);
    Button* viewFullscreen_ = outlinedButton({"View full screen", "全屏查看"}, Icon::OpenInFull);
    Button* fitPage_ = iconButton(Icon::FitScreen, {"Fit page", "适合页面"});
    Label* stale_ = nullptr;

    Surface* surface_ = nullptr;
    Layout content_ = stack();
    // Stays for good and is only hidden while there are pages.
    EmptyPreview* empty_ = new EmptyPreview;
    /// Each of these two exists only while it is on show.
    PreviewPager* pager_ = nullptr;
    FinePreview* canvas_ = nullptr;
    // The page `canvas_` was made for; null while fine editing is not on show.
    InkPagePtr editedPage_;
    QWidget* pageRow_ = nullptr;
    Button* previous_ = iconButton(Icon::ChevronLeft, {"Previous", "上一页"});
    Label* rowNumber_ = label();
    Button* next_ = iconButton(Icon::ChevronRight, {"Next", "下一页"});

    QWidget* saves_ = nullptr;
    Button* saveImage_ = textButton({"Save current image", "保存当前图片"}, Icon::Download);
    Button* saveFile_ = textButton({"Save generated file", "保存生成文件"}, Icon::Save);
};

WorkbenchPreview::WorkbenchPreview()
    : WorkbenchPanel({"On the page", "纸上效果"}, Icon::Description), body_(new Body) {
    setBody(body_);
}

QWidget* WorkbenchPreview::page() const {
    return body_->page();
}

void WorkbenchPreview::setInputs(WorkbenchPreviewInputs inputs) {
    // The panel's own parts are read first, since the last line moves the inputs away.
    setBare(inputs.fineFullscreen);
    setHeaderExtra(inputs.headerControls);
    body_->setInputs(std::move(inputs));
}

}  // namespace talvine::desk
