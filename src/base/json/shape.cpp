/*
 * Translates between an enum's numbers and texts by searching the shape's table from the front.
 */
#include "base/json/shape.hpp"

#include <algorithm>

namespace talvine::json::detail {

// If two entries share a number, the first one's text is returned, while `enum_value` still
// accepts both texts.
std::string_view enum_text(const EnumShape& shape, std::int64_t value) {
    const auto entry = std::ranges::find(shape.entries, value, &EnumShape::Entry::value);
    return entry == shape.entries.end() ? std::string_view{} : entry->text;
}

std::vector<std::string_view> enum_texts(const EnumShape& shape) {
    std::vector<std::string_view> texts(shape.entries.size());
    std::ranges::transform(shape.entries, texts.begin(), &EnumShape::Entry::text);
    return texts;
}

// The match is exact, including case.
std::optional<std::int64_t> enum_value(const EnumShape& shape, std::string_view text) {
    const auto entry = std::ranges::find(shape.entries, text, &EnumShape::Entry::text);
    return entry == shape.entries.end() ? std::nullopt : std::optional(entry->value);
}

}  // namespace talvine::json::detail
