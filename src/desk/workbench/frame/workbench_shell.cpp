/*
 * Stacks the masthead over a body with two panes: the workspace, and an information pane that
 * holds both the guide and the about page under one back button. The back button only changes the
 * destination in the state; refresh() then follows the changed signal and switches the panes.
 */
#include "desk/workbench/frame/workbench_shell.hpp"

#include "desk/kit/kit.hpp"
#include "desk/workbench/frame/masthead.hpp"
#include "desk/workbench/frame/workbench_layout.hpp"
#include "desk/workbench/pages/about_page.hpp"
#include "desk/workbench/pages/guide_page.hpp"

namespace talvine::desk {

using namespace kit;

WorkbenchShell::WorkbenchShell(WorkbenchState& state)
    : state_(state),
      masthead_(new Masthead(state)),
      guide_(guidePage(state)),
      about_(aboutPage(state)) {
    Button* back = textButton({"Back to editor", "返回编辑"}, Icon::ArrowBack)
                       ->id("back-to-workspace")
                       ->onClick([this] { state_.selectDestination(Destination::Workspace); });
    QWidget* information = column(row(padding(8, 8, 8, 0), back), expanded(stack(guide_, about_)));
    // The order matters: refresh() selects the workspace as 0 and the information as 1.
    body_ = paneSwitcher({new WorkbenchLayout(state), information});
    column(masthead_, expanded(body_)).attachTo(this);
    connect(&state, &WorkbenchState::changed, this, &WorkbenchShell::refresh);
}

void WorkbenchShell::refresh() {
    const Destination destination = state_.destination();
    masthead_->setVisible(!state_.fineFullscreen());
    // On the way back to the workspace both pages keep their visibility, so the information pane
    // is not altered as it leaves.
    if (destination != Destination::Workspace) {
        guide_->setVisible(destination == Destination::Guide);
        about_->setVisible(destination == Destination::About);
    }
    body_->setIndex(destination == Destination::Workspace ? 0 : 1);
}

void WorkbenchShell::paintEvent(QPaintEvent*) {
    // In a light scheme the shell paints nothing of its own.
    if (!colors().isDark()) return;
    const QRect area = body_->geometry();
    QPainter(this).fillRect(area, theme::nightBackdrop(colors().surface, area));
}

}  // namespace talvine::desk
