#pragma once

#include <QWidget>

#include "desk/workbench/workbench_state.hpp"
#include "desk/workbench/workbench_updates.hpp"

namespace talvine::desk {

/// The main screen: the masthead over the workspace, the guide or the about page.
class Workbench : public QWidget {
public:
    explicit Workbench(WorkbenchInputs inputs);
    ~Workbench() override;

    WorkbenchState& state() { return state_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Yields whether the key, on its way to `receiver`, was one of the screen's own.
    bool handleKey(const QKeyEvent& key, const QWidget* receiver);

    WorkbenchState state_;
    WorkbenchUpdates updates_{state_};
    QWidget* shell_;
    std::optional<WorkbenchWidth> announcedWidth_;
    bool shownBefore_ = false;
};

}  // namespace talvine::desk
