#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/word/element.hpp"

/// Word stores no list labels: a paragraph names a list and a level, and the label is counted out.
namespace talvine::document::word_numbering {

inline constexpr std::size_t kLevelCount = 9;

struct NumberingLevel {
    std::int64_t start = 1;
    std::string_view num_fmt;
    /// The label, with "%1" to "%9" for the numbers of the levels.
    std::string_view lvl_text;
    /// The paragraph style that implies this level.
    std::string_view p_style;
    /// What separates the label from the text.
    std::string_view suffix;
    /// The deepest level, counted from 1, whose items restart this one; 0 for none.
    std::optional<std::uint64_t> lvl_restart;
    /// Writes every number of the label in decimal.
    bool is_lgl = false;
};

/// A list definition; a level that it lacks is null.
using Levels = std::array<std::shared_ptr<const NumberingLevel>, kLevelCount>;
using Counters = std::array<std::optional<std::int64_t>, kLevelCount>;

struct StyleNumbering {
    std::optional<std::string_view> num_id;
    std::optional<std::size_t> ilvl;
    std::string_view based_on;
    bool is_numbering = false;
};

/// The lists of one document. Its texts are views into the trees that it was built from.
struct NumberingModel {
    std::map<std::string_view, Levels> definitions;     ///< By list id.
    std::map<std::string_view, Counters> counters;      ///< By list id.
    std::map<std::string_view, StyleNumbering> styles;  ///< By style id.
};

/// Takes the roots of the two parts. Definitions that cannot be resolved are left out.
NumberingModel build_numbering(const word_xml::XmlElement& numbering,
                               const word_xml::XmlElement& styles);

struct ListLabel {
    /// With the suffix; empty when the paragraph is no list item.
    std::string text;
    /// The level of the item within its list, from 0; 0 for a paragraph that is no item.
    std::size_t level = 0;
};

/// Counts a paragraph and gives its label.
ListLabel format_label(NumberingModel& model, const word_xml::XmlElement& paragraph);

/// A number in one of Word's formats; decimal for those that we lack.
std::string format_number(std::int64_t number, std::string_view format);

}  // namespace talvine::document::word_numbering
