/*
 * Measures and writes trees of formula text, in which a quoted piece becomes a JSON string that
 * may hold further JSON strings. `write_math` walks the tree and hands each text to `write_text`
 * with the number of quotations around it, which escapes it that many times.
 */
#include "core/document/word/math_piece.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/lookup.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/errors.hpp"

namespace talvine::document::word_math {
namespace {

constexpr std::size_t kSeveral = 2;

constexpr std::pair<char, std::string_view> kEscapes[] = {
    {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"},  {'\f', "\\f"},
    {'\r', "\\r"}, {'"', "\\\""}, {'\\', "\\\\"},
};

// The escape of a byte is itself written one level lower, so it is escaped again for each
// quotation further out: a quote at level 1 gives \" and at level 2 gives \\\". At level 0 bytes
// are copied as they are.
Result<> write_text(std::string_view text, std::string& out, std::uint64_t max_bytes,
                    std::size_t level) {
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (const auto escape = look_up(kEscapes, byte); level > 0 && escape) {
            TRY(write_text(*escape, out, max_bytes, level - 1));
        } else if (level > 0 && code < ' ') {
            TRY(write_text(fmt::format("\\u{:04x}", code), out, max_bytes, level - 1));
        } else {
            if (out.size() >= max_bytes) return text_too_long();
            out += byte;
        }
    }
    return {};
}

}  // namespace

std::size_t MathPiece::character_class() const {
    // The two quotation marks alone make two characters.
    if (quoted) return kSeveral;
    std::size_t count = count_code_points(take_code_points(text, kSeveral));
    for (const MathPiece& item : items) {
        count += item.character_class();
        if (count >= kSeveral) return kSeveral;
    }
    return count;
}

bool MathPiece::is_blank() const {
    return !quoted && talvine::is_blank(text) && std::ranges::all_of(items, &MathPiece::is_blank);
}

MathPiece in_quotes(MathPiece content) {
    // The content goes in as an item, because `write_math` puts a piece's own text before its
    // opening quote.
    MathPiece piece = sequence(std::move(content));
    piece.quoted = true;
    return piece;
}

Result<> write_math(const MathPiece& piece, std::string& out, std::uint64_t max_bytes,
                    std::size_t level) {
    const std::string_view quote = piece.quoted ? "\"" : "";
    TRY(write_text(piece.text, out, max_bytes, level));
    TRY(write_text(quote, out, max_bytes, level));
    for (const MathPiece& item : piece.items) {
        TRY(write_math(item, out, max_bytes, piece.quoted ? level + 1 : level));
    }
    return write_text(quote, out, max_bytes, level);
}

}  // namespace talvine::document::word_math
