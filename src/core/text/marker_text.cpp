/*
 * Checks the content of a marker and parses what is written in its cells and labels, decoding a
 * quoted one from JSON before it goes to the inline parser.
 */
#include "core/text/marker_text.hpp"

#include <algorithm>
#include <string>

#include "base/json/value.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine::text {
namespace {

constexpr std::size_t kMaxMarkerChars = 16'000;

}  // namespace

bool is_marker_content(std::u32string_view content) {
    return content.size() <= kMaxMarkerChars && std::ranges::none_of(content, is_control);
}

std::optional<ItemList> parse_marker_text(std::u32string_view written, Scope scope) {
    written = trim(written);
    if (!written.starts_with(U'"')) return parse_inline(written, scope.nested());

    const auto literal = json::parse(to_utf8(written));
    if (!literal) return std::nullopt;
    const std::u32string decoded = to_utf32(literal->get_ref<const std::string&>());
    // An escape such as \n becomes a control character only when decoded, so this check cannot run
    // on the written form.
    if (std::ranges::any_of(decoded, is_control)) return std::nullopt;
    return parse_inline(decoded, scope.nested());
}

}  // namespace talvine::text
