/*
 * Declares the writing panel, whose constructor builds the widgets that its refresh methods later
 * update from the workbench state.
 */
#pragma once

#include "desk/kit/button.hpp"
#include "desk/kit/label.hpp"
#include "desk/kit/scroll.hpp"
#include "desk/kit/surface.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

class EditorIllustrationStrip;

/// The panel "Your writing": the tools, the manuscript field, and what stands below it.
class WorkbenchEditor : public kit::WorkbenchPanel {
public:
    explicit WorkbenchEditor(WorkbenchState& state);

private:
    QWidget* preparationProgress();
    kit::Layout historyControls();
    QWidget* illustrations();

    void refresh();
    void refreshPreparation();
    void refreshIllustrations();
    void refreshHint();
    void fitField();

    // Held by reference, so the state must outlive the panel.
    WorkbenchState& state_;
    // Comes from the state's editor and is not created here; the panel places it in its layout.
    ManuscriptTextField* field_;
    kit::Button* quickStart_ = nullptr;
    kit::ScrollView* body_ = nullptr;
    QWidget* preparation_ = nullptr;
    kit::Label* preparationStatus_ = nullptr;
    kit::Button* stopPreparing_ = nullptr;
    kit::Label* count_ = nullptr;
    QWidget* historyButtons_ = nullptr;
    kit::Label* hint_ = nullptr;
    QWidget* illustrations_ = nullptr;
    EditorIllustrationStrip* strip_ = nullptr;
    // Set by refreshIllustrations and read by the hint and the field sizing, which must therefore
    // run after it.
    bool hasIllustrations_ = false;
};

}  // namespace talvine::desk
