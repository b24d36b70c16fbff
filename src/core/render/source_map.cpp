/*
 * Pairs each item with the stretch of text it was read from, but only after checking the pairing
 * character by character, and joins adjoining stretches into one for a whole unit.
 */
#include "core/render/source_map.hpp"

#include <algorithm>

#include "core/text/literal.hpp"

namespace talvine::render {

using fine_edit::SourceRange;

std::vector<SourceRange> source_map(std::string_view job_text, std::string_view prepared,
                                    text::ItemSpan items, bool literal_spans) {
    const auto is_written = &text::TextItem::is<text::Char, text::Newline>;
    if (prepared != job_text || !std::ranges::all_of(items, is_written)) return {};

    auto ranges = literal_spans ? text::literal::literal_ranges(job_text) : std::nullopt;
    if (!ranges) ranges = text::utf16_char_ranges(job_text);
    const auto same = [](const text::TextItem& item, const text::CharRange& range) {
        return item.character().value_or(U'\n') == range.code;
    };
    // The comparison also fails on different lengths, so a map that gets past it has exactly one
    // range per item.
    if (!std::ranges::equal(items, *ranges, same)) return {};

    std::vector<SourceRange> map;
    map.reserve(ranges->size());
    for (const text::CharRange& range : *ranges) {
        map.push_back({range.start, range.end});
    }
    return map;
}

std::optional<SourceRange> unit_source_range(std::span<const SourceRange> item_ranges) {
    // {3, 4} and {4, 6} join to {3, 6}; {3, 4} and {5, 6} do not, nor do ranges out of order.
    const auto gap = [](const SourceRange& a, const SourceRange& b) { return a[1] != b[0]; };
    if (item_ranges.empty() || std::ranges::adjacent_find(item_ranges, gap) != item_ranges.end()) {
        return std::nullopt;
    }
    return SourceRange{item_ranges.front()[0], item_ranges.back()[1]};
}

}  // namespace talvine::render
