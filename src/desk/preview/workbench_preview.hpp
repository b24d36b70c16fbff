#pragma once

#include <QByteArrayList>
#include <QPointer>
#include <optional>
#include <span>
#include <vector>

#include "desk/async/async.hpp"
#include "desk/fine_edit/fine_inspector_slot.hpp"
#include "desk/kit/surface.hpp"
#include "desk/models/fine_edits.hpp"
#include "desk/models/ink_look.hpp"
#include "desk/models/ink_page.hpp"

namespace talvine::desk {

/// What the preview panel shows and does. An operation that is not available is left empty.
struct WorkbenchPreviewInputs {
    QByteArrayList pages;
    int selectedPage = 0;
    bool locked = false;
    bool stale = false;
    std::function<void(int)> onPageChanged;
    kit::Action onSaveImage;
    kit::Action onSaveFile;
    /// Indexed like `pages`, but may be shorter.
    std::vector<InkPagePtr> inkPages;
    InkLook inkLook;
    /// The text goes on beyond `pages`, which a preview of the first page leaves out.
    bool morePages = false;
    std::optional<QByteArray> paperPhoto;
    kit::Action onAdjustPaperArea;
    QWidget* headerControls = nullptr;
    /// Yields whether fine editing may start.
    std::function<Task<bool>()> onEnterFineEdit;
    std::function<FineAdjustments(const FinePage&)> adjustmentsFor;
    std::function<void(const FinePage&, std::span<const FineAdjustment>)> onApplyFineEdits;
    std::function<void(bool redo)> onStepFineHistory;
    bool canUndo = false;
    bool canRedo = false;
    /// In offsets of the prepared text.
    std::optional<SourceRange> editorSelection;
    kit::Action onClearEditorSelection;
    /// Null in the compact layout.
    QPointer<FineInspectorSlot> inspectorSlot;
    bool fineFullscreen = false;
    std::function<void(bool)> onSetFineFullscreen;
};

/// The panel "On the page": the page viewer or the fine-edit canvas, between their actions.
class WorkbenchPreview : public kit::WorkbenchPanel {
public:
    WorkbenchPreview();

    /// Refreshes the panel in place. It is cheap, so call it after every change.
    void setInputs(WorkbenchPreviewInputs inputs);
    /// The framed page, below the panel's controls.
    QWidget* page() const;

private:
    class Body;

    Body* body_;
};

}  // namespace talvine::desk
