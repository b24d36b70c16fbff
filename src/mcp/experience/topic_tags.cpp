#include "mcp/experience/topic_tags.hpp"

#include <algorithm>
#include <initializer_list>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "core/text/parse.hpp"

namespace talvine::mcp::experience {
namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;
constexpr int kMonths = 12;

bool contains_any(std::string_view text, std::initializer_list<std::string_view> needles) {
    return std::ranges::any_of(needles, [text](auto needle) { return contains(text, needle); });
}

/// The value of at most `max_digits` plain digits.
std::optional<int> plain_number(const text::ItemList& items, std::size_t max_digits) {
    if (items.size() > max_digits) return std::nullopt;
    int value = 0;
    for (const text::TextItem& item : items) {
        const char32_t c = item.character().value_or(0);
        if (!is_ascii_digit(c)) return std::nullopt;
        value = value * 10 + static_cast<int>(c - U'0');
    }
    return value;
}

/// Such as 2024/12, which the notation reads as a fraction.
bool is_date(const text::Fraction& fraction) {
    const int year = plain_number(fraction.numerator, 4).value_or(0);
    const int month = plain_number(fraction.denominator, 2).value_or(0);
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= kMonths;
}

bool is_mathematics(const text::TextItem& item) {
    if (const auto* fraction = item.as<text::Fraction>()) return !is_date(*fraction);
    if (const auto* table = item.as<text::Table>()) return table->kind != text::TableKind::Plain;
    return item
        .is<text::Radical, text::Scripts, text::Accent, text::Arrow, text::Box, text::Stack>();
}

}  // namespace

std::vector<std::string_view> detect_topic_tags(const inputs::Style& style,
                                                const std::optional<PaperLayout>& paper,
                                                std::string_view prepared,
                                                std::string_view source) {
    std::vector<std::string_view> tags{"homework"};
    const auto tag_if = [&tags](std::string_view tag, bool applies) {
        if (applies) tags.push_back(tag);
    };
    tag_if("imported-paper", paper.has_value());
    tag_if("photographed-paper",
           paper && paper->scene == inputs::PaperScene::Photographed && paper->photo_size);
    tag_if("ruled-paper", style.paper == inputs::Paper::Ruled || (paper && paper->ruled));
    tag_if("grid-paper", style.paper == inputs::Paper::Grid);
    tag_if("table", contains(prepared, "⟦"));
    tag_if("flowchart", contains(prepared, "\\begin{circuitikz}[flowchart]"));
    tag_if("illustration", contains(prepared, "](data:image/"));
    tag_if("formula",
           contains_any(prepared, {"=", ")/(", "\\frac{"}) || has_formula(source, prepared));
    return tags;
}

bool has_formula(std::string_view source, std::string_view prepared) {
    if (std::ranges::count(source, '$') >= 2) return true;
    if (contains_any(source, {"\\frac", "\\dfrac", "\\tfrac", "\\sqrt", "\\(", "\\["})) return true;
    return contains_any(prepared, {"/", "√", "⟦", "^{", "_{"}) &&
           std::ranges::any_of(text::parse_with_literals(prepared), is_mathematics);
}

}  // namespace talvine::mcp::experience
