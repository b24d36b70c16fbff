// The package manager: its three tabs, and the state that passes between them.

#include "base/strings.hpp"
#include "desk/services/workspace.hpp"
#include "desk/studio/components.hpp"
#include "desk/studio/manager/editor_tab.hpp"
#include "desk/studio/manager/library_tab.hpp"
#include "desk/studio/manager/playground_tab.hpp"
#include "desk/studio/model/starter_templates.hpp"

namespace talvine::desk {
namespace {

using namespace kit;
using namespace studio;
using prepare::TexPackage;

constexpr QSize kLargestSize{1180, 860};
// The margins are 20 and 20 from this width up, and 8 and 12 below it: a dialog 700 wide gets the
// larger pair, one 699 wide the smaller.
constexpr int kRoomyWindow = 700;
constexpr int kOneLineHeader = 600;

const Text kTitle{"TeX packages", "TeX 扩展包"};

// Holds what must outlive a single tab: the snippet, the draft, the package on trial and the id
// being edited. The tabs report back through hooks that capture this dialog, and the dialog
// answers by changing that state and calling selectTab() or refresh(), which hands the playground
// a fresh bench.
class TexPackagesDialog : public StudioDialog {
public:
    TexPackagesDialog(int initialTabIndex, TexPackageHooks hooks, Workspace& workspace)
        : StudioDialog(kTitle), workspace_(workspace), hooks_(std::move(hooks)) {
        tabs_ = tabBar({{{"Library", "扩展包库"}, Icon::Bookmarks, "tex-tab-library"},
                        {{"Editor", "创建与编辑"}, Icon::EditNote, "tex-tab-editor"},
                        {{"Playground", "演练场"}, Icon::Science, "tex-tab-playground"}})
                    ->onChange([this](int index) { selectTab(index); });
        setBody(column(padding(0, 0, 0, 8), header(), tabs_, expanded(panes_)), kLargestSize, true);
        onResize(this, [this](QSize size) {
            size.width() >= kRoomyWindow ? setMargins(20, 20) : setMargins(8, 12);
        });
        // A change to the stored packages from any source updates the count, validates the draft
        // again and renews the playground's bench.
        connect(&workspace_, &Workspace::changed, this, [this] { refresh(); });

        // The editor must exist before selectTab(), because that calls refresh(), which uses
        // editor_ without a null check. An index outside the three tabs opens the nearest one.
        renewLibrary();
        openDraft(starterTemplates().front(), false);
        selectTab(std::clamp(initialTabIndex, kLibraryTab, kPlaygroundTab));
    }

private:
    Layout header() {
        Button* guide =
            textButton({"Guide & AI", "使用指南 / AI"}, Icon::AutoAwesome)->onClick([this] {
                showTexPackagesGuideDialog(this, workspace_.allTexPackages());
            });
        return row(
            padding(20, 12, 12, 4), stackBelow(kOneLineHeader),
            expanded(row(spacing(12), iconView(Icon::Extension)->color(&ColorScheme::secondary),
                         flexible(label(kTitle, type::kTitleLarge)), enabledCount_)),
            row(align(Qt::AlignRight), guide, closeButton()));
    }

    std::vector<std::string> ids() const {
        std::vector<std::string> all;
        for (const TexPackage& package : workspace_.allTexPackages()) {
            all.push_back(package.id);
        }
        return all;
    }

    bool isActive(const TexPackage& package) const {
        return is_one_of(package.id, workspace_.enabledTexPackageIds());
    }

    /// Puts a new tab in place of the old one, which may be what is calling.
    template <class Tab>
    void replaceTab(int index, Tab*& tab, std::type_identity_t<Tab*> next) {
        // Only the playground passes a null `next`, to empty its pane. std::type_identity_t keeps
        // that argument out of deduction, so Tab follows from the member alone and a plain nullptr
        // compiles. The old tab is deleted later because its own hook may still be on the stack.
        panes_->setPane(index, next);
        if (tab) tab->deleteLater();
        tab = next;
    }

    void renewLibrary() {
        // A built-in package gives false for `existing`, so editing it opens a copy, while a
        // custom package is edited in place.
        const LibraryTab::Actions actions{
            .create = [this] { edit(starterTemplates().front(), false); },
            .edit = [this](const TexPackage& package) { edit(package, !package.builtIn); },
            .tryOut = [this](const TexPackage& package) { play(package, false); }};
        replaceTab(kLibraryTab, library_, new LibraryTab(workspace_, actions, hooks_));
    }

    /// An `existing` package is edited in place; of any other, a copy is.
    void openDraft(const TexPackage& package, bool existing) {
        // Set before the editor is built, since the editor starts from *playDraft_. The copy is
        // made with the ids already in use at hand.
        playDraft_ = existing ? package : customCopy(package, ids());
        // Stays empty for a copy, so that saving it deletes no stored package.
        editedId_ = existing ? std::optional(package.id) : std::nullopt;
        const EditorTab::Hooks hooks{
            .allPackages = [this] { return workspace_.allTexPackages(); },
            .otherIds =
                [this] {
                    std::vector<std::string> others = ids();
                    // A package under edit must not collide with its own stored id. With ids a, b,
                    // c and b being edited, a and c remain; when editedId_ is empty it equals no
                    // string, and all three remain.
                    std::erase(others, editedId_);
                    return others;
                },
            .openTemplate = [this](const TexPackage& starter) { edit(starter, false); },
            .save = [this](const TexPackage& draft) { save(draft); },
            .test = [this](const TexPackage& draft) { play(draft, true); },
            .report = [this](std::optional<TexPackage> draft) { playDraft_ = std::move(draft); }};
        replaceTab(kEditorTab, editor_, new EditorTab(*playDraft_, hooks));
    }

    PlaygroundTab* newPlayground() {
        // The snippet and the switch's state are written back here because the tab is destroyed
        // whenever another one is selected.
        return new PlaygroundTab(
            workspace_, snippet_,
            {.snippetChanged = [this](const QString& text) { snippet_ = text; },
             .setWithDraft =
                 [this](bool on) {
                     withDraft_ = on;
                     refresh();
                 },
             .insert =
                 [this](const QString& text) {
                     hooks_.insert(text);
                     dismiss();
                 }});
    }

    void edit(const TexPackage& package, bool existing) {
        openDraft(package, existing);
        selectTab(kEditorTab);
    }

    void play(const TexPackage& package, bool withDraft) {
        withDraft_ = withDraft;
        // Only a disabled package from the library needs a trial: an active one is in the bench
        // already, and the editor's draft travels separately in playDraft_.
        trialPackage_ = withDraft || isActive(package) ? std::nullopt : std::optional(package);
        if (const QString example = primaryExampleInput(package); !example.isEmpty()) {
            // Must precede selectTab(), where a new playground takes the snippet in its
            // constructor. A package without an example leaves the last snippet in place.
            snippet_ = example;
        }
        selectTab(kPlaygroundTab);
    }

    /// By value: saving makes the editor validate again, which replaces its package.
    void save(TexPackage package) {
        // On an error the editor stays open, with editedId_ and the draft as they were.
        if (hasError(workspace_.saveCustomTexPackage(package))) return;
        // A changed id is a rename: the new package is stored first and the old one deleted after,
        // so a failed save loses nothing. Editing custom.a and saving it as custom.b stores
        // custom.b, then removes custom.a. A first save of a copy has no former id and deletes
        // nothing.
        const std::optional<std::string> formerId = std::exchange(editedId_, package.id);
        if (formerId && formerId != package.id) workspace_.deleteCustomTexPackage(*formerId);
        playDraft_ = std::move(package);
        renewLibrary();
        selectTab(kLibraryTab);
    }

    /// The playground exists only while it is selected, so that it renders nothing unseen.
    void selectTab(int index) {
        const bool playing = index == kPlaygroundTab;
        // Created before refresh(), so that the new tab has its bench by the time its pane is
        // shown. Selecting the playground again keeps the tab that is there.
        if (playing && !playground_) replaceTab(kPlaygroundTab, playground_, newPlayground());
        if (!playing) {
            trialPackage_.reset();
            replaceTab(kPlaygroundTab, playground_, nullptr);
        }
        refresh();
        tabs_->setIndex(index);
        panes_->setIndex(index);
    }

    void refresh() {
        enabledCount_->setLabel(Text{"%1 / %2 enabled", "%1 / %2 已启用"}.arg(
            workspace_.enabledTexPackageIds().size(), ids().size()));
        // Validation reports through a hook that replaces playDraft_, so it has to come before the
        // bench is put together from that draft.
        editor_->validate();
        if (!playground_) return;
        Packages packages = workspace_.activeTexPackages();
        // The package may have been enabled since its trial began, and would then be in the list
        // twice. The list is a local copy, so adding to it enables nothing in the workspace.
        if (trialPackage_ && !isActive(*trialPackage_)) packages.push_back(*trialPackage_);
        playground_->setBench({std::move(packages), playDraft_, withDraft_});
    }

    Workspace& workspace_;
    TexPackageHooks hooks_;
    QString snippet_ = kSampleSnippet;
    /// The editor's package while it passes validation.
    std::optional<TexPackage> playDraft_;
    /// A disabled package that takes part in the playground until that is left.
    std::optional<TexPackage> trialPackage_;
    /// The stored package that saving the editor's replaces.
    std::optional<std::string> editedId_;
    bool withDraft_ = false;

    Label* enabledCount_ = badge();
    ChoiceStrip* tabs_;
    // The panes start empty, and replaceTab() fills them.
    RetainedPaneSwitcher* panes_ = paneSwitcher({nullptr, nullptr, nullptr});
    LibraryTab* library_ = nullptr;
    EditorTab* editor_ = nullptr;
    PlaygroundTab* playground_ = nullptr;
};

}  // namespace

Task<> showTexPackagesDialog(QWidget* from, int initialTabIndex, TexPackageHooks hooks,
                             Workspace& workspace) {
    return (new TexPackagesDialog(initialTabIndex, std::move(hooks), workspace))->open(from);
}

}  // namespace talvine::desk
