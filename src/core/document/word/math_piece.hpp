#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.hpp"

namespace talvine::document::word_math {

/// Formula text before it is written: a text, or a sequence of pieces that may be quoted. Quoting
/// doubles the escapes at each level, so the text itself is only ever built under a budget.
struct MathPiece {
    /// A view of a literal or into the element tree.
    std::string_view text;
    std::vector<MathPiece> items;
    bool quoted = false;

    MathPiece() = default;
    MathPiece(std::string_view view) : text(view) {}
    MathPiece(const char* literal) : text(literal) {}

    /// Appends texts and pieces to the sequence.
    template <typename... Pieces>
    void add(Pieces... pieces) {
        (items.emplace_back(std::move(pieces)), ...);
    }

    /// The number of characters, counting no further than 2.
    [[nodiscard]] std::size_t character_class() const;
    [[nodiscard]] bool is_empty() const { return character_class() == 0; }
    /// Whether it would write only white space.
    [[nodiscard]] bool is_blank() const;
};

template <typename... Pieces>
MathPiece sequence(Pieces... pieces) {
    MathPiece result;
    result.add(std::move(pieces)...);
    return result;
}

/// A piece that is written as a JSON string.
MathPiece in_quotes(MathPiece content);

/// Appends a piece that stands inside `level` quotations; `text_limit` when `out` would grow beyond
/// `max_bytes`.
Result<> write_math(const MathPiece& piece, std::string& out, std::uint64_t max_bytes,
                    std::size_t level);

}  // namespace talvine::document::word_math
