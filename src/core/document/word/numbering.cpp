/*
 * Works out the labels of numbered paragraphs in a Word document. `build_numbering` runs first and
 * resolves abstract lists, links through numbering styles and overrides into a finished set of
 * levels per list id. `format_label` then picks a list and level from the paragraph and its style
 * chain, advances that list's counters in the model and writes the label. As it changes the
 * counters, it must be called once per paragraph, in document order.
 */
#include "core/document/word/numbering.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/lookup.hpp"
#include "base/number_text.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"

namespace talvine::document::word_numbering {
namespace {

using word_xml::child_val;
using word_xml::XmlElement;
using Styles = decltype(NumberingModel::styles);

/// How far lists that link to lists, and styles based on styles, are followed.
constexpr std::size_t kMaxChainLength = 32;

constexpr std::pair<std::string_view, std::string_view> kSuffixes[] = {{"nothing", ""},
                                                                       {"space", " "}};

constexpr std::int64_t kLargestRomanNumeral = 3999;
// The descending order, with pairs such as CM, lets `roman_numeral` subtract greedily: 1994 gives
// M, CM, XC and IV.
constexpr std::pair<std::int64_t, std::string_view> kRomanDigits[] = {
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
    {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};

std::string roman_numeral(std::int64_t number) {
    std::string text;
    for (const auto& [value, digits] : kRomanDigits) {
        for (; number >= value; number -= value)
            text += digits;
    }
    return text;
}

/// A to Z, then AA, AB and so on.
std::string letters(std::int64_t number) {
    constexpr std::int64_t kAlphabetLength = 26;
    std::string text;
    // There is no digit for zero, hence the `number - 1`: 28 gives B and leaves 27 / 26 = 1, which
    // puts A in front, so "AB".
    for (; number > 0; number = (number - 1) / kAlphabetLength) {
        text.insert(text.begin(), static_cast<char>('A' + (number - 1) % kAlphabetLength));
    }
    return text;
}

/// The list and the level that paragraph properties name.
StyleNumbering read_num_pr(const XmlElement* properties) {
    StyleNumbering named;
    const XmlElement* num_pr = properties ? properties->child("numPr") : nullptr;
    if (!num_pr) return named;
    // `num_id` stays empty without a `numId` element, which callers must be able to tell from the
    // list "0".
    if (const XmlElement* id = num_pr->child("numId")) named.num_id = id->attribute("val");
    if (const auto level = parse_integer<std::uint64_t>(child_val(num_pr, "ilvl"))) {
        // A level that is too deep counts as the deepest, so the result is a valid index.
        named.ilvl = std::min(*level, kLevelCount - 1);
    }
    return named;
}

/// A style and those it is based on, nearest first. The last may be undefined.
std::vector<std::string_view> style_chain(const Styles& styles, std::string_view id) {
    std::vector<std::string_view> chain;
    while (!id.empty() && chain.size() < kMaxChainLength && !is_one_of(id, chain)) {
        // Adding the id before the lookup keeps an undefined style in the chain, where
        // `level_tied_to_style` can still match it by name. The test for a repeated id ends
        // cycles.
        chain.push_back(id);
        const auto style = styles.find(id);
        if (style == styles.end()) break;
        id = style->second.based_on;
    }
    return chain;
}

// Reading the definitions

struct AbstractList {
    std::string_view style_link;
    Levels levels;
};

/// All that a list changes in one level of its abstract list.
struct Override {
    std::optional<NumberingLevel> level;
    std::optional<std::int64_t> start;
};

struct List {
    std::string_view abstract_id;
    std::map<std::size_t, Override> overrides;
};

// The views and the reference own nothing, so the XML tree and the styles must outlive a catalog.
struct Catalog {
    const Styles& styles;
    std::map<std::string_view, AbstractList> abstract_lists;
    std::map<std::string_view, List> lists;
};

NumberingLevel parse_level(const XmlElement& level) {
    const XmlElement* legal = level.child("isLgl");
    return {.start = parse_integer<std::int64_t>(child_val(&level, "start")).value_or(1),
            .num_fmt = child_val(&level, "numFmt"),
            .lvl_text = child_val(&level, "lvlText"),
            .p_style = child_val(&level, "pStyle"),
            .suffix = look_up(kSuffixes, child_val(&level, "suff")).value_or("\t"),
            .lvl_restart = parse_integer<std::uint64_t>(child_val(&level, "lvlRestart")),
            .is_lgl = legal && legal->is_on()};
}

/// The level that `element` is about, if it has this name and that level can exist.
std::optional<std::size_t> level_index(const XmlElement& element, std::string_view name) {
    const auto index = parse_integer<std::size_t>(element.attribute("ilvl"));
    // An empty optional compares less than any number, so an unreadable index passes the range
    // test and is returned as nothing.
    return element.is_word(name) && index < kLevelCount ? index : std::nullopt;
}

Levels collect_levels(const XmlElement& parent) {
    Levels levels;
    for (const XmlElement& child : parent.children) {
        if (const auto index = level_index(child, "lvl")) {
            levels[*index] = std::make_shared<NumberingLevel>(parse_level(child));
        }
    }
    return levels;
}

std::map<std::size_t, Override> collect_overrides(const XmlElement& list) {
    std::map<std::size_t, Override> overrides;
    for (const XmlElement& child : list.children) {
        const auto index = level_index(child, "lvlOverride");
        if (!index) continue;
        Override& change = overrides[*index];
        if (const XmlElement* replacement = child.child("lvl")) {
            NumberingLevel level = parse_level(*replacement);
            if (level.p_style.empty() && change.level) level.p_style = change.level->p_style;
            // A replacement brings its own start, so it discards a start set by an earlier
            // override of the same level; a `startOverride` beside it is applied afterwards and
            // wins. From an earlier replacement just the paragraph style survives, when the new
            // one names none.
            change = {level, std::nullopt};
        }
        if (const auto start = parse_integer<std::int64_t>(child_val(&child, "startOverride"))) {
            change.start = start;
        }
    }
    return overrides;
}

std::map<std::string_view, AbstractList> collect_abstract_nums(const XmlElement& root) {
    std::map<std::string_view, AbstractList> lists;
    for (const XmlElement& child : root.children) {
        if (!child.is_word("abstractNum")) continue;
        lists[child.attribute("abstractNumId")] = {child_val(&child, "numStyleLink"),
                                                   collect_levels(child)};
    }
    return lists;
}

std::map<std::string_view, List> collect_nums(const XmlElement& root) {
    std::map<std::string_view, List> lists;
    for (const XmlElement& child : root.children) {
        if (!child.is_word("num")) continue;
        lists[child.attribute("numId")] = {child_val(&child, "abstractNumId"),
                                           collect_overrides(child)};
    }
    return lists;
}

Styles collect_styles(const XmlElement& root) {
    Styles styles;
    for (const XmlElement& child : root.children) {
        if (!child.is_word("style")) continue;
        StyleNumbering style = read_num_pr(child.child("pPr"));
        style.based_on = child_val(&child, "basedOn");
        style.is_numbering = child.attribute("type") == "numbering";
        styles[child.attribute("styleId")] = style;
    }
    return styles;
}

/// The list that a numbering style stands for.
std::optional<std::string_view> linked_list(const Styles& styles, std::string_view link) {
    for (const std::string_view id : style_chain(styles, link)) {
        const auto style = styles.find(id);
        // An undefined style or one of another type ends the search, even if a style further up
        // names a list.
        if (style == styles.end() || !style->second.is_numbering) break;
        if (style->second.num_id) return style->second.num_id;
    }
    return std::nullopt;
}

void apply(const Override& change, std::shared_ptr<const NumberingLevel>& slot) {
    if (!change.level && !slot) return;
    NumberingLevel level = change.level ? *change.level : *slot;
    if (level.p_style.empty() && slot) level.p_style = slot->p_style;
    level.start = change.start.value_or(level.start);
    // Lists built on the same abstract list share its levels by pointer, so the slot gets a
    // changed copy and the other lists keep theirs.
    slot = std::make_shared<NumberingLevel>(level);
}

/// A list has at most one link, so the limit on `depth` also ends every cycle.
std::optional<Levels> parse_numbering(const Catalog& catalog, std::string_view id,
                                      std::size_t depth) {
    const auto list = catalog.lists.find(id);
    if (depth >= kMaxChainLength || list == catalog.lists.end()) return std::nullopt;
    const auto abstract = catalog.abstract_lists.find(list->second.abstract_id);
    if (abstract == catalog.abstract_lists.end()) return std::nullopt;

    Levels levels = abstract->second.levels;
    if (const std::string_view link = abstract->second.style_link; !link.empty()) {
        const auto linked_id = linked_list(catalog.styles, link);
        const auto linked =
            linked_id ? parse_numbering(catalog, *linked_id, depth + 1) : std::nullopt;
        // A list whose link leads nowhere stays undefined as a whole, even if it has levels of its
        // own, and its paragraphs get no label.
        if (!linked) return std::nullopt;
        for (std::size_t index = 0; index < kLevelCount; ++index) {
            // The list's own levels take precedence; the linked list fills the gaps.
            if (!levels[index]) levels[index] = (*linked)[index];
        }
    }
    // Overrides come last so that they also reach levels taken from the linked list.
    for (const auto& [index, change] : list->second.overrides)
        apply(change, levels[index]);
    return levels;
}

// Labelling a paragraph

/// The nearest list and the nearest level that the styles of a chain name.
StyleNumbering inherited_numbering(const Styles& styles,
                                   const std::vector<std::string_view>& chain) {
    // List and level may come from different styles: if the nearest names just level 2 and its
    // base names list 5, the result is level 2 of list 5.
    StyleNumbering inherited;
    for (const std::string_view id : chain) {
        const auto style = styles.find(id);
        if (style == styles.end()) break;
        if (!inherited.num_id) inherited.num_id = style->second.num_id;
        if (!inherited.ilvl) inherited.ilvl = style->second.ilvl;
    }
    return inherited;
}

std::optional<std::size_t> level_tied_to_style(const Levels& levels,
                                               const std::vector<std::string_view>& chain) {
    // With the styles in the outer loop, a nearer style wins over a shallower level tied to a
    // style further up.
    for (const std::string_view style : chain) {
        for (std::size_t index = 0; index < kLevelCount; ++index) {
            if (levels[index] && levels[index]->p_style == style) return index;
        }
    }
    return std::nullopt;
}

void count_item(const Levels& levels, std::size_t index, Counters& counters) {
    // The first item, or the first after a restart, takes the level's start. The level must exist,
    // which `format_label` checks before the call.
    counters[index] = counters[index] ? saturating_add(*counters[index], 1) : levels[index]->start;
    for (std::size_t deeper = index + 1; deeper < kLevelCount; ++deeper) {
        // `lvl_restart` counts levels from 1 and `index` from 0: with the value 1, an item at
        // index 0 restarts the level but one at index 1 does not. The value 0 prevents restarts,
        // and without a value each shallower level causes one.
        if (levels[deeper] && levels[deeper]->lvl_restart.value_or(kLevelCount) > index) {
            counters[deeper].reset();
        }
    }
}

std::string label_text(const Levels& levels, const NumberingLevel& level,
                       const Counters& counters) {
    // The item has been counted by now, so a level without a visible label still moves the numbers
    // on.
    if (level.num_fmt == "none") return {};
    // A bullet's own text is usually a character of a symbol font.
    std::string label(level.num_fmt == "bullet" ? "•" : level.lvl_text);
    for (std::size_t number = kLevelCount; number > 0; --number) {
        const auto& counted = levels[number - 1];
        if (!counted) continue;
        // A level that has had no item yet shows its start, which is not stored: its first item
        // still gets that number.
        const std::int64_t value = counters[number - 1].value_or(counted->start);
        // With counts 4 and 2, upper Roman and decimal formats and the text "%1.%2", the label is
        // "IV.2", or "4.2" when `is_lgl` is set.
        label = replace_all(label, fmt::format("%{}", number),
                            format_number(value, level.is_lgl ? "decimal" : counted->num_fmt));
    }
    return label.append(level.suffix);
}

}  // namespace

NumberingModel build_numbering(const XmlElement& numbering, const XmlElement& styles) {
    NumberingModel model{.styles = collect_styles(styles)};
    const Catalog catalog{model.styles, collect_abstract_nums(numbering), collect_nums(numbering)};
    for (const auto& [id, list] : catalog.lists) {
        if (auto levels = parse_numbering(catalog, id, 0)) {
            model.definitions.emplace(id, std::move(*levels));
        }
    }
    return model;
}

ListLabel format_label(NumberingModel& model, const XmlElement& paragraph) {
    const XmlElement* properties = paragraph.child("pPr");
    const auto chain = style_chain(model.styles, child_val(properties, "pStyle"));
    const StyleNumbering own = read_num_pr(properties);
    const StyleNumbering inherited = inherited_numbering(model.styles, chain);

    // The list "0" is how a paragraph opts out of its style's list.
    const auto id = own.num_id ? own.num_id : inherited.num_id;
    if (!id || id == "0") return {};
    const auto definition = model.definitions.find(*id);
    if (definition == model.definitions.end()) return {};
    const Levels& levels = definition->second;

    // The paragraph's own level comes first, then a level tied to one of its styles, then an
    // inherited one, then the first. Each source yields an index below `kLevelCount`, so the
    // lookup stays in range.
    const std::size_t index =
        own.ilvl.value_or(level_tied_to_style(levels, chain).value_or(inherited.ilvl.value_or(0)));
    if (!levels[index]) return {};
    // Counters go by list id, so two lists that share an abstract list count separately.
    Counters& counters = model.counters[definition->first];
    count_item(levels, index, counters);
    return {label_text(levels, *levels[index], counters), index};
}

std::string format_number(std::int64_t number, std::string_view format) {
    // Neither Roman numerals nor letters have a form for zero or less; both helpers would give an
    // empty text.
    if (number < 1) return std::to_string(number);
    if (number <= kLargestRomanNumeral) {
        if (format == "upperRoman") return roman_numeral(number);
        if (format == "lowerRoman") return to_ascii_lower(roman_numeral(number));
    }
    if (format == "upperLetter") return letters(number);
    if (format == "lowerLetter") return to_ascii_lower(letters(number));
    if (format == "decimalZero") return fmt::format("{:02}", number);
    // Formats not handled above end here, as do Roman numerals beyond the limit: 4000 gives
    // "4000".
    return std::to_string(number);
}

}  // namespace talvine::document::word_numbering
