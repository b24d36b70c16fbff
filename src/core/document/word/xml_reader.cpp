/*
 * Turns the XML of a part into a tree of elements by running Expat over the whole text in one
 * call. The callbacks pass through one adapter, which records how far the parser got and keeps the
 * first error. A start tag pushes an element onto a stack and brings its prefixes into scope; an
 * end tag takes both off and hands the finished element to its parent, or keeps it as the root.
 * Limits are checked during the parse, so a breach ends it early. The two entry points differ in
 * their messages, their text limit and their handling of a missing root.
 */
#include "core/document/word/xml_reader.hpp"

#include <expat.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "base/lookup.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "core/document/errors.hpp"

namespace talvine::document::word_xml {
namespace {

using enum NamespaceKind;

constexpr std::size_t kMaxDepth = 256;
// Counted over the whole tree: element 250,000 is still accepted, the next one is not.
constexpr std::size_t kMaxElements = 250'000;

/// Where a vocabulary has a transitional and a strict name, both are listed.
constexpr std::pair<std::string_view, NamespaceKind> kNamespaces[] = {
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", Wordprocessing},
    {"http://purl.oclc.org/ooxml/wordprocessingml/main", Wordprocessing},
    {"http://schemas.openxmlformats.org/officeDocument/2006/math", Math},
    {"http://purl.oclc.org/ooxml/officeDocument/math", Math},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", MarkupCompatibility},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", Drawing},
    {"http://purl.oclc.org/ooxml/drawingml/main", Drawing},
    {"http://schemas.microsoft.com/office/word/2010/wordprocessingShape", Drawing},
    {"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup", Drawing},
    {"urn:schemas-microsoft-com:vml", Vml},
    {"http://schemas.openxmlformats.org/package/2006/relationships", Relationships},
    {"http://purl.oclc.org/ooxml/package/relationships", Relationships},
};

/// The messages that name the kind of part at fault.
struct Wording {
    const char* too_large;
    const char* stray_end_tag;
    const char* unclosed;
};

constexpr Wording kContentWording{"XML 结构过大或嵌套过深", "XML 结束标签无效", "XML 未闭合"};
constexpr Wording kRelationshipsWording{"DOCX 关系文件结构过大", "DOCX 关系文件标签无效",
                                        "DOCX 关系文件未闭合"};

/// The prefix, empty when there is none, and the local name.
std::pair<std::string_view, std::string_view> split_name(std::string_view qualified) {
    // "w:tc" gives "w" and "tc"; "tc" gives an empty prefix, under which the default namespace is
    // bound.
    return split_once(qualified, ":").value_or(std::pair(std::string_view(), qualified));
}

/// The namespace prefixes in scope. Expat's own namespace mode would refuse an unbound prefix, and
/// cannot resolve one that stands in an attribute's value.
class PrefixScope {
public:
    // Must come before `bind`, which records its work in the list added here.
    void enter_element() { declared_.emplace_back(); }

    void bind(std::string_view prefix, std::string_view uri) {
        Bindings& bindings = prefixes_[std::string(prefix)];
        // An unlisted namespace is bound as Other rather than skipped, so that it hides an outer
        // binding of the same prefix.
        bindings.push_back(look_up(kNamespaces, uri).value_or(Other));
        // The pointer stays valid: a std::map does not move its values when it grows, and no entry
        // is erased.
        declared_.back().push_back(&bindings);
    }

    void leave_element() {
        for (Bindings* bindings : declared_.back())
            bindings->pop_back();
        declared_.pop_back();
    }

    [[nodiscard]] NamespaceKind resolve(std::string_view prefix) const {
        const auto found = prefixes_.find(prefix);
        // A prefix whose declaring elements have all closed keeps an empty list, and counts as
        // unbound like one never seen.
        return found == prefixes_.end() || found->second.empty() ? Other : found->second.back();
    }

private:
    using Bindings = std::vector<NamespaceKind>;  ///< Innermost last.

    std::map<std::string, Bindings, std::less<>> prefixes_;
    std::vector<std::vector<Bindings*>> declared_;  ///< By open element.
};

class TreeReader {
public:
    TreeReader(const Wording& wording, std::uint64_t max_text_bytes)
        : wording_(wording), max_text_bytes_(max_text_bytes) {
        XML_SetUserData(parser_.get(), this);
        XML_SetElementHandler(parser_.get(), handler<&TreeReader::open>,
                              handler<&TreeReader::close>);
        XML_SetCharacterDataHandler(parser_.get(), handler<&TreeReader::add_text>);
        XML_SetStartDoctypeDeclHandler(parser_.get(), handler<&TreeReader::refuse_doctype>);
        // The Expand variant keeps Expat expanding internal entities, which the plain default
        // handler would turn off.
        XML_SetDefaultHandlerExpand(parser_.get(), handler<&TreeReader::pass_over>);
    }
    // Expat holds the address of this reader for its callbacks, so the object must stay in place;
    // this rules out moving as well.
    TreeReader(const TreeReader&) = delete;

    // Good for one call: the parser is told that this is its last input, and the root is moved
    // out.
    Result<std::optional<XmlElement>> read(std::string_view xml) {
        xml = strip_prefix(xml, "\uFEFF").value_or(xml);
        // Expat takes the length as an int.
        if (!std::in_range<int>(xml.size())) return fail("archive_limit", wording_.too_large);
        XML_Parse(parser_.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE);
        // Comes before Expat's own code, which after a stop by the handler says only that parsing
        // was aborted.
        TRY(status_);
        const XML_Error error = XML_GetErrorCode(parser_.get());
        // Expat reports NO_ELEMENTS both for input without an element and for input that ends
        // inside the root. An empty stack marks the first, which gives an empty result and no
        // error.
        const bool ended_outside_root =
            error == XML_ERROR_NONE || (error == XML_ERROR_NO_ELEMENTS && open_.empty());
        if (ended_outside_root) return std::move(root_);
        // The offset is capped because substr throws when it starts beyond the end.
        return invalid_document(explain(error, xml.substr(std::min(understood_, xml.size()))));
    }

private:
    /// Adapts a member to Expat's callbacks. The first error stops the parser.
    template <auto Member, typename... Arguments>
    static void handler(void* self, Arguments... arguments) {
        auto& reader = *static_cast<TreeReader*>(self);
        // Expat may still deliver an event after a stop, such as the end of an empty element. If
        // `open` had refused that element, `close` would pop its parent instead.
        if (!reader.status_) return;
        XML_Parser parser = reader.parser_.get();
        reader.understood_ = saturate_cast<std::size_t>(XML_GetCurrentByteIndex(parser) +
                                                        XML_GetCurrentByteCount(parser));
        reader.status_ = (reader.*Member)(arguments...);
        if (!reader.status_) XML_StopParser(parser, XML_FALSE);
    }

    // Prefixes are bound in a pass over the attributes before any is resolved, since an element
    // may use in its own name a prefix that it declares.
    Result<> open(const char* qualified_name, const char** attributes) {
        if (open_.size() >= kMaxDepth || ++element_count_ > kMaxElements) {
            return fail("archive_limit", wording_.too_large);
        }
        XmlElement& element = open_.emplace_back();
        scope_.enter_element();
        for (; *attributes; attributes += 2) {
            const auto [prefix, key] = split_name(attributes[0]);
            if (prefix == "xmlns") {
                scope_.bind(key, attributes[1]);
            } else if (prefix.empty() && key == "xmlns") {
                scope_.bind("", attributes[1]);
            } else {
                element.attributes[std::string(key)] = attributes[1];
            }
        }
        const auto [prefix, name] = split_name(qualified_name);
        element.name = name;
        element.kind = scope_.resolve(prefix);
        // Settled now, because the prefixes named in the value can be resolved only while their
        // declarations are in scope.
        element.choice_applies = understands(element.attribute("Requires"));
        return {};
    }

    [[nodiscard]] bool understands(std::string_view prefixes) const {
        // With "a b", both prefixes must be bound to a listed namespace; an absent or empty value
        // gives false.
        return !prefixes.empty() &&
               std::ranges::none_of(split_white_space(prefixes), [&](std::string_view prefix) {
                   return scope_.resolve(prefix) == Other;
               });
    }

    Result<> close(const char* /*qualified_name*/) {
        XmlElement element = std::move(open_.back());
        open_.pop_back();
        scope_.leave_element();
        // A cell's text is repeated in each column that it spans, with a separator in between.
        if (element.is_word("tc") &&
            grid_span(element) * (subtree_text_length(element) + 1) - 1 > max_text_bytes_) {
            // A span of 3 over a text length of 10 counts as 3 * (10 + 1) - 1 = 32.
            return fail("text_limit", "表格文本过长");
        }
        if (open_.empty()) {
            root_ = std::move(element);
        } else {
            // Siblings close in document order, so the children stand in that order too.
            open_.back().children.push_back(std::move(element));
        }
        return {};
    }

    // Expat may split one run of text over several calls, hence the appending. Character data
    // occurs only inside the root, so the stack is not empty here.
    Result<> add_text(const char* text, int length) {
        XmlElement& element = open_.back();
        if (!element.is_word("t") && !element.is(Math, "t") && !element.is(Drawing, "t")) return {};
        element.text.append(text, static_cast<std::size_t>(length));
        if (element.text.size() > max_text_bytes_) return text_too_long();
        return {};
    }

    // Called at the start of the declaration, so parsing stops before any entity in it is
    // declared.
    Result<> refuse_doctype(const char*, const char*, const char*, int) {
        return invalid_document("DOCX 不允许 DTD");
    }

    /// Comments, declarations and white space around the root only move `understood_` on.
    Result<> pass_over(const char*, int) { return {}; }

    /// Expat has one message for most faults outside the root; `rest` tells them apart.
    [[nodiscard]] const char* explain(XML_Error error, std::string_view rest) const {
        if (error == XML_ERROR_UNDEFINED_ENTITY) return "不支持 XML 实体";
        // `read` has already accepted the case with no open element, so here the input ended
        // inside one.
        if (error == XML_ERROR_NO_ELEMENTS) return wording_.unclosed;
        if (!open_.empty()) return XML_ErrorString(error);
        // Tested before the single "<", which would match it too: after "<a/>", "</a>" is a stray
        // end tag and "<b/>" a second root.
        if (rest.starts_with("</")) return wording_.stray_end_tag;
        if (!rest.starts_with('<')) return "XML 根节点之外存在文本";
        return root_ ? "XML 存在多个根节点" : XML_ErrorString(error);
    }

    Wording wording_;
    std::uint64_t max_text_bytes_;
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser_{XML_ParserCreate(nullptr),
                                                                    XML_ParserFree};
    Result<> status_;
    std::size_t understood_ = 0;  ///< The offset at which the last event ended.
    PrefixScope scope_;
    // The path from the root to the current element, innermost last; its size is the depth.
    std::vector<XmlElement> open_;
    std::size_t element_count_ = 0;
    std::optional<XmlElement> root_;
};

}  // namespace

Result<XmlElement> read_document(ByteSpan bytes, std::uint64_t max_text_chars) {
    // A limit of 1,000 characters becomes 4,000 bytes; saturating keeps a huge limit from wrapping
    // round to a small one.
    TreeReader reader(kContentWording, saturating_mul(max_text_chars, kMaxBytesPerChar));
    auto root = TRY(reader.read(as_text(bytes)));
    if (!root) return invalid_document("XML 缺少根节点");
    return std::move(*root);
}

Result<std::optional<XmlElement>> read_relationships_part(ByteSpan bytes) {
    // The largest value serves as no text limit; depth and element count still apply.
    return TreeReader(kRelationshipsWording, std::numeric_limits<std::uint64_t>::max())
        .read(as_text(bytes));
}

}  // namespace talvine::document::word_xml
