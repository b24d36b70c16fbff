#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "prepare/tex_packages/tex_package.hpp"

namespace talvine::prepare {

/// Macros by command, in the order of first definition. The rules must outlive the table.
class MacroTable {
public:
    /// A command that is present keeps its place.
    void define(const TexMacroRule& rule);
    void remove(const std::string& command);

    /// The paths by which macros reach themselves, each ending with its first command again.
    /// With `chemistry`, the search looks inside \ce as well.
    std::vector<std::vector<std::string>> cycles(bool chemistry) const;

private:
    std::vector<std::size_t> calledBy(const TexMacroRule& rule, bool chemistry) const;

    /// Null where a macro was removed.
    std::vector<const TexMacroRule*> rules_;
    std::unordered_map<std::string, std::size_t> positions_;
};

}  // namespace talvine::prepare
