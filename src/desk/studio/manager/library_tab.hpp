/*
 * Declares the tab that keeps a copy of the workspace's packages and enabled ids beside the
 * widgets that show them. Its owner only constructs it, passing the ways to other tabs as Actions
 * and the access to files as hooks; after that the tab follows the workspace by itself. Some
 * members are initialised by calling builder methods, so the order of declaration matters.
 */
#pragma once

#include "desk/studio/manager/package_card.hpp"
#include "desk/studio/model/package_display.hpp"
#include "desk/studio/studio_dialogs.hpp"

namespace talvine::desk::studio {

/// Lists the workspace's packages, to be found, switched, imported, exported and deleted.
class LibraryTab : public QWidget {
public:
    /// What leads to the other tabs.
    struct Actions {
        kit::Action create;
        std::function<void(const prepare::TexPackage&)> edit;
        std::function<void(const prepare::TexPackage&)> tryOut;
    };

    LibraryTab(Workspace& workspace, Actions actions, TexPackageHooks hooks);

private:
    enum class Filter { All, Enabled, BuiltIn, Custom };

    struct FilterChip {
        Filter filter;
        Text name;
        // Null until finder() has made the chip.
        kit::Chip* chip = nullptr;
    };

    kit::Layout finder();
    kit::Layout actionButtons();
    QWidget* messageCard();
    QWidget* diagnosticsCard();
    PackageCard* card(const prepare::TexPackage& package);

    void followWorkspace();
    void showMatches();
    void showMessage(const Text& message);
    bool accepts(const prepare::TexPackage& package, Filter filter) const;
    std::vector<std::string> customIds() const;

    Task<> importSource(TexPackageHooks::Source source);
    Task<> exportPackages(QString baseName, std::vector<std::string> ids);
    Task<> deletePackage(prepare::TexPackage package);
    Task<> restoreDefaults();

    Workspace& workspace_;
    Actions actions_;
    TexPackageHooks hooks_;
    Filter filter_ = Filter::All;
    /// The store as last seen. Each package has its card at the same index.
    Packages packages_;
    // Decides what Filter::Enabled accepts, so it must be renewed before showMatches runs.
    std::vector<std::string> enabledIds_;
    std::vector<PackageCard*> cards_;

    kit::TextField* search_ = nullptr;
    QWidget* clearSearch_ = nullptr;
    std::vector<FilterChip> filters_;
    QWidget* exportCustom_ = nullptr;
    kit::SelectableText* message_ = kit::selectableText();
    // messageCard() uses message_, which must therefore stay declared above.
    QWidget* messageCard_ = messageCard();
    kit::Label* issueCount_ = kit::label({}, kit::type::kLabelLarge);
    kit::Label* issues_ = kit::note();
    // Needs issueCount_ and issues_ to be initialised first, for the same reason.
    QWidget* diagnosticsCard_ = diagnosticsCard();
    QWidget* noMatches_;
    kit::Layout grid_;
};

}  // namespace talvine::desk::studio
