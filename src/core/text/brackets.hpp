#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvine::text {

inline constexpr char32_t kMarkerOpen = U'⟦';

/// The closer of every opening bracket of a line. Each of the four pairs is matched on its own,
/// so that prose such as "[0, 1)" does not upset the groups around it.
class BracketTable {
public:
    explicit BracketTable(std::u32string_view line);

    /// The position of the closer of the opener at `position`, if one is there and has a match.
    std::optional<std::size_t> closer(std::size_t position) const;

private:
    void match_pair(std::u32string_view line, char32_t open, char32_t close);

    std::vector<std::size_t> closers_;  ///< 0 for none: no closer can come first.
};

/// Follows brackets and quoted strings inside a marker, where they must nest properly.
class Nesting {
public:
    /// Takes the next character; false when it closes a bracket that is not the innermost.
    bool feed(char32_t c);

    bool at_top_level() const { return !in_string_ && expected_closers_.empty(); }

private:
    std::u32string expected_closers_;
    bool in_string_ = false;
    bool escaped_ = false;
};

/// Splits at the separators outside all brackets and strings; nothing when those do not balance.
std::optional<std::vector<std::u32string_view>> split_top_level(std::u32string_view text,
                                                                char32_t separator);

}  // namespace talvine::text
