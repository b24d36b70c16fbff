/*
 * Builds the writing panel around a text field taken from the shared state, then keeps its
 * controls in step with that state. The constructor lays everything out in one scrolling column
 * and only then connects the signals, because the refresh methods use pointers that the layout
 * helpers fill in. A state change runs the full refresh, while caret, selection and focus changes
 * renew only the hint. The field is sized last, from the height the other controls leave over.
 */
#include "desk/workbench/editor/workbench_editor.hpp"

#include "desk/dialogs/editor_illustration_strip.hpp"
#include "desk/kit/kit.hpp"
#include "desk/models/convert.hpp"
#include "desk/workbench/editor/editor_tools.hpp"
#include "desk/workbench/editor/illustration_tools.hpp"
#include "desk/workbench/editor/manuscript_text_field.hpp"
#include "desk/workbench/editor/studio_tools.hpp"
#include "desk/workbench/editor/typing_hint.hpp"
#include "desk/workbench/frame/guide_unread_badge.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

/// What the field leaves of the panel's height to the controls around it.
constexpr int kRoomForControls = 212;
// Used in place of the smaller allowance when the text has illustration markers, whose strip takes
// more height.
constexpr int kRoomWithIllustrations = 292;
constexpr int kLowestField = 152;

// Counts a surrogate pair once by leaving out its low half. A letter followed by one emoji has
// size 3 and one low surrogate, which gives 2.
qsizetype codePointCount(const QString& text) {
    return text.size() - std::ranges::count_if(text, [](QChar u) { return u.isLowSurrogate(); });
}

QWidget* texPackagesStrip(WorkbenchState& state) {
    const auto link = [](const Text& label, const char* identifier, Action action) {
        return textButton(label)
            ->id(identifier)
            ->compact()
            ->inset(8)
            ->textStyle(type::kLabelMedium)
            ->color(&ColorScheme::primary)
            ->onClick(std::move(action));
    };
    Label* summary = note();
    QWidget* links = row(link({"Packages", "管理扩展包"}, "home-open-tex-packages",
                              [&state] { texPackagesDialog(&state); }),
                         link({"AI Guide", "AI 扩展指南"}, "home-open-tex-guide",
                              [&state] { texPackagesGuideDialog(state); }));
    // The label is the connection's context, so the lambda stops running once the label is
    // destroyed. Nothing fills the label here; its text arrives with the first change signal after
    // this.
    QObject::connect(&state, &WorkbenchState::changed, summary, [&state, summary, links] {
        summary->setLabel(Text{"%1 TeX packages active · Custom & AI-extensible",
                               "已启用 %1 套 TeX 扩展包 · 支持自定义与 AI 编写"}
                              .arg(state.workspace().activeTexPackages().size()));
        // Follows the general lock, whereas the field and the history buttons follow the editing
        // lock.
        links->setEnabled(!state.locked());
    });
    return surface(
               {.fill = theme::faded(&ColorScheme::secondaryContainer, 0.5), .radius = 20},
               wrap(padding(12, 8, 8, 2), align(Qt::AlignJustify),
                    row(spacing(8), iconView(Icon::Extension, 16)->color(&ColorScheme::secondary),
                        flexible(summary)),
                    row(padding(16, 0, 0, 0), links)))
        ->id("home-tex-packages-hint");
}

}  // namespace

WorkbenchEditor::WorkbenchEditor(WorkbenchState& state)
    : WorkbenchPanel({"Your writing", "书写内容"}, Icon::Edit),
      state_(state),
      field_(state.editor().field()) {
    quickStart_ = textButton({"Quick start", "新手教程"})
                      ->id("open-beginner-guide")
                      ->compact()
                      ->onClick([this] { state_.selectDestination(Destination::Guide); });
    addHeaderAction(quickStart_);

    // Spaced out, or the three hyphens of a page break would run together into a dash.
    hint_ = note()->textStyle(type::kBodySmall.spaced(0.4))->id("typing-hint");
    // The hint must exist before this call, since it is passed in by pointer. The nested helper
    // calls also set the members for progress, count, history and illustrations.
    body_ = scrolling(column(preparationProgress(), new EditorToolbar(state, editorTools(state)),
                             gap(12), field_, gap(8), historyControls(), hint_, gap(8),
                             texPackagesStrip(state), illustrations()));
    setBody(body_);

    onResize(body_, [this](QSize) { fitField(); });
    // Queued, so that the controls around the field have taken their new texts and wrap anew.
    onLookChange(this, [this] {
        QMetaObject::invokeMethod(this, &WorkbenchEditor::fitField, Qt::QueuedConnection);
    });
    // Connected once the body is complete, as refresh uses the helpers' widgets without testing
    // them for null.
    connect(&state, &WorkbenchState::changed, this, &WorkbenchEditor::refresh);
    connect(field_, &QTextEdit::cursorPositionChanged, this, &WorkbenchEditor::refreshHint);
    // Needed besides the cursor signal because the ratio hint depends on whether anything is
    // selected, not just on where the caret is.
    connect(field_, &QTextEdit::selectionChanged, this, &WorkbenchEditor::refreshHint);
    // Queued, because the focus is also lost while the panel is being deleted.
    connect(field_, &ManuscriptTextField::focusChanged, this, &WorkbenchEditor::refreshHint,
            Qt::QueuedConnection);
}

// Keeps the status label and the stop button in members, so that refreshPreparation can change
// them while the whole column is shown or hidden as one.
QWidget* WorkbenchEditor::preparationProgress() {
    preparationStatus_ = label();
    stopPreparing_ = textButton({"Stop preparing", "停止整理"}, Icon::StopCircle)
                         ->id("stop-text-preparation")
                         ->onClick([this] { state_.editor().preparation().stop(); });
    preparation_ = column(progressBar(), row(expanded(preparationStatus_), stopPreparing_));
    return preparation_;
}

Layout WorkbenchEditor::historyControls() {
    const auto historyButton = [this](const Text& label, Icon icon, bool redo) {
        // The flag is captured by value and handed to stepHistory: false for the undo button, true
        // for redo.
        return textButton(label, icon)->compact()->onClick([this, redo] {
            state_.editor().stepHistory(redo);
        });
    };
    count_ = label({}, type::kLabelMedium)->color(&ColorScheme::onSurfaceVariant);
    historyButtons_ = row(historyButton({"Undo", "撤销"}, Icon::Undo, false),
                          historyButton({"Redo", "重做"}, Icon::Redo, true));
    return wrap(align(Qt::AlignJustify), count_, historyButtons_);
}

QWidget* WorkbenchEditor::illustrations() {
    strip_ = new EditorIllustrationStrip;
    illustrations_ = column(padding(0, 8, 0, 0), spacing(4),
                            note({"Tap an illustration below to resize or remove this occurrence.",
                                  "点击下方插图，调整宽度或移除此处的插图。"}),
                            strip_);
    return illustrations_;
}

// Order matters here. refreshIllustrations sets hasIllustrations_, which both refreshHint and
// fitField read, and fitField measures the column after the other calls have changed what is
// visible.
void WorkbenchEditor::refresh() {
    const QString& text = field_->text();
    quickStart_->setVisible(text.isEmpty());
    quickStart_->setGraphic(guideIcon(state_.guideUnread()))
        ->spokenHint(guideUnreadNote(state_.guideUnread()));
    field_->setLocked(state_.editingLocked());
    count_->setLabel(Text{"%1 characters", "%1 字符"}.arg(codePointCount(text)));
    historyButtons_->setEnabled(!state_.editingLocked());
    refreshPreparation();
    refreshIllustrations();
    refreshHint();
    fitField();
}

void WorkbenchEditor::refreshPreparation() {
    const EditorPreparation& preparation = state_.editor().preparation();
    preparation_->setVisible(preparation.running());
    // Stopping is a state of its own between the request and the end of the run. The button is
    // disabled during it, so the stop cannot be requested twice.
    preparationStatus_->setLabel(preparation.stopping() ? Text{"Stopping", "正在停止"}
                                                        : Text{"Preparing text…", "正在整理文本…"});
    stopPreparing_->setEnabled(!preparation.stopping());
}

void WorkbenchEditor::refreshIllustrations() {
    std::vector markers = prepare::illustrationMarkers(utf16View(field_->text()));
    // Read before the markers are moved into the strip below, after which the vector's contents
    // can no longer be relied on.
    hasIllustrations_ = !markers.empty();
    EditorIllustrationStrip::Edit edit;
    // Under the editing lock the callback stays default-constructed, so the strip receives the
    // markers and images without an editing action.
    if (!state_.editingLocked()) edit = [this](const auto& marker) { editImage(state_, marker); };
    strip_->refresh(std::move(markers), state_.workspace().images(), std::move(edit));
    illustrations_->setVisible(hasIllustrations_);
}

void WorkbenchEditor::refreshHint() {
    const auto [start, end] = state_.editor().selection();
    // Equal ends mean a bare caret. Without focus, or with a range selected, the layout hint is
    // chosen even if the text there is a ratio.
    const bool inRatio = field_->hasFocus() && start == end && editingRatio(field_->text(), start);
    hint_->setLabel(inRatio ? ratioHint() : layoutHint());
    // With illustrations present the general hint gives up its place, but the ratio hint still
    // appears while it applies.
    hint_->setVisible(inRatio || !hasIllustrations_);
}

void WorkbenchEditor::fitField() {
    // What the controls around the field take, as they wrap at this width.
    const int measured = heightAt(body_->widget(), body_->viewport()->width()) - field_->height();
    const int others =
        std::max(measured, hasIllustrations_ ? kRoomWithIllustrations : kRoomForControls);
    // For a body of 700 and controls of 240, the field gets 460 without illustrations and 700 -
    // 292 = 408 with them. A body of 400 with illustrations would leave 108, so the minimum of 152
    // applies and the column scrolls.
    field_->setFixedHeight(std::max(kLowestField, body_->height() - others));
}

}  // namespace talvine::desk
