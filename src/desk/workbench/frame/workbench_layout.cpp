#include "desk/workbench/frame/workbench_layout.hpp"

#include "desk/kit/kit.hpp"
#include "desk/workbench/editor/manuscript_text_field.hpp"
#include "desk/workbench/editor/workbench_editor.hpp"
#include "desk/workbench/frame/pane_navigation.hpp"
#include "desk/workbench/frame/preview_actions.hpp"
#include "desk/workbench/frame/task_status.hpp"
#include "desk/workbench/preview_panel.hpp"
#include "desk/workbench/settings_pane.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr double kToolPanelShare = 0.29;
constexpr int kNarrowestToolPanel = 260;
constexpr int kWidestToolPanel = 430;
constexpr int kGap = 8;
constexpr int kExpandedGap = 16;
constexpr int kNarrowPaneInset = 6;
/// A narrow arrangement with less height than the first scrolls, at the second.
constexpr int kLowestUnscrolled = 450;
constexpr int kScrolledHeight = 540;

/// The places of the wide arrangement's tool panel.
enum ToolPlace { EditorPlace, SettingsPlace, InspectorPlace };

}  // namespace

WorkbenchLayout::WorkbenchLayout(WorkbenchState& state)
    : state_(state),
      editor_(new WorkbenchEditor(state)),
      settings_(settingsPane(state)),
      preview_(new WorkbenchPreview),
      status_(new TaskStatus(state)),
      scrolled_(new QWidget),
      toolPanel_(paneSwitcher({editor_, settings_, nullptr})),
      previewPlace_(paneSwitcher({preview_})),
      previewHeader_(previewActions(state, /*compact=*/false)),
      panes_(paneSwitcher({nullptr, nullptr, nullptr})) {
    previewHeader_->setParent(preview_);
    previewHeader_->hide();
    QWidget* paneArea = stack(wideArrangement(), narrowArrangement());
    paneArea_ = named("workbench-panes", paneArea);
    QWidget* content = paneArea_;
    // Floating over the panes and in no layout, so that it moves none of them.
    status_->setParent(content);
    // What each pane shows below its fixed controls, where the status may cover it: what it hides
    // there scrolls into view. The settings' is what the layout's picture heads.
    writing_ = editor_->findChild<ManuscriptTextField*>();
    settingsContent_ = settings_->findChild<QWidget*>("compact-layout-preview")->parentWidget();
    for (QWidget* watched : std::initializer_list<QWidget*>{
             status_, previewPlace_, preview_->page(), writing_, settingsContent_, paneArea_}) {
        watched->installEventFilter(this);
    }
    // Outside any layout, so that the height follows the window and not the panels.
    content->setParent(scrolled_);
    onResize(scrolled_, [content](QSize size) { content->resize(size); });
    scroll_ = scrolling(scrolled_);
    scroll_->setParent(this);

    connect(&state, &WorkbenchState::changed, this, &WorkbenchLayout::refresh);
    connect(&state.fineInspector(), &FineInspectorSlot::changed, this,
            &WorkbenchLayout::refreshPanes);
    connect(&state.editor(), &EditorText::sourceSelectionChanged, this,
            &WorkbenchLayout::refreshPreview, Qt::QueuedConnection);
}

QWidget* WorkbenchLayout::wideArrangement() {
    wideRow_ =
        row(fillHeight(), new ToolRail(state_), toolPanel_,
            expanded(column(spacing(8), expanded(previewPlace_),
                            wrap(spacing(6, 4), align(Qt::AlignRight), exportButtons(state_)))));
    wide_ = wideRow_;
    return wide_;
}

QWidget* WorkbenchLayout::narrowArrangement() {
    paneInset_ = stack(panes_);
    compactActions_ = column(padding(12, 2, 12, 4), previewActions(state_, /*compact=*/true));
    foot_ = column(compactActions_, waveDivider(6), new PaneBar(state_));
    narrow_ = column(expanded(paneInset_), foot_);
    return narrow_;
}

void WorkbenchLayout::refresh() {
    const bool fullscreen = state_.fineFullscreen();
    const std::pair arrangement(state_.widthClass(), fullscreen);
    if (std::exchange(arrangedFor_, arrangement) != arrangement) {
        const int paneGap = arrangement.first == WorkbenchWidth::Expanded ? kExpandedGap : kGap;
        wideRow_.with(padding(paneGap), spacing(paneGap));
        paneInset_.add(padding(fullscreen ? 0 : kNarrowPaneInset));
        status_->setVisible(!fullscreen);
        foot_->setVisible(!fullscreen);
        movePanels(state_.wide());
        fitToSize();
        placeStatus();
    }
    compactActions_->setVisible(state_.pane() != Pane::Settings);
    refreshPanes();
    refreshPreview();
    placeStatus();
}

void WorkbenchLayout::movePanels(bool wide) {
    const QPointer<QWidget> focused = window()->focusWidget();
    wide_->setVisible(wide);
    narrow_->setVisible(!wide);
    refreshPanes();
    if (wide) {
        toolPanel_->setPane(EditorPlace, editor_);
        toolPanel_->setPane(SettingsPlace, settings_);
        previewPlace_->setPane(0, preview_);
    } else {
        panes_->setPane(static_cast<int>(Pane::Editor), editor_);
        panes_->setPane(static_cast<int>(Pane::Settings), settings_);
        panes_->setPane(static_cast<int>(Pane::Preview), preview_);
    }
    if (focused && isAncestorOf(focused)) {
        (focused->isVisible() ? focused.data() : state_.screen())->setFocus();
    }
}

void WorkbenchLayout::refreshPanes() {
    refreshInspector();
    const ToolPlace tool = state_.pane() == Pane::Settings ? SettingsPlace : EditorPlace;
    toolPanel_->setIndex(activeInspector(state_) ? InspectorPlace : tool);
    panes_->setIndex(static_cast<int>(state_.pane()));
}

// An inspector outlives its selection, so that it can slide away, but not its canvas.
void WorkbenchLayout::refreshInspector() {
    const auto& published = state_.fineInspector().value();
    if (inspector_ && (!published || published->owner != inspectorOwner_)) {
        toolPanel_->setPane(InspectorPlace, nullptr);
        std::exchange(inspector_, nullptr)->deleteLater();
    }
    if (!inspector_ && published && published->hasSelection) {
        inspector_ = named("fine-inspector-sidebar", stack(published->build()).widget());
        inspectorOwner_ = published->owner;
        toolPanel_->setPane(InspectorPlace, inspector_);
    }
}

void WorkbenchLayout::refreshPreview() {
    preview_->setInputs(previewInputs(state_, state_.wide() ? previewHeader_ : nullptr));
}

// Over the top of what a pane shows below its controls, so that it hides none of them: the page
// when the preview is beside the tools, else the page, the writing or the settings of the one pane
// on show.
void WorkbenchLayout::placeStatus() {
    const Pane pane = state_.wide() ? Pane::Preview : state_.pane();
    const QWidget* over = pane == Pane::Preview    ? preview_->page()
                          : pane == Pane::Settings ? settingsContent_
                                                   : writing_;
    const QRect area(over->mapTo(paneArea_, QPoint()), over->size());
    status_->setGeometry(area.x(), area.y(), area.width(), heightAt(status_, area.width()));
    status_->raise();
}

bool WorkbenchLayout::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Move ||
        (watched == status_ && type == QEvent::LayoutRequest)) {
        placeStatus();
    }
    return QWidget::eventFilter(watched, event);
}

void WorkbenchLayout::resizeEvent(QResizeEvent*) {
    fitToSize();
}

void WorkbenchLayout::fitToSize() {
    toolPanel_->setFixedWidth(
        std::clamp(qRound(kToolPanelShare * width()), kNarrowestToolPanel, kWidestToolPanel));
    const bool scrolls = !state_.wide() && !state_.fineFullscreen() && height() < kLowestUnscrolled;
    scrolled_->setMinimumHeight(scrolls ? kScrolledHeight : 0);
    scroll_->setGeometry(rect());
}

}  // namespace talvine::desk
