/*
 * Creates the settings panel and ties it to the workbench state. User actions leave the panel
 * through the hooks, and changes come back through two signals: `settingsReplaced` renews the
 * fields, `changed` passes on the section, lock, width and live preview. The panel also receives a
 * small page preview that updates itself from the same state, but only while it is visible.
 */
#include "desk/workbench/settings_pane.hpp"

#include "desk/preview/preview_page_image.hpp"
#include "desk/workbench/paper_area/paper_area_dialog.hpp"

namespace talvine::desk {
namespace {

/// The small image of the current page that a narrow window shows above the layout settings.
class CompactLayoutPreview : public QWidget {
public:
    explicit CompactLayoutPreview(WorkbenchState& state) : workspace_(state.workspace()) {
        frame_.attachTo(this);
        connect(&state, &WorkbenchState::changed, this, &CompactLayoutPreview::refresh);
    }

protected:
    // Makes up for changes that refresh() skipped while hidden; Qt already counts the widget as
    // visible here.
    void showEvent(QShowEvent*) override { refresh(); }

private:
    void refresh() {
        // Decoding a page is costly, and mostly nobody is looking.
        if (!isVisible()) return;
        const GenerationViewModel& run = workspace_.generation();
        const QByteArray page = run.pages().value(run.pageIndex());
        const InkPagePtr layers = run.currentInkPage();
        // Comparing the buffers avoids comparing all bytes of a page. `shownPage_` keeps its
        // buffer alive, so a new page cannot turn up at the same address and pass for the old one.
        if (!page.isSharedWith(shownPage_) || layers != shownLayers_) {
            frame_.clear();
            // Dropped together with the frame's content, so that the code below builds an image
            // for the new page.
            image_ = nullptr;
            shownPage_ = page;
            shownLayers_ = layers;
        }
        // Without a page the frame stays empty.
        if (page.isEmpty()) return;

        const InkLook ink = workspace_.settings().inkLook();
        const FineAdjustments adjustments =
            layers && layers->fine ? workspace_.fineAdjustments(*layers->fine) : FineAdjustments();
        // The page is the same, so a new ink look or adjustment goes to the existing image instead
        // of a newly built one.
        if (image_) return image_->setInk(ink, adjustments);
        image_ = new PreviewPageImage(page, layers, ink, adjustments);
        frame_.add(image_);
    }

    const Workspace& workspace_;
    kit::Layout frame_ = kit::stack();
    PreviewPageImage* image_ = nullptr;
    QByteArray shownPage_;
    InkPagePtr shownLayers_;
};

}  // namespace

QWidget* settingsPane(WorkbenchState& state) {
    // The hooks hold references to the state, which must outlive the panel.
    const SettingsHooks hooks{
        .action = [&state](WorkbenchState::Routine routine) { state.action(std::move(routine)); },
        .adjustPaperArea = [&state] { adjustPaperArea(&state); },
        .setDragging = [&state](bool dragging) { state.livePreview().setDragging(dragging); },
        .selectSection = std::bind_front(&WorkbenchState::selectSettingsSection, &state)};
    auto* panel = new WorkbenchSettings(state.workspace(), hooks);
    panel->setCompactPreview(new CompactLayoutPreview(state));
    // The panel is the context of both connections, so they end when it is destroyed.
    QObject::connect(&state, &WorkbenchState::settingsReplaced, panel,
                     &WorkbenchSettings::renewFields);
    QObject::connect(&state, &WorkbenchState::changed, panel, [&state, panel] {
        panel->setState({.section = state.settingsSection(),
                         .locked = state.editingLocked(),
                         .wide = state.wide(),
                         .livePreview = state.livePreview().enabled()});
    });
    return panel;
}

}  // namespace talvine::desk
