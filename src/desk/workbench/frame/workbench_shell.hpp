#pragma once

#include "desk/kit/pane_switcher.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// The frame of the main screen: the masthead, and below it the destination on show.
class WorkbenchShell : public QWidget {
public:
    explicit WorkbenchShell(WorkbenchState& state);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    WorkbenchState& state_;
    QWidget* masthead_;
    QWidget* guide_;
    QWidget* about_;
    kit::RetainedPaneSwitcher* body_;
};

}  // namespace talvine::desk
