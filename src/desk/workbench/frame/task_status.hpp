#pragma once

#include "desk/kit/expander.hpp"
#include "desk/kit/label.hpp"
#include "desk/kit/progress.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// Over the top of the panes: why the last run failed, and how far the present one has come.
/// It floats, so that neither a run nor a failure moves the controls below.
class TaskStatus : public QWidget {
public:
    explicit TaskStatus(WorkbenchState& state);

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void passThrough();

    WorkbenchState& state_;
    kit::Label* error_;
    QWidget* banner_;
    QWidget* bannerBox_;
    QWidget* blockBox_;
    kit::Progress* bar_;
    QWidget* stop_;
    kit::Label* status_;
    kit::Label* pages_;
    kit::Reveal* block_;
};

}  // namespace talvine::desk
