/*
 * Checks lengths in code points and not in bytes, so a limit does not depend on the script: five
 * Chinese characters count as 5, though they take 15 bytes in UTF-8.
 */
#include "mcp/text_length.hpp"

#include <fmt/core.h>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp {

bool is_filled_within(std::string_view text, std::size_t limit) {
    return !is_blank(text) && count_code_points(text) <= limit;
}

Result<> check_text_length(std::string_view field, std::string_view text, std::size_t limit) {
    if (is_filled_within(text, limit)) return {};
    return refuse(fmt::format("{} must contain 1..{} characters", field, limit));
}

Result<> check_edit_note(const std::optional<std::string>& note) {
    constexpr std::size_t kMaxNoteChars = 320;
    // A blank note passes, unlike in check_text_length.
    if (!note || count_code_points(*note) <= kMaxNoteChars) return {};
    return refuse(fmt::format("Note exceeds {} characters", kMaxNoteChars));
}

}  // namespace talvine::mcp
