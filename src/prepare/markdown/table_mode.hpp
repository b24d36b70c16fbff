#pragma once

#include <string_view>

namespace talvine::prepare {

/// The form that a Markdown pipe table takes.
enum class TableMode {
    Latex,    ///< a ruled table, by way of a LaTeX array
    List,     ///< one numbered line a row
    Aligned,  ///< columns padded with spaces
    RawPipe,  ///< cells joined with " | "
    Clean,    ///< cells joined with two spaces
};

/// The mode of that name; any unknown name is `Clean`.
TableMode tableModeFromName(std::string_view name);

}  // namespace talvine::prepare
