#include "core/text/quotes.hpp"

#include <string_view>

#include "base/lookup.hpp"
#include "base/unicode.hpp"

namespace talvine::text {
namespace {

constexpr std::u32string_view kOpeningQuotes = U"“‘„‚「『";
constexpr std::u32string_view kClosingQuotes = U"”’」』";
/// Marks that face either way, told apart by what stands before them. Guillemets are among them:
/// French writes «…» and German »…«.
constexpr std::u32string_view kStraightQuotes = U"\"'«»‹›";
/// After these a straight mark opens a quotation, as after a blank.
constexpr std::u32string_view kOpeners = U"([{（【〔「『“‘„‚";

}  // namespace

QuoteSide quote_side(char32_t mark, std::optional<char32_t> before) {
    if (is_among(mark, kOpeningQuotes)) return QuoteSide::opening;
    if (is_among(mark, kClosingQuotes)) return QuoteSide::closing;
    if (!is_among(mark, kStraightQuotes)) return QuoteSide::none;
    const bool opens = !before || is_white_space(*before) || is_among(*before, kOpeners);
    return opens ? QuoteSide::opening : QuoteSide::closing;
}

}  // namespace talvine::text
