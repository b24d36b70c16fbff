/*
 * Gives command names their leading backslash and finds the LaTeX arrow of an arrow kind, or
 * nothing if the kind is unknown.
 */
#include "prepare/tex_packages/tex_package.hpp"

#include <algorithm>

namespace talvine::prepare {

std::string texCommand(std::string_view name) {
    return (name.starts_with('\\') ? "" : "\\") + std::string(name);
}

std::optional<std::string_view> latexArrow(std::string_view kind) {
    const auto found = std::ranges::find(texArrowKinds, kind, &TexArrowKind::kind);
    return found == texArrowKinds.end() ? std::nullopt : std::optional(found->latex);
}

}  // namespace talvine::prepare
