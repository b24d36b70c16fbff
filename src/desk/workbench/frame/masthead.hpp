#pragma once

#include "desk/kit/button.hpp"
#include "desk/kit/label.hpp"
#include "desk/kit/layout.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// The bar at the top of the screen: iris, title and tendrils, and the application's own actions.
class Masthead : public QWidget {
public:
    explicit Masthead(WorkbenchState& state);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    kit::Layout actions();
    void refreshTitle();
    void refreshActions();

    WorkbenchState& state_;
    kit::Layout bar_;
    QWidget* iris_;
    kit::Label* title_;
    QWidget* sourceLink_;
    kit::Button* guide_ = nullptr;
    kit::Button* about_ = nullptr;
    kit::Button* preferences_ = nullptr;
    QWidget* quickToggles_ = nullptr;
    std::optional<WorkbenchWidth> shownWidth_;
};

}  // namespace talvine::desk
