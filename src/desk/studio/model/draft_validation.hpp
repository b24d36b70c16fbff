#pragma once

#include <optional>
#include <span>
#include <vector>

#include "desk/l10n/text.hpp"
#include "prepare/tex_packages/tex_package.hpp"

namespace talvine::desk::studio {

/// The editor's verdict on a package. It is stricter than an import: a warning also stops it.
struct DraftValidation {
    std::vector<Text> messages{};
    /// None when the text cannot be read as a package at all.
    std::optional<prepare::TexPackage> package{};

    bool passes() const { return messages.empty(); }
};

/// `otherIds` are those of the packages that this one does not replace.
DraftValidation validateDraft(std::string_view packageJson, std::span<const std::string> otherIds);

}  // namespace talvine::desk::studio
