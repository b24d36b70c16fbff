#pragma once

#include "desk/kit/expander.hpp"
#include "desk/kit/label.hpp"
#include "desk/kit/progress.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// Above the panes: why the last run failed, and how far the present one has come.
class TaskStatus : public QWidget {
public:
    explicit TaskStatus(WorkbenchState& state);

private:
    void refresh();

    WorkbenchState& state_;
    kit::Label* error_;
    QWidget* banner_;
    kit::Progress* bar_;
    QWidget* stop_;
    kit::Label* status_;
    kit::Label* pages_;
    kit::Reveal* block_;
};

}  // namespace talvine::desk
