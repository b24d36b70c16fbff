/*
 * Parses arrows, boxes and stacks in two stages. parse_directive recognizes the prefix and keeps
 * the rest as an unparsed body; parse_construct splits that body at top-level semicolons into a
 * main part and "above=" or "below=" labels, then builds the item for the directive's kind. Either
 * stage returns nothing as soon as a part does not fit.
 */
#include "core/text/construct.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "base/lookup.hpp"
#include "base/unicode.hpp"
#include "core/text/marker_text.hpp"

namespace talvine::text {
namespace {

struct Prefix {
    std::u32string_view text;
    Directive::Kind kind;
    BoxStyle box_style = BoxStyle::Solid;
};

// No entry is the beginning of another, so their order does not affect the match. A plain "box:"
// means the same as "box[solid]:".
constexpr Prefix kPrefixes[] = {
    {U"arrow:", Directive::Kind::Arrow},
    {U"box:", Directive::Kind::Box},
    {U"box[solid]:", Directive::Kind::Box},
    {U"box[dashed]:", Directive::Kind::Box, BoxStyle::Dashed},
    {U"box[double]:", Directive::Kind::Box, BoxStyle::Double},
    {U"stack:", Directive::Kind::Stack},
};

constexpr std::pair<std::u32string_view, ArrowStyle> kArrowStyles[] = {
    {U"->", ArrowStyle::Right},        {U"<-", ArrowStyle::Left},
    {U"<->", ArrowStyle::Both},        {U"<=>", ArrowStyle::Equilibrium},
    {U"=>", ArrowStyle::DoubleRight},  {U"<=", ArrowStyle::DoubleLeft},
    {U"<==>", ArrowStyle::DoubleBoth},
};

// An item that is not a single character counts as visible, and an empty list has nothing visible.
bool has_visible_items(ItemSpan items) {
    return std::ranges::any_of(items, [](const TextItem& item) {
        const auto c = item.character();
        return !c || !is_white_space(*c);
    });
}

struct Labels {
    ItemList above;
    ItemList below;
};

// Takes the labels in either order, each at most once, and leaves a missing one as an empty list.
// The optionals record whether a label was given at all, even if its list is empty.
std::optional<Labels> parse_labels(std::span<const std::u32string_view> options, Scope scope) {
    std::optional<ItemList> above;
    std::optional<ItemList> below;
    for (const std::u32string_view option : options) {
        const std::size_t equals = option.find(U'=');
        if (equals == std::u32string_view::npos) return std::nullopt;
        const std::u32string_view key = trim(option.substr(0, equals));
        // Points at the label to fill; an unknown key leaves it null and is refused below.
        auto* label = key == U"above" ? &above : key == U"below" ? &below : nullptr;
        if (!label || label->has_value()) return std::nullopt;
        *label = parse_marker_text(option.substr(equals + 1), scope);
        if (!label->has_value()) return std::nullopt;
    }
    return Labels{std::move(above).value_or(ItemList()), std::move(below).value_or(ItemList())};
}

std::optional<ItemList> parse_body(std::u32string_view written, Scope scope) {
    auto body = parse_marker_text(written, scope);
    if (body && !has_visible_items(*body)) return std::nullopt;
    return body;
}

}  // namespace

std::optional<Directive> parse_directive(std::u32string_view content) {
    // For content that is all white space find_first_not_of() gives npos, which min() turns into
    // the full length; the rest is then empty and matches no prefix.
    content.remove_prefix(std::min(content.find_first_not_of(U"\t\n\f\r "), content.size()));
    for (const Prefix& prefix : kPrefixes) {
        if (content.starts_with(prefix.text)) {
            // The body is a view into `content`, so that text must outlive the directive.
            return Directive{prefix.kind, prefix.box_style, content.substr(prefix.text.size())};
        }
    }
    return std::nullopt;
}

std::optional<TextItem> parse_construct(const Directive& directive, Scope scope) {
    if (scope.depth > kMaxGroupDepth || !is_marker_content(directive.body)) return std::nullopt;
    const auto parts = split_top_level(directive.body, U';');
    if (!parts) return std::nullopt;
    const std::u32string_view main = parts->front();
    // From "x;above=n" the main part is "x" and only "above=n" is read as a label. This runs for
    // every kind, so a malformed label fails before the kind matters.
    auto labels = parse_labels(std::span(*parts).subspan(1), scope);
    if (!labels) return std::nullopt;

    if (directive.kind == Directive::Kind::Arrow) {
        const auto style = look_up(kArrowStyles, trim(main));
        if (!style) return std::nullopt;
        return Arrow{std::move(labels->above), std::move(labels->below), *style};
    }
    auto body = parse_body(main, scope);
    if (!body) return std::nullopt;
    if (directive.kind == Directive::Kind::Box) {
        // A box takes no labels, so even a well-formed one is refused rather than dropped.
        if (parts->size() > 1) return std::nullopt;
        return Box{std::move(*body), directive.box_style};
    }
    // A stack needs something visible above or below its body; an arrow may go without labels.
    if (!has_visible_items(labels->above) && !has_visible_items(labels->below)) return std::nullopt;
    return Stack{std::move(*body), std::move(labels->above), std::move(labels->below)};
}

}  // namespace talvine::text
