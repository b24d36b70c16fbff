#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvine::document::word_xml {

enum class NamespaceKind : std::uint8_t {
    Wordprocessing,
    Math,
    MarkupCompatibility,
    Drawing,
    Vml,
    Relationships,
    Other,
};

/// An element of a part of a Word package. Names are local: their prefixes are dropped.
struct XmlElement {
    std::string name;
    NamespaceKind kind = NamespaceKind::Other;
    std::map<std::string, std::string, std::less<>> attributes;
    std::vector<XmlElement> children;
    /// The character data, kept only for elements named "t".
    std::string text;
    /// Whether every namespace that its "Requires" names is one that we read.
    bool choice_applies = false;

    [[nodiscard]] bool is(NamespaceKind wanted_kind, std::string_view wanted_name) const {
        return kind == wanted_kind && name == wanted_name;
    }
    [[nodiscard]] bool is_word(std::string_view wanted_name) const {
        return is(NamespaceKind::Wordprocessing, wanted_name);
    }

    /// The value of an attribute; empty when it is absent.
    [[nodiscard]] std::string_view attribute(std::string_view key) const;

    /// The first child of this name in the element's own namespace, or null.
    [[nodiscard]] const XmlElement* child(std::string_view wanted_name) const;
    [[nodiscard]] const XmlElement* child(NamespaceKind wanted_kind,
                                          std::string_view wanted_name) const;

    /// The children to read: of alternative content, those of the branch that we understand.
    [[nodiscard]] std::span<const XmlElement> effective_children() const;

    /// The state of an on/off property, which is on unless its value says otherwise.
    [[nodiscard]] bool is_on() const;
    /// Whether the run properties among its children hide it.
    [[nodiscard]] bool is_hidden() const;
    /// Whether it adds nothing to the text: properties, deletions, field codes and hidden runs.
    [[nodiscard]] bool is_ignored() const;
};

/// The "val" of the first child of this name; empty when parent, child or value is missing.
std::string_view child_val(const XmlElement* parent, std::string_view name);

/// The bytes of text in an element and below it, ignored elements aside.
std::uint64_t subtree_text_length(const XmlElement& element);

/// The most columns that a table cell can span or a row can skip.
inline constexpr std::uint64_t kMaxGridSpan = 1024;

/// The number of columns that a table cell spans.
std::uint64_t grid_span(const XmlElement& cell);

}  // namespace talvine::document::word_xml
