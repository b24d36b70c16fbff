#pragma once

#include <optional>
#include <string_view>

#include "core/text/inline_parser.hpp"
#include "core/text/item.hpp"

/// Drawn constructs: `⟦arrow: ->; above=Δ⟧`, `⟦box[dashed]: x⟧`, `⟦stack: lim; below=n→∞⟧`.
namespace talvine::text {

/// What the prefix of a marker asks to be drawn, and the text after the prefix.
struct Directive {
    enum class Kind { Arrow, Box, Stack };

    Kind kind;
    BoxStyle box_style;
    std::u32string_view body;
};

/// Reads the prefix of a marker's content; nothing when it has none, as a table has.
std::optional<Directive> parse_directive(std::u32string_view content);

/// The `Arrow`, `Box` or `Stack` item, or nothing when the body is malformed.
std::optional<TextItem> parse_construct(const Directive& directive, Scope scope);

}  // namespace talvine::text
