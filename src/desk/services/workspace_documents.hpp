#pragma once

#include <QPointer>

#include <functional>

#include "desk/services/workspace.hpp"

namespace talvine::desk {

/// Brings outside files into a workspace. It keeps no state, so a temporary will do, also for the
/// operations that wait. What was overtaken while it waited changes nothing.
class WorkspaceDocuments {
public:
    /// Given the engine's warning codes, yields whether to go on.
    using ConfirmWarnings = std::function<Task<bool>(QStringList)>;

    explicit WorkspaceDocuments(Workspace& workspace) : workspace_(&workspace) {}

    /// Replaces the text by a document's, unless the user has typed meanwhile.
    Task<Outcome<>> importText(Upload document, ConfirmWarnings confirmWarnings) const;

    /// Yields whether the photo became the background.
    Task<Outcome<bool>> setPaperBackground(Upload photo) const;

    /// Has the engine measure the background's lines; yields whether its layout was applied.
    Task<Outcome<bool>> detectBackground() const;

    /// Applies a writing area chosen by hand; false when `background` is no longer the background.
    bool applyPaperArea(const Upload& background, const Fields& area) const;

    Outcome<> importPreset(const Upload& preset) const;
    QByteArray exportPreset() const;

private:
    bool alive() const { return workspace_ && !workspace_->disposed(); }

    QPointer<Workspace> workspace_;
};

}  // namespace talvine::desk
