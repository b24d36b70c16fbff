/*
 * Shows the last failure in a banner and the present run in a block that slides open, both fed
 * from the workspace's generation model. On each changed signal refresh() decides what is visible
 * and fills in the texts. As the widget floats over the panes, event() has passThrough() recompute
 * which part of it catches the pointer whenever its layout or size changes. Visibility, mask and
 * texts are thus updated by separate paths, and a new visible part needs a place in both refresh()
 * and passThrough().
 */
#include "desk/workbench/frame/task_status.hpp"

#include "desk/kit/kit.hpp"
#include "desk/settings/parameter_grid.hpp"
#include "desk/workbench/generation_actions.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

// The checks run from special to general: the "validation" code gets the text of the settings
// check, a known wait gets the queue text (a wait of 30 ends it in "30s"), and anything else is
// shown as it came.
Text errorText(const GenerationViewModel& run) {
    if (run.message() == "validation") return invalidSettingsMessage();
    if (const std::optional<std::int64_t> wait = run.estimatedWaitSeconds()) {
        return Text{"The queue is full. Retry after the suggested wait. %1s",
                    "队列已满，请在建议等待时间后重试。 %1s"}
            .arg(*wait);
    }
    return run.message();
}

// The phase is tested before the stage, so a run that is being cancelled while exporting reads
// "Stopping" and not "Exporting".
Text statusLine(const GenerationViewModel& run) {
    if (run.phase() == TaskPhase::pending) return {"Queued", "排队中"};
    if (run.phase() == TaskPhase::completed) return {"Loading the result…", "正在读取生成结果……"};
    if (run.phase() == TaskPhase::cancelling) return {"Stopping", "正在停止"};
    if (run.stage() == "exporting") return {"Exporting", "正在导出"};
    return {"Generating", "正在生成"};
}

// Yields no value until a processing run reports progress above zero. After that 45 becomes 0.45,
// and a report above 100 is capped at 1.0.
std::optional<double> fractionDone(const GenerationViewModel& run) {
    if (run.phase() != TaskPhase::processing || run.progress() <= 0) return std::nullopt;
    return std::min(run.progress(), 100) / 100.0;
}

}  // namespace

TaskStatus::TaskStatus(WorkbenchState& state)
    : state_(state),
      error_(label()->id("task-error")),
      bar_(progressBar()->id("task-progress")),
      stop_(textButton({"Stop generation", "停止生成"}, Icon::Cancel)
                ->id("cancel-generation")
                ->onClick([this] { stopGeneration(state_); })),
      status_(label()->id("task-status")),
      pages_(note()) {
    Button* close = textButton({"Close", "关闭"}, Icon::Close)
                        ->color(&ColorScheme::onErrorContainer)
                        ->onClick([this] {
                            // The error is cleared in the workspace and the banner is not hidden
                            // here, since refresh() would show it again for as long as the run has
                            // a message.
                            state_.workspace().setError({});
                            state_.workspace().notify();
                        });
    bannerBox_ = errorBanner(error_, close);
    banner_ = column(padding(16, 8, 16, 0), bannerBox_);
    // It floats over the panes, so it needs a ground of its own.
    blockBox_ = surface(
        {.fill = &ColorScheme::surfaceContainerHigh,
         .border = &ColorScheme::outlineVariant,
         .radius = 16,
         .raised = true},
        column(padding(16), bar_, gap(8), centered(stop_), centered(status_), centered(pages_)));
    block_ = reveal(column(padding(16, 8, 16, 0), blockBox_));
    column(banner_, block_).attachTo(this);
    connect(&state, &WorkbenchState::changed, this, &TaskStatus::refresh);
}

bool TaskStatus::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) passThrough();
    return handled;
}

// Only the banner and the block take the pointer; the panes below get it everywhere else.
void TaskStatus::passThrough() {
    QRegion taken;
    // The inner box is measured and not the column around it, so the padding beside the banner
    // lets clicks through.
    if (banner_->isVisible()) taken += QRect(bannerBox_->mapTo(this, QPoint()), bannerBox_->size());
    if (block_->isVisible()) {
        // The box can be taller than what the reveal has opened so far. Cutting it to the block's
        // own rectangle keeps the part not yet slid into view from catching clicks.
        taken += QRect(blockBox_->mapTo(this, QPoint()), blockBox_->size()) &
                 QRect(block_->pos(), block_->size());
    }
    // Both calls are needed: Qt takes an empty region as no mask at all, which would make the
    // whole widget catch the pointer, so the attribute covers that case.
    setAttribute(Qt::WA_TransparentForMouseEvents, taken.isEmpty());
    setMask(taken);
}

void TaskStatus::refresh() {
    const GenerationViewModel& run = state_.workspace().generation();
    banner_->setVisible(!run.message().isEmpty());
    error_->setLabel(errorText(run));

    // A sample runs unseen, unless it could not be stopped: then only the button can end it.
    const bool stopFailed = run.cancelRequested() && !run.stopping();
    const bool showsRun = run.running() && (!run.sampling() || stopFailed);
    block_->setOpen(showsRun);
    // The button stays in view while the block slides shut, so it is disabled at once.
    stop_->setEnabled(showsRun);
    // While the block slides shut it keeps what it showed last.
    if (!showsRun) return;
    bar_->setFraction(fractionDone(run))->spokenName(statusLine(run));
    stop_->setVisible(canStopGeneration(state_));
    status_->setLabel(statusLine(run));
    pages_->setLabel(Text{"%1 pages generated", "已生成 %1 页"}.arg(run.pagesCompleted()))
        ->setVisible(run.pagesCompleted() > 0);
}

}  // namespace talvine::desk
