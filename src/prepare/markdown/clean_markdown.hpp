#pragma once

#include <functional>

#include "prepare/markdown/table_mode.hpp"
#include "prepare/text/text.hpp"

namespace talvine::prepare {

struct CleanOptions {
    /// Code comes out as literal spans instead of bare text.
    bool carryLiteralCode = false;
    /// The language of generated column labels.
    bool english = false;
    /// Applied once to the cleaned text, while its code is still hidden.
    std::function<Utf16(Utf16View)> transformMath{};
    /// The text is one table cell, where ">60" is no quotation and "- 5" no bullet.
    bool tableCell = false;
};

/// Turns Markdown into plain text. Code comes through character for character and formulas intact;
/// decoration, blank lines and separator lines go.
Utf16 cleanMarkdown(Utf16View text, TableMode mode, const CleanOptions& options = {});

}  // namespace talvine::prepare
