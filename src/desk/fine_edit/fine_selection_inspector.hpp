#pragma once

#include <QPointer>
#include <QWidget>

#include "desk/async/async.hpp"
#include "desk/kit/label.hpp"

namespace talvine::desk {

class FineEditor;

/// The canvas's control panel: what is selected, the tools, the sliders and the actions.
class FineSelectionInspector : public QWidget {
public:
    struct Parts {
        /// Laid out for a narrow column, whatever the window's width.
        bool sidebar = false;
        /// Without it the inspector holds only the selection's settings.
        QWidget* toolRow = nullptr;
        QWidget* selectionTools = nullptr;
    };

    FineSelectionInspector(FineEditor* editor, const Parts& parts);

    /// What does not fit scrolls; the actions stay in sight where there is room for that.
    void setMaxHeight(int height);

private:
    QWidget* selectionActions();
    Task<> pickColor();
    void refresh();

    QPointer<FineEditor> editor_;
    bool hasToolRow_;
    bool narrow_;
    bool actionsInline_;
    /// The summary is on a line of its own or beside the tool row, and the actions scroll or stay.
    kit::Label* summaryAbove_;
    kit::Label* summaryBeside_;
    kit::Label* perspectiveHint_;
    QWidget* sliders_;
    QWidget* scrollingActions_;
    QWidget* pinnedActions_;
};

}  // namespace talvine::desk
