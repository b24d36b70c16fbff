/*
 * Answers what the walks over a parsed part ask of an element: which children count, whether it
 * shows, what a property says. A missing child or attribute comes back as null or an empty view,
 * so lookups can be chained without a check at each step. The pointers, views and spans returned
 * point into the tree and hold only while it stays unchanged.
 */
#include "core/document/word/element.hpp"

#include <algorithm>

#include "base/number_text.hpp"
#include "base/strings.hpp"

namespace talvine::document::word_xml {
namespace {

// An absent value reads as empty, which is not listed here, so a bare property counts as on.
constexpr std::string_view kOffValues[] = {"0", "off", "false"};
constexpr std::string_view kHidingProperties[] = {"vanish", "webHidden", "specVanish"};
constexpr std::string_view kIgnoredNames[] = {"del",   "pPr",   "rPr",     "tcPr",     "trPr",
                                              "tblPr", "sdtPr", "delText", "moveFrom", "instrText"};

}  // namespace

std::string_view XmlElement::attribute(std::string_view key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string_view() : found->second;
}

const XmlElement* XmlElement::child(std::string_view wanted_name) const {
    return child(kind, wanted_name);
}

const XmlElement* XmlElement::child(NamespaceKind wanted_kind, std::string_view wanted_name) const {
    for (const XmlElement& candidate : children) {
        if (candidate.is(wanted_kind, wanted_name)) return &candidate;
    }
    return nullptr;
}

// The first applicable Choice wins, even if it is empty, and Fallback counts only when none
// applies. Reading all branches would repeat the same content.
std::span<const XmlElement> XmlElement::effective_children() const {
    if (!is(NamespaceKind::MarkupCompatibility, "AlternateContent")) return children;
    for (const XmlElement& branch : children) {
        if (branch.is(kind, "Choice") && branch.choice_applies) return branch.children;
    }
    if (const XmlElement* fallback = child("Fallback")) return fallback->children;
    return {};
}

bool XmlElement::is_on() const {
    return !is_one_of(attribute("val"), kOffValues);
}

bool XmlElement::is_hidden() const {
    const XmlElement* properties = child(NamespaceKind::Wordprocessing, "rPr");
    return properties && std::ranges::any_of(properties->children, [](const XmlElement& property) {
               return property.kind == NamespaceKind::Wordprocessing &&
                      is_one_of(property.name, kHidingProperties) && property.is_on();
           });
}

bool XmlElement::is_ignored() const {
    if (kind != NamespaceKind::Wordprocessing) return false;
    // A run is judged by its own properties, any other element by its name alone. Math runs never
    // get this far, so the equation code tests them itself.
    return name == "r" ? is_hidden() : is_one_of(name, kIgnoredNames);
}

std::string_view child_val(const XmlElement* parent, std::string_view name) {
    const XmlElement* child = parent ? parent->child(name) : nullptr;
    return child ? child->attribute("val") : std::string_view();
}

// Follows the effective children, so alternative content is counted once.
std::uint64_t subtree_text_length(const XmlElement& element) {
    if (element.is_ignored()) return 0;
    std::uint64_t length = element.text.size();
    for (const XmlElement& child : element.effective_children()) {
        length += subtree_text_length(child);
    }
    return length;
}

std::uint64_t grid_span(const XmlElement& cell) {
    std::string_view value = child_val(cell.child("tcPr"), "gridSpan");
    if (value.empty()) value = child_val(&cell, "gridSpan");
    // The range keeps loops over columns short and makes each cell advance: "0" gives 1, "5000"
    // gives 1024, and a value that does not parse gives 1.
    return std::clamp<std::uint64_t>(parse_integer<std::uint64_t>(value).value_or(1), 1,
                                     kMaxGridSpan);
}

}  // namespace talvine::document::word_xml
