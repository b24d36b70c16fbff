#pragma once

#include <string_view>

namespace talvine::prepare {

/// The form that a Markdown pipe table takes.
enum class TableMode {
    latex,     ///< a ruled table, by way of a LaTeX array
    list,      ///< one numbered line a row
    aligned,   ///< columns padded with spaces
    raw_pipe,  ///< cells joined with " | "
    clean,     ///< cells joined with two spaces
};

/// The mode of that name; any unknown name is `clean`.
TableMode tableModeFromName(std::string_view name);

}  // namespace talvine::prepare
