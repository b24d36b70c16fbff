#pragma once

#include "desk/kit/layout.hpp"
#include "desk/kit/pane_switcher.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

class WorkbenchPreview;

/// The workspace destination. It has a wide and a narrow arrangement, and moves the same three
/// panels between them, so that a change of width keeps text, caret and scroll positions.
class WorkbenchLayout : public QWidget {
public:
    explicit WorkbenchLayout(WorkbenchState& state);

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* wideArrangement();
    QWidget* narrowArrangement();

    void refresh();
    void movePanels(bool wide);
    void refreshPanes();
    void refreshInspector();
    void refreshPreview();
    void fitToSize();
    void placeStatus();

    WorkbenchState& state_;
    QWidget* editor_;
    QWidget* settings_;
    WorkbenchPreview* preview_;
    QWidget* status_;
    QWidget* paneArea_ = nullptr;
    QWidget* writing_ = nullptr;
    QWidget* settingsContent_ = nullptr;
    QWidget* scroll_ = nullptr;
    QWidget* scrolled_;

    QWidget* wide_ = nullptr;
    kit::Layout wideRow_;
    kit::RetainedPaneSwitcher* toolPanel_;
    kit::RetainedPaneSwitcher* previewPlace_;
    QWidget* previewHeader_;
    QWidget* inspector_ = nullptr;
    quint64 inspectorOwner_ = 0;

    QWidget* narrow_ = nullptr;
    kit::Layout paneInset_;
    kit::RetainedPaneSwitcher* panes_;
    QWidget* compactActions_ = nullptr;
    QWidget* foot_ = nullptr;

    /// What the widgets were last placed for: the width class, and full-screen fine editing.
    std::optional<std::pair<WorkbenchWidth, bool>> arrangedFor_;
};

}  // namespace talvine::desk
