#pragma once

// The saved form of a workspace. A draft can hold tens of megabytes of illustrations, so both
// directions work on copies and are safe on any thread.

#include <optional>

#include "base/json/value.hpp"
#include "desk/models/fine_edits.hpp"
#include "desk/models/ink_page.hpp"
#include "desk/models/settings.hpp"
#include "prepare/markdown/illustrations.hpp"
#include "prepare/tex_packages/tex_package_json.hpp"

namespace talvine::desk {

struct EncodedDraft {
    QString draft;
    QString fineExtension;  ///< Empty when none is needed.
};

/// What is saved of a workspace.
struct WorkspaceDraft {
    QString text;
    Settings settings;
    prepare::TexPackageSnapshot texPackages;
    prepare::IllustrationMap images;
    bool uploadedFont = false;
    std::optional<FineEdits> fineEdits;
    FinePagePtr shownFinePage;

    EncodedDraft encode() const;
};

/// What could be read of a saved draft; whatever is missing or damaged is absent.
struct SavedWorkspace {
    std::optional<QString> text;
    std::optional<json::Ordered> settings;
    std::optional<prepare::IllustrationMap> images;
    std::optional<FineEdits> fineEdits;
    std::optional<json::Value> texPackages;
    bool uploadedFont = false;

    static SavedWorkspace decode(const EncodedDraft& encoded);
};

}  // namespace talvine::desk
