#pragma once

#include <QPointer>
#include <QWidget>

#include "desk/fine_edit/fine_inspector_slot.hpp"
#include "desk/fine_edit/model/fine_editor.hpp"
#include "desk/kit/layout.hpp"

namespace talvine::desk {

class FineCanvas;
class FineSelectionInspector;

struct FinePreviewInputs {
    FineEditInputs editing;
    bool fullscreen = false;
    /// With a slot the panel is docked: its inspector lives in the workbench's side column.
    QPointer<FineInspectorSlot> inspectorSlot;
};

/// The fine-edit canvas with its controls. It serves one page for life.
class FinePreview : public QWidget {
public:
    FinePreview(const InkPagePtr& page, FinePreviewInputs inputs);
    ~FinePreview() override;

    void setInputs(FinePreviewInputs inputs);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    class FullscreenControls;

    void refresh();
    void publishInspector();
    QWidget* sideInspector();

    quint64 identity_;
    bool fullscreen_ = false;
    QPointer<FineInspectorSlot> slot_;
    FineEditor* editor_;
    FineCanvas* canvas_;
    kit::Layout viewport_;
    QWidget* dockedTools_;
    FineSelectionInspector* inspector_;
    FullscreenControls* fullscreenControls_;
};

}  // namespace talvine::desk
