#include "core/document/word/body.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "base/lookup.hpp"
#include "base/number_text.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/errors.hpp"
#include "core/document/prose.hpp"
#include "core/document/word/equation.hpp"
#include "core/document/word/numbering.hpp"
#include "core/document/word/table_notation.hpp"
#include "core/document/word/xml_reader.hpp"

namespace talvine::document::word_xml {
namespace {

using word_media::PartKind;

constexpr std::pair<std::string_view, std::string_view> kFixedTexts[] = {
    {"br", "\n"},
    {"cr", "\n"},
    {"tab", "\t"},
    {"noBreakHyphen", "\u2011"},
    {"softHyphen", "\u00AD"},
};
constexpr std::pair<std::string_view, std::string_view> kScriptOpeners[] = {{"superscript", "^{"},
                                                                            {"subscript", "_{"}};
constexpr std::string_view kGraphics[] = {"pict", "object", "drawing"};
/// A space takes about a quarter of a character on the page.
constexpr std::size_t kListIndentSpaces = 4;

/// Fonts whose codes are Unicode; those of a symbol font mean other characters.
constexpr std::string_view kTextFonts[] = {"arial",        "aptos",          "calibri",
                                           "cambria",      "segoe ui",       "courier new",
                                           "cambria math", "times new roman"};

/// Fields joined by a separator, up to a number of bytes.
class JoinedText {
public:
    JoinedText(char separator, std::uint64_t limit) : separator_(separator), limit_(limit) {}

    Result<> add(std::string_view field, std::uint64_t times = 1) {
        for (std::uint64_t done = 0; done < times; ++done) {
            if (count_++ > 0) text_ += separator_;
            text_ += field;
            if (text_.size() > limit_) return text_too_long();
        }
        return {};
    }

    [[nodiscard]] std::uint64_t count() const { return count_; }
    std::string& text() { return text_; }

private:
    char separator_;
    std::uint64_t limit_;
    std::uint64_t count_ = 0;
    std::string text_;
};

/// The cells of a table row, each under the column at which it ends. Spans can describe millions
/// of columns, so a cell is kept once.
using RowCells = std::map<std::uint64_t, std::string>;

struct Note {
    PartKind part;
    const XmlElement* element;
    /// Given at its first reference, from 1.
    std::size_t number = 0;
};

/// The state that the walks over one document share.
struct WordReadContext {
    word_media::WordMedia& media;
    word_numbering::NumberingModel numbering;
    std::uint64_t byte_limit;
    std::uint64_t equation_chars_left;
    /// By part and id.
    std::map<std::pair<PartKind, std::string_view>, Note> notes{};
    /// In the order of their numbers.
    std::vector<const Note*> note_refs{};
    /// The part being walked.
    PartKind part = PartKind::Document;
    /// For each open field, whether its instruction is over and its result has begun.
    std::vector<bool> field_stack{};
    /// How many of those flags are false.
    std::size_t open_instructions = 0;
    bool unsupported_content = false;
    /// Whether a table that the notation cannot hold was written a line a row.
    bool table_as_lines = false;
};

Result<std::string> read_blocks(WordReadContext& context, const XmlElement& element);
Result<std::string> read_runs(WordReadContext& context, const XmlElement& element);

/// `bytes_used` is the length of the text that the equation will join.
Result<std::string> read_equation(WordReadContext& context, const XmlElement& element,
                                  std::uint64_t bytes_used) {
    const std::uint64_t max_bytes =
        std::min(saturating_mul(context.equation_chars_left, kMaxBytesPerChar),
                 saturating_sub(context.byte_limit, bytes_used));
    std::string text = TRY(word_math::omml_equation_text(element, max_bytes));
    const std::uint64_t chars = count_code_points(text);
    if (chars > context.equation_chars_left) return text_too_long();
    context.equation_chars_left -= chars;
    return as_notation(text);
}

// Inline content

void track_field(WordReadContext& context, std::string_view type) {
    std::vector<bool>& fields = context.field_stack;
    if (type == "begin") {
        fields.push_back(false);
        ++context.open_instructions;
    } else if (!fields.empty() && (type == "separate" || type == "end")) {
        if (!fields.back()) --context.open_instructions;
        fields.back() = true;
        if (type == "end") fields.pop_back();
    }
}

std::optional<char32_t> symbol_character(const XmlElement& symbol) {
    if (!is_one_of(to_ascii_lower(symbol.attribute("font")), kTextFonts)) return std::nullopt;
    std::string_view digits = symbol.attribute("char");
    if (digits.size() != 4) return std::nullopt;
    digits = strip_prefix(digits, "+").value_or(digits);
    std::uint16_t code = 0;
    if (std::from_chars(digits.begin(), digits.end(), code, 16).ptr != digits.end()) {
        return std::nullopt;
    }
    const bool surrogate_or_private = code >= 0xD800 && code <= 0xF8FF;
    const bool noncharacter = (code >= 0xFDD0 && code <= 0xFDEF) || code >= 0xFFFE;
    if (is_control(code) || surrogate_or_private || noncharacter) return std::nullopt;
    return code;
}

std::string leave_out(WordReadContext& context) {
    context.unsupported_content = true;
    return {};
}

std::string note_mark(WordReadContext& context, PartKind part, const XmlElement& reference) {
    const auto found = context.notes.find({part, reference.attribute("id")});
    if (found == context.notes.end()) return {};
    Note& note = found->second;
    if (note.number == 0) {
        context.note_refs.push_back(&note);
        note.number = context.note_refs.size();
    }
    return fmt::format("[{}]", note.number);
}

Result<std::string> read_run(WordReadContext& context, const XmlElement& run) {
    std::string text = TRY(read_runs(context, run));
    const auto opener = look_up(kScriptOpeners, child_val(run.child("rPr"), "vertAlign"));
    if (!opener) return text;
    return as_notation(*opener) + text + as_notation("}");
}

Result<std::string> read_graphic(WordReadContext& context, const XmlElement& graphic) {
    std::string text = TRY(read_runs(context, graphic));
    if (is_blank(text)) context.media.unsupported_image = true;
    return text;
}

Result<std::string> read_text_box(WordReadContext& context, const XmlElement& box,
                                  std::string_view before) {
    const std::string text = TRY(read_blocks(context, box));
    const bool on_new_line = before.empty() || before.ends_with('\n');
    return (on_new_line ? "" : "\n") + text + (text.empty() ? "" : "\n");
}

Result<std::string> read_word_inline(WordReadContext& context, const XmlElement& element,
                                     std::string_view before) {
    const std::string& name = element.name;
    if (name == "r") return read_run(context, element);
    if (name == "t") return element.text;
    if (const auto fixed = look_up(kFixedTexts, name)) return std::string(*fixed);
    if (name == "sym") {
        const auto character = symbol_character(element);
        return character ? to_utf8(*character) : leave_out(context);
    }
    if (name == "altChunk") return leave_out(context);
    if (is_one_of(name, kGraphics)) return read_graphic(context, element);
    if (name == "txbxContent") return read_text_box(context, element, before);
    if (name == "footnoteReference") return note_mark(context, PartKind::Footnote, element);
    if (name == "endnoteReference") return note_mark(context, PartKind::Endnote, element);
    return read_runs(context, element);
}

/// The text of one inline element, to follow `before`, the text of its earlier siblings.
Result<std::string> read_inline(WordReadContext& context, const XmlElement& element,
                                std::string_view before) {
    if (element.is_word("fldChar")) {
        track_field(context, element.attribute("fldCharType"));
        return std::string();
    }
    // Nothing inside a field's instruction shows, but its end may lie in any of these elements.
    if (context.open_instructions > 0) return read_runs(context, element);

    if (element.kind == NamespaceKind::Wordprocessing) {
        return read_word_inline(context, element, before);
    }
    if (element.kind == NamespaceKind::Math) return read_equation(context, element, before.size());
    if (element.is(NamespaceKind::Drawing, "blip")) {
        return as_notation(TRY(
            word_media::extract_images(context.media, context.part, element.attribute("embed"))));
    }
    if (element.is(NamespaceKind::Vml, "imagedata")) {
        return as_notation(
            TRY(word_media::extract_images(context.media, context.part, element.attribute("id"))));
    }
    return read_runs(context, element);
}

Result<std::string> read_runs(WordReadContext& context, const XmlElement& element) {
    std::string text;
    for (const XmlElement& child : element.effective_children()) {
        if (child.is_ignored()) continue;
        text += TRY(read_inline(context, child, text));
        if (text.size() > context.byte_limit) return text_too_long();
    }
    return text;
}

// Tables

/// The rows of a table or the cells of a row, also where content controls wrap them.
std::vector<const XmlElement*> table_members(const XmlElement& parent, std::string_view name) {
    std::vector<const XmlElement*> members;
    for (const XmlElement& child : parent.effective_children()) {
        if (child.is_word(name)) {
            members.push_back(&child);
        } else if (!child.is_ignored() && !child.is_word("tbl") && !child.is_word("tr") &&
                   !child.is_word("tc")) {
            std::ranges::copy(table_members(child, name), std::back_inserter(members));
        }
    }
    return members;
}

/// What a cell holds, and whether it only continues the vertical merge of the cell above it,
/// whose text it then repeats.
struct CellText {
    std::string text;
    bool continues_merge = false;
};

Result<CellText> read_cell(WordReadContext& context, const XmlElement& cell, std::uint64_t column,
                           const RowCells& above) {
    const XmlElement* properties = cell.child("tcPr");
    const XmlElement* merge = (properties ? *properties : cell).child("vMerge");
    if (merge && merge->attribute("val") != "restart") {
        const auto covering = above.upper_bound(column);
        return CellText{covering == above.end() ? std::string() : covering->second, true};
    }
    const std::string text = TRY(read_blocks(context, cell));
    return CellText{std::string(trim(text))};
}

/// Whether Word repeats a row at the top of every page that its table runs onto.
bool is_repeated_header(const XmlElement& row) {
    const XmlElement* properties = row.child("trPr");
    const XmlElement* header = properties ? properties->child("tblHeader") : nullptr;
    return header && header->is_on();
}

/// A table written as the notation's table, or, where it has more rows than the notation holds,
/// as consecutive ones of as even a length as it allows. Each of those begins with the rows that
/// begin the table and that Word repeats at the top of every page, as long as they leave room for
/// others. Empty rows stay rows of the table, ruled as Word rules them.
class NotationTables {
public:
    NotationTables(std::span<const XmlElement* const> rows, std::uint64_t byte_limit)
        : byte_limit_(byte_limit) {
        if (rows.size() <= kMaxNotationTableSide) return;
        std::size_t headers = 0;
        while (headers < rows.size() && is_repeated_header(*rows[headers]))
            ++headers;
        repeated_rows_ = headers < kMaxNotationTableSide ? headers : 0;
        const std::size_t body = rows.size() - repeated_rows_;
        const std::size_t room = kMaxNotationTableSide - repeated_rows_;
        const std::size_t tables = (body + room - 1) / room;
        rows_per_table_ = repeated_rows_ + (body + tables - 1) / tables;
    }

    /// Begins a row, ending the table being filled when it holds its share of the rows.
    Result<> begin_row() {
        if (!grid_) return {};
        if (grid_->size() == rows_per_table_) {
            TRY(end_table());
            if (!grid_) return {};
        }
        grid_->emplace_back();
        return {};
    }

    /// Adds `count` cells to the row, the first holding `text`; a row wider than the notation
    /// holds leaves the table to be written as lines.
    void add_cells(std::string_view text, std::uint64_t count) {
        if (!grid_) return;
        auto& row = grid_->back();
        if (count > kMaxNotationTableSide - std::min(kMaxNotationTableSide, row.size())) {
            grid_.reset();
            return;
        }
        for (std::uint64_t done = 0; done < count; ++done)
            row.emplace_back(done == 0 ? text : std::string_view());
    }

    /// The tables, each a line, or nothing where the notation cannot hold the table.
    Result<std::optional<std::vector<std::string>>> finish() {
        if (grid_) TRY(end_table());
        if (!grid_) return std::nullopt;
        return std::move(written_);
    }

private:
    Result<> end_table() {
        std::optional<std::string> notation = table_notation(*grid_);
        if (!notation) {
            grid_.reset();
            return {};
        }
        bytes_ = saturating_add(bytes_, notation->size() + 1);
        if (bytes_ > byte_limit_ + 1) return text_too_long();
        written_.push_back(std::move(*notation));
        grid_->resize(repeated_rows_);
        return {};
    }

    std::uint64_t byte_limit_;
    /// The rows of the table being filled; nothing once the notation cannot hold the table.
    std::optional<TableGrid> grid_{std::in_place};
    std::vector<std::string> written_;
    std::uint64_t bytes_ = 0;
    std::size_t repeated_rows_ = 0;
    std::size_t rows_per_table_ = kMaxNotationTableSide;
};

/// A table is written as the notation's tables where the notation can hold it, and otherwise as a
/// line a row, its cells a tab apart, a spanned or merged cell's text repeated in every column it
/// covers.
Result<> add_table(WordReadContext& context, const XmlElement& table, JoinedText& blocks) {
    std::vector<std::string> lines;
    // What the rows would make of the blocks, which may hold no more than the limit.
    std::uint64_t bytes = blocks.text().size();
    const std::vector<const XmlElement*> rows = table_members(table, "tr");
    NotationTables tables(rows, context.byte_limit);
    RowCells above;
    for (const XmlElement* row : rows) {
        const auto skipped =
            parse_integer<std::uint64_t>(child_val(row->child("trPr"), "gridBefore"));
        JoinedText line('\t', context.byte_limit);
        TRY(line.add("", std::min(skipped.value_or(0), kMaxGridSpan)));
        TRY(tables.begin_row());
        tables.add_cells("", line.count());
        RowCells cells{{line.count(), ""}};
        for (const XmlElement* cell : table_members(*row, "tc")) {
            CellText read = TRY(read_cell(context, *cell, line.count(), above));
            const std::uint64_t span = grid_span(*cell);
            TRY(line.add(read.text, span));
            tables.add_cells(read.continues_merge ? "" : read.text, span);
            cells.emplace(line.count(), std::move(read.text));
        }
        bytes = saturating_add(bytes, line.text().size() + 1);
        if (bytes > context.byte_limit + 1) return text_too_long();
        lines.push_back(std::move(line.text()));
        above = std::move(cells);
    }
    if (lines.empty()) return {};
    const auto notation = TRY(tables.finish());
    if (!notation) context.table_as_lines = true;
    for (const std::string& line : notation ? *notation : lines)
        TRY(blocks.add(line));
    return {};
}

// Blocks

/// The label of a list item, and in front of an item of a deeper level as many spaces as take it
/// a character or so further right than the level above, which the page keeps.
std::string list_item_start(WordReadContext& context, const XmlElement& paragraph) {
    const word_numbering::ListLabel label =
        word_numbering::format_label(context.numbering, paragraph);
    return std::string(label.level * kListIndentSpaces, ' ') + label.text;
}

Result<> add_blocks(WordReadContext& context, const XmlElement& element, JoinedText& blocks) {
    for (const XmlElement& child : element.effective_children()) {
        if (child.is_ignored()) continue;
        if (child.is_word("altChunk")) {
            context.unsupported_content = true;
        } else if (child.is_word("tbl")) {
            TRY(add_table(context, child, blocks));
        } else if (child.is(NamespaceKind::Math, "oMathPara") ||
                   child.is(NamespaceKind::Math, "oMath")) {
            const std::string equation = TRY(read_equation(context, child, blocks.text().size()));
            TRY(blocks.add(equation));
        } else if (child.is_word("p")) {
            std::string paragraph = list_item_start(context, child);
            paragraph += TRY(read_runs(context, child));
            TRY(blocks.add(paragraph));
        } else {
            TRY(add_blocks(context, child, blocks));
        }
    }
    return {};
}

/// The paragraphs, table rows and equations in an element, a line each.
Result<std::string> read_blocks(WordReadContext& context, const XmlElement& element) {
    JoinedText blocks('\n', context.byte_limit);
    TRY(add_blocks(context, element, blocks));
    return std::move(blocks.text());
}

// The document

/// Leaves out the notes that only hold separator lines.
void collect_notes(WordReadContext& context, const XmlElement& root, PartKind part,
                   std::string_view name) {
    for (const XmlElement& note : root.children) {
        const std::string_view type = note.attribute("type");
        const std::string_view id = note.attribute("id");
        if (note.is_word(name) && (type.empty() || type == "normal") &&
            parse_integer<std::int32_t>(id) >= 0) {
            context.notes.insert_or_assign({part, id}, Note{part, &note});
        }
    }
}

Result<> add_notes(WordReadContext& context, JoinedText& blocks) {
    // The list grows meanwhile when a note refers to another.
    for (std::size_t index = 0; index < context.note_refs.size(); ++index) {
        const Note& note = *context.note_refs[index];
        context.part = note.part;
        const std::string text = TRY(read_blocks(context, *note.element));
        TRY(blocks.add(fmt::format("[{}] {}", note.number, trim(text))));
    }
    return {};
}

/// A missing part reads as an element without children.
Result<XmlElement> read_optional(const std::optional<Bytes>& part, const ResourceLimits& limits) {
    return part ? read_document(*part, limits.max_text_chars) : XmlElement();
}

/// Room for the longest text, and for all pictures in base64.
std::uint64_t text_byte_limit(const ResourceLimits& limits) {
    return saturating_add(saturating_mul(limits.max_text_chars, kMaxBytesPerChar),
                          saturating_mul(div_ceil(limits.max_archive_bytes, 3), 4));
}

}  // namespace

Result<Body> read_parts(const Parts& parts, word_media::WordMedia& media) {
    const ResourceLimits& limits = media.limits;
    const XmlElement root = TRY(read_document(parts.document, limits.max_text_chars));
    if (!root.is_word("document")) return invalid_document("DOCX 主文档根节点无效");
    const XmlElement numbering = TRY(read_optional(parts.numbering, limits));
    const XmlElement styles = TRY(read_optional(parts.styles, limits));
    const XmlElement footnotes = TRY(read_optional(parts.footnotes, limits));
    const XmlElement endnotes = TRY(read_optional(parts.endnotes, limits));

    WordReadContext context{.media = media,
                            .numbering = word_numbering::build_numbering(numbering, styles),
                            .byte_limit = text_byte_limit(limits),
                            .equation_chars_left = limits.max_text_chars};
    collect_notes(context, footnotes, PartKind::Footnote, "footnote");
    collect_notes(context, endnotes, PartKind::Endnote, "endnote");

    JoinedText blocks('\n', context.byte_limit);
    TRY(add_blocks(context, root, blocks));
    TRY(add_notes(context, blocks));
    std::string text =
        TRY(word_media::check_image_references(media, keep_prose_as_written(blocks.text())));
    return Body{std::move(text), context.unsupported_content, context.table_as_lines};
}

}  // namespace talvine::document::word_xml
