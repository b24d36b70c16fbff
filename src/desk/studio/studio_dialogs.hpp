#pragma once

// The dialogs of the editor's text tools. Each opens over the stage of `from`.

#include <QString>
#include <functional>
#include <optional>

#include "desk/async/async.hpp"
#include "desk/models/failure.hpp"
#include "prepare/markdown/letter.hpp"
#include "prepare/markdown/table_mode.hpp"
#include "prepare/tex_packages/tex_package.hpp"

class QUrl;
class QWidget;

namespace talvine::desk {

class Workspace;

/// Opens the package manager, and yields the packages that are enabled afterwards.
using ManagePackages = std::function<Task<std::vector<prepare::TexPackage>>()>;

/// Yields the table format to prepare the text with; nothing when cancelled.
Task<std::optional<prepare::TableMode>> showPrepareTextDialog(
    QWidget* from, const std::vector<prepare::TexPackage>& enabled, prepare::TableMode initialMode,
    ManagePackages manage);

/// Yields the parts as edited; nothing when cancelled.
Task<std::optional<prepare::LetterParts>> showLetterDialog(QWidget* from,
                                                           const prepare::LetterParts& initial);

/// Shows the text as Markdown and its formulas typeset. `openLink` gets web addresses only.
Task<> showTextPreviewDialog(QWidget* from, std::function<void(const QUrl&)> openLink,
                             const std::vector<prepare::TexPackage>& enabled, const QString& text);

/// Tabs of the TeX package manager.
inline constexpr int kLibraryTab = 0;
inline constexpr int kEditorTab = 1;
inline constexpr int kPlaygroundTab = 2;

/// The package manager's ways to the editor and to files.
struct TexPackageHooks {
    /// The text of a package file; nothing when the user cancels.
    using Source = std::function<Task<Outcome<std::optional<std::string>>>()>;

    /// Puts a snippet in place of the editor's selection.
    std::function<void(const QString&)> insert;
    Source pick;
    /// Offers a text for saving under a name that ends in ".json"; false when cancelled.
    std::function<Task<Outcome<bool>>(const QString& name, const std::string& text)> save;
};

/// The manager saves every change as it is made. The workspace must outlive it.
Task<> showTexPackagesDialog(QWidget* from, int initialTabIndex, TexPackageHooks hooks,
                             Workspace& workspace);

/// How to write a package, with a prompt that avoids the ids and commands of `packages`.
Task<> showTexPackagesGuideDialog(QWidget* from, const std::vector<prepare::TexPackage>& packages);

}  // namespace talvine::desk
