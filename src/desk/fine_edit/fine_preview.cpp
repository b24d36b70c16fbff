/*
 * Puts the editor, canvas and controls of one page together and shows the controls that suit its
 * placement: inline, docked to a slot, or full screen. `setInputs` stores the placement before it
 * passes the editing inputs on to the editor. The editor's `changed` signal runs `refresh`, which
 * sets what is visible and offers the side inspector to the slot. Keys are handed to the editor,
 * and a resize sets new height limits for the inspector and the full-screen bar.
 */
#include "desk/fine_edit/fine_preview.hpp"

#include <QKeyEvent>

#include "desk/fine_edit/fine_canvas.hpp"
#include "desk/fine_edit/fine_controls.hpp"
#include "desk/fine_edit/fine_selection_inspector.hpp"
#include "desk/kit/kit.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kViewportInset = 10;
constexpr int kFullscreenViewportInset = 4;
constexpr double kInspectorHeightShare = 0.6;
constexpr double kSettingsHeightShare = 0.37;
constexpr int kMaxSettingsHeight = 250;
/// A panel lower than this, and at least this wide, has its full-screen controls in one row.
constexpr QSize kOneRowFrom{640, 440};

quint64 nextIdentity() {
    static quint64 last = 0;
    // Counting up before returning makes the first identity 1, which keeps 0 free.
    return ++last;
}

}  // namespace

/// The bar under the page in full screen.
class FinePreview::FullscreenControls : public Surface {
public:
    FullscreenControls(FineEditor* editor, FineCanvas* canvas)
        : Surface({.fill = &ColorScheme::surface}),
          editor_(editor),
          settings_(new FineSelectionInspector(editor, {})),
          settingsToggle_(iconButton(Icon::Tune, {"Selection settings", "选区参数"})),
          tools_(fineFullscreenTools(editor)),
          actions_(fineFullscreenActions(editor, canvas, settingsToggle_)) {
        settingsToggle_->id("fine-selection-settings")->onClick([this] {
            settingsOpen_ = !settingsOpen_;
            refresh();
        });
        // `rows_` is still empty here; the first `fitTo` puts the tools and actions into it.
        column(divider(), settings_, rows_).attachTo(this);
        follow(editor, this, [this] { refresh(); });
    }

    void fitTo(QSize panel) {
        // 37% of the panel, capped: a height of 600 gives 222, while 700 would give 259 and is
        // held to 250.
        settings_->setMaxHeight(
            std::min(qRound(kSettingsHeightShare * panel.height()), kMaxSettingsHeight));
        // A panel of 800 by 400 gets one row; 600 by 400 is too narrow for it, and 800 by 440 is
        // high enough for two.
        const bool oneRow =
            panel.height() < kOneRowFrom.height() && panel.width() >= kOneRowFrom.width();
        // `oneRow_` starts without a value, so the first call builds the rows whichever way the
        // test falls. Later calls go on only when the arrangement flips.
        if (std::exchange(oneRow_, oneRow) == oneRow) return;

        // Taken out first, or they would go with the old arrangement.
        tools_->setParent(nullptr);
        actions_->setParent(nullptr);
        rows_.clear();
        rows_.add((oneRow ? row(expanded(tools_), actions_)
                          : column(centered(actions_), divider(), centered(tools_)))
                      .widget());
    }

private:
    void refresh() {
        const bool hasSelection = !editor_->selection().empty();
        // `settingsOpen_` is kept while nothing is selected, so settings left open come back with
        // the next selection.
        settings_->setVisible(hasSelection && settingsOpen_);
        settingsToggle_->setSelected(hasSelection && settingsOpen_)->setEnabled(hasSelection);
    }

    FineEditor* editor_;
    FineSelectionInspector* settings_;
    Button* settingsToggle_;
    QWidget* tools_;
    QWidget* actions_;
    Layout rows_ = column();
    bool settingsOpen_ = false;
    std::optional<bool> oneRow_;
};

FinePreview::FinePreview(const InkPagePtr& page, FinePreviewInputs inputs)
    : identity_(nextIdentity()), editor_(new FineEditor(page->fine)) {
    // The controls built below read the editor's inputs straight away, for instance to enable
    // undo, so the inputs must be there first.
    editor_->setInputs(inputs.editing);
    canvas_ = new FineCanvas(page, editor_);
    viewport_ = stack(canvas_);
    dockedTools_ = column(padding(8, 6, 8, 0), fineToolSelector(editor_));
    inspector_ = new FineSelectionInspector(editor_, {.toolRow = fineToolRow(editor_, canvas_),
                                                      .selectionTools = fineToolSelector(editor_)});
    fullscreenControls_ = new FullscreenControls(editor_, canvas_);
    fullscreenControls_->fitTo(size());
    column(dockedTools_, expanded(named("fine-viewport", viewport_.widget())), inspector_,
           fullscreenControls_)
        .attachTo(this);

    // Adopted last, so that it outlives the controls.
    editor_->setParent(this);
    connect(editor_, &FineEditor::changed, this, &FinePreview::refresh);
    setInputs(std::move(inputs));
}

// The child widgets are deleted after this body, by the base class, so the editor is cut off from
// its listeners before any of them goes.
FinePreview::~FinePreview() {
    // A slider that is deleted in mid-drag reports its release, which must reach nobody.
    editor_->disconnect();
    editor_->setInputs({});
    if (slot_) slot_->clear(identity_);
}

void FinePreview::setInputs(FinePreviewInputs inputs) {
    // Withdraws the offer from the old slot when the panel moves to another slot or is no longer
    // docked.
    if (slot_ && slot_ != inputs.inspectorSlot) slot_->clear(identity_);
    slot_ = inputs.inspectorSlot;
    fullscreen_ = inputs.fullscreen;
    viewport_.add(padding(fullscreen_ ? kFullscreenViewportInset : kViewportInset));
    canvas_->setPlacement(!slot_.isNull(), fullscreen_);
    // Comes last, so that a `refresh` set off by the editor already sees the new slot and
    // full-screen flag.
    editor_->setInputs(std::move(inputs.editing));
}

void FinePreview::refresh() {
    const bool editing = editor_->canEdit();
    dockedTools_->setVisible(editing && slot_);
    // The inspector under the page is for the inline placement alone: a slot has its own in the
    // side column, and full screen has its settings in the bar.
    inspector_->setVisible(editing && !slot_ && !fullscreen_);
    fullscreenControls_->setVisible(editing && fullscreen_);
    publishInspector();
}

void FinePreview::publishInspector() {
    // The side column may change the panel's width, which must not happen under a drag.
    if (!slot_ || editor_->isDragging()) return;
    const QPointer<FinePreview> self = this;
    // The slot may keep these callbacks after the panel has gone, so they go through a weak
    // pointer. `build` then returns an empty widget, and the other two do nothing.
    slot_->publish({.build = [self] { return self ? self->sideInspector() : new QWidget; },
                    .close =
                        [self] {
                            if (self) self->editor_->clearSelection();
                        },
                    .fitPage =
                        [self] {
                            if (self) self->canvas_->fitPage();
                        },
                    .hasSelection = !editor_->selection().empty(),
                    .owner = identity_});
}

QWidget* FinePreview::sideInspector() {
    // The callbacks below capture this local pointer rather than `this`, because the side panel
    // can outlive the preview.
    FineEditor* editor = editor_;
    auto* inspector = new FineSelectionInspector(
        editor, {.sidebar = true, .toolRow = fineToolRow(editor, canvas_)});
    QWidget* body = column(flexible(inspector));
    // Passing the height on also lets the inspector decide again whether its actions are pinned or
    // scroll.
    onResize(body, [inspector](QSize size) { inspector->setMaxHeight(size.height()); });
    follow(editor, body, [=] { body->setEnabled(editor->canEdit()); });

    WorkbenchPanel* side = panel({"Fine edit", "精细编辑"}, Icon::SelectAll, body);
    side->addHeaderAction(iconButton(Icon::Close, {"Close", "关闭"})->onClick([editor] {
        editor->clearSelection();
    }));
    // The workbench owns the panel, and learns only later that its canvas has gone.
    connect(editor, &QObject::destroyed, side, [side] { side->setEnabled(false); });
    return side;
}

bool FinePreview::event(QEvent* event) {
    // The keys that mean something here must not trigger the workbench's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as an ordinary press, which
        // `keyPressEvent` then acts on. This step only asks whether the editor wants the key.
        event->setAccepted(editor_->takesKey(key->key(), key->modifiers()));
        return event->isAccepted();
    }
    return QWidget::event(event);
}

void FinePreview::keyPressEvent(QKeyEvent* event) {
    // A key the editor does not use is left unaccepted, so Qt offers it to the parent widget.
    event->setAccepted(editor_->key(event->key(), event->modifiers()));
}

void FinePreview::resizeEvent(QResizeEvent*) {
    inspector_->setMaxHeight(qRound(kInspectorHeightShare * height()));
    fullscreenControls_->fitTo(size());
}

}  // namespace talvine::desk
