#pragma once

#include "core/imaging/image.hpp"
#include "desk/preview/page/page_view.hpp"
#include "desk/preview/workbench_preview.hpp"
#include "support/desk/test_desk.hpp"
#include "support/ui/test_window.hpp"

namespace talvine::test {

/// The preview panel over a workspace with the real engine, wired as the workbench wires it.
class PreviewDesk : public TestDesk {
public:
    enum class Placement { Compact, Docked };

    PreviewDesk() : TestDesk(Engine::Real) {}

    /// Puts the panel in the window. A docked one has its inspector in a column beside it.
    void present(TestWindow& window, Placement placement);
    /// Makes the pages small, which keeps a test quick.
    void useSmallPages() const;
    void generate(const QString& text) const;
    /// Presses "Fine edit" and waits until the canvas shows the page.
    desk::PageView* enterFineEdit() const;
    void selectInEditor(desk::SourceRange range);

    const desk::FinePage& finePage() const;
    const desk::FineAdjustments& adjustments() const;
    /// Where the middle of a glyph is in the canvas, before any adjustment.
    QPoint pointOf(std::size_t glyphIndex) const;

private:
    void refresh();
    void refreshSideColumn();

    TestWindow* window_ = nullptr;
    QPointer<desk::WorkbenchPreview> panel_;
    QPointer<desk::FineInspectorSlot> slot_;
    desk::kit::Layout sideColumn_;
    std::optional<desk::SourceRange> editorSelection_;
    bool fineFullscreen_ = false;
};

/// Waits until no page is being decoded or rendered, and the screen shows the outcome.
void waitForPages();

QByteArray pngOf(const RgbaImage& image);

}  // namespace talvine::test
