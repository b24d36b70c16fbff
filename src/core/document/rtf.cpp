#include "core/document/rtf.hpp"

#include <fmt/core.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "base/lookup.hpp"
#include "base/strings.hpp"
#include "base/text_decoding.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/errors.hpp"
#include "core/document/prose.hpp"

namespace talvine::document {
namespace {

constexpr std::string_view kSignature = "{\\rtf";
/// Deeper groups are no document's; the limit keeps their state in bounds.
constexpr std::size_t kMaxDepth = 1024;
constexpr std::size_t kMaxWordLength = 32;
constexpr std::size_t kMaxParameterDigits = 10;
constexpr std::uint32_t kDefaultCodePage = 1252;
/// How many characters of fallback follow a `\u`, until `\uc` says otherwise.
constexpr std::uint32_t kDefaultFallback = 1;
constexpr std::int32_t kUnitCount = 0x10000;
constexpr char32_t kFirstLead = 0xD800;
constexpr char32_t kFirstTrail = 0xDC00;
constexpr char32_t kLastTrail = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;

/// Groups whose text is not the document's: tables of fonts, colours, styles and lists, the
/// document's information, headers and footers, pictures, field instructions, and text kept
/// for readers that know no nested tables.
constexpr std::string_view kSkippedDestinations[] = {
    "aftncn",    "aftnsep",      "aftnsepc",   "annotation", "atnauthor", "atnid",
    "colortbl",  "do",           "filetbl",    "fldinst",    "footer",    "footerf",
    "footerl",   "footerr",      "ftncn",      "ftnsep",     "ftnsepc",   "generator",
    "header",    "headerf",      "headerl",    "headerr",    "info",      "listoverridetable",
    "listtable", "nonesttables", "nonshppict", "objdata",    "pict",      "pn",
    "revtbl",    "rsidtbl",      "shppict",    "stylesheet", "tc",        "template",
    "themedata", "txe",          "userprops",  "xe",         "xmlnstbl",
};

/// The characters of control words that stand for one.
constexpr std::pair<std::string_view, std::string_view> kCharacterWords[] = {
    {"par", "\n"},           {"sect", "\n"},        {"page", "\n"},        {"line", "\n"},
    {"column", "\n"},        {"tab", "\t"},         {"emdash", "\u2014"},  {"endash", "\u2013"},
    {"bullet", "\u2022"},    {"lquote", "\u2018"},  {"rquote", "\u2019"},  {"ldblquote", "\u201C"},
    {"rdblquote", "\u201D"}, {"emspace", "\u2003"}, {"enspace", "\u2002"}, {"qmspace", "\u2005"},
    {"zwj", "\u200D"},       {"zwnj", "\u200C"},    {"ltrmark", "\u200E"}, {"rtlmark", "\u200F"},
};

/// The characters of control symbols that stand for one; `\-` is a hyphen that shows only
/// where a line breaks.
constexpr std::pair<char, std::string_view> kCharacterSymbols[] = {
    {'~', "\u00A0"}, {'_', "\u2011"}, {'-', ""},    {'\\', "\\"},
    {'{', "{"},      {'}', "}"},      {'\n', "\n"}, {'\r', "\n"},
};

/// The code page of each character set that a font may name.
constexpr std::pair<std::int32_t, std::uint32_t> kCharsetCodePages[] = {
    {77, 10000}, {128, 932},  {129, 949},  {134, 936},  {136, 950},
    {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 437},
};

/// The code pages that the character set words of the header name.
constexpr std::pair<std::string_view, std::uint32_t> kCharsetWords[] = {
    {"ansi", 1252}, {"mac", 10000}, {"pc", 437}, {"pca", 850}};

enum class Destination : std::uint8_t { Text, Skipped, FontTable, Footnote };

struct Group {
    Destination destination = Destination::Text;
    bool hidden = false;
    /// The next control word names a destination that a reader may pass over.
    bool starred = false;
    std::uint32_t fallback = kDefaultFallback;
    /// None: the document's default font.
    std::optional<std::int32_t> font;
};

struct ControlWord {
    std::string_view name;
    std::optional<std::int32_t> parameter;
};

bool is_hex_digit(char c) {
    return is_ascii_hex_digit(static_cast<unsigned char>(c));
}

int hex_value(char c) {
    return is_ascii_digit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10;
}

class RtfReader {
public:
    explicit RtfReader(std::string_view rtf) : rtf_(rtf) {}

    Result<std::string> read() {
        while (at_ < rtf_.size()) {
            const char c = rtf_[at_++];
            if (c == '{') {
                TRY(open_group());
            } else if (c == '}') {
                if (!close_group()) break;
            } else if (c == '\\') {
                read_control();
            } else if (c != '\r' && c != '\n' && !groups_.empty()) {
                add_byte(c);
            }
        }
        flush();
        end_pair();
        return finish();
    }

private:
    Group& group() { return groups_.back(); }

    Result<> open_group() {
        fallback_left_ = 0;
        flush();
        if (groups_.size() >= kMaxDepth) return invalid_document("RTF 嵌套层级过深");
        groups_.push_back(groups_.empty() ? Group{} : group());
        group().starred = false;
        return {};
    }

    /// Whether the document goes on after the group.
    bool close_group() {
        fallback_left_ = 0;
        flush();
        if (groups_.empty()) return true;
        groups_.pop_back();
        return !groups_.empty();
    }

    void read_control() {
        // Nothing stands outside the document's group.
        if (at_ >= rtf_.size() || groups_.empty()) return;
        const char c = rtf_[at_];
        if (c == '\'') {
            ++at_;
            if (at_ + 1 < rtf_.size() && is_hex_digit(rtf_[at_]) && is_hex_digit(rtf_[at_ + 1])) {
                const int value = hex_value(rtf_[at_]) * 16 + hex_value(rtf_[at_ + 1]);
                at_ += 2;
                add_byte(static_cast<char>(value));
            }
            return;
        }
        if (!is_ascii_letter(static_cast<unsigned char>(c))) {
            ++at_;
            if (skip_fallback()) return;
            symbol(c);
            return;
        }
        const ControlWord word = read_word();
        if (skip_fallback()) {
            if (word.name == "bin") skip_binary(word.parameter);
            return;
        }
        flush();
        control_word(word);
    }

    ControlWord read_word() {
        const std::size_t start = at_;
        while (at_ < rtf_.size() && is_ascii_letter(static_cast<unsigned char>(rtf_[at_])))
            ++at_;
        ControlWord word{rtf_.substr(start, std::min(at_ - start, kMaxWordLength)), {}};
        const bool negative = at_ + 1 < rtf_.size() && rtf_[at_] == '-' &&
                              is_ascii_digit(static_cast<unsigned char>(rtf_[at_ + 1]));
        if (negative) ++at_;
        std::int64_t value = 0;
        std::size_t digits = 0;
        while (at_ < rtf_.size() && is_ascii_digit(static_cast<unsigned char>(rtf_[at_]))) {
            if (digits++ < kMaxParameterDigits) value = value * 10 + (rtf_[at_] - '0');
            ++at_;
        }
        if (digits > 0) {
            value = std::min<std::int64_t>(value, INT32_MAX);
            word.parameter = static_cast<std::int32_t>(negative ? -value : value);
        }
        if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;
        return word;
    }

    /// Whether the token just read stood for the character that a `\u` gave, and is passed over.
    bool skip_fallback() {
        if (fallback_left_ == 0) return false;
        --fallback_left_;
        return true;
    }

    void skip_binary(std::optional<std::int32_t> length) {
        const auto bytes = static_cast<std::size_t>(std::max(0, length.value_or(0)));
        at_ = bytes < rtf_.size() - at_ ? at_ + bytes : rtf_.size();
    }

    void symbol(char c) {
        if (c == '*') {
            group().starred = true;
            return;
        }
        if (const auto text = look_up(kCharacterSymbols, c)) {
            flush();
            add_text(*text);
        }
    }

    void control_word(const ControlWord& word) {
        Group& current = group();
        if (std::exchange(current.starred, false) || is_one_of(word.name, kSkippedDestinations)) {
            current.destination =
                word.name == "footnote" ? footnote_destination() : Destination::Skipped;
            return;
        }
        const std::int32_t parameter = word.parameter.value_or(0);
        if (word.name == "footnote") {
            current.destination = footnote_destination();
        } else if (word.name == "fonttbl") {
            current.destination = Destination::FontTable;
        } else if (word.name == "bin") {
            skip_binary(word.parameter);
        } else if (word.name == "u") {
            add_unit(parameter);
            fallback_left_ = current.fallback;
        } else if (word.name == "uc") {
            current.fallback = static_cast<std::uint32_t>(std::max(0, parameter));
        } else if (word.name == "ansicpg" && parameter > 0) {
            code_page_ = static_cast<std::uint32_t>(parameter);
        } else if (const auto page = look_up(kCharsetWords, word.name)) {
            code_page_ = *page;
        } else if (word.name == "deff") {
            default_font_ = parameter;
        } else if (word.name == "f") {
            if (current.destination == Destination::FontTable) {
                table_font_ = parameter;
            } else {
                current.font = parameter;
            }
        } else if (word.name == "fcharset" && current.destination == Destination::FontTable) {
            if (const auto page = look_up(kCharsetCodePages, parameter))
                font_code_pages_.insert_or_assign(table_font_, *page);
        } else if (word.name == "cpg" && current.destination == Destination::FontTable &&
                   parameter > 0) {
            font_code_pages_.insert_or_assign(table_font_, static_cast<std::uint32_t>(parameter));
        } else if (word.name == "v") {
            current.hidden = parameter != 0 || !word.parameter;
        } else if (word.name == "plain") {
            current.hidden = false;
            current.font.reset();
        } else if (word.name == "chftn") {
            // A note's own number is written before it at the end.
            if (!in_note()) add_text(fmt::format("[{}]", notes_.size() + 1));
        } else if (word.name == "trowd") {
            cell_start_ = output_size();
        } else if (word.name == "intbl") {
            if (!cell_start_) cell_start_ = output_size();
        } else if (word.name == "cell" || word.name == "nestcell") {
            // A cell's last paragraph ends with the cell; the break before the cell is another
            // paragraph's, or the row's before it.
            while (output_size() > cell_start_.value_or(output_size()) && drop_last('\n')) {
            }
            add_text("\t");
            cell_start_ = output_size();
        } else if (word.name == "row" || word.name == "nestrow") {
            // The tab after the row's last cell ends the row.
            drop_last('\t');
            add_text("\n");
            cell_start_.reset();
        } else if (const auto text = look_up(kCharacterWords, word.name)) {
            add_text(*text);
        }
    }

    /// Drops `c` when it ends the text written so far; whether it did.
    bool drop_last(char c) {
        std::string* text = output();
        if (text == nullptr || !text->ends_with(c)) return false;
        text->pop_back();
        return true;
    }

    std::size_t output_size() {
        const std::string* text = output();
        return text == nullptr ? 0 : text->size();
    }

    Destination footnote_destination() {
        if (group().destination != Destination::Text) return Destination::Skipped;
        notes_.emplace_back();
        return Destination::Footnote;
    }

    bool in_note() { return group().destination == Destination::Footnote; }

    /// Where the text of the current group goes, or none.
    std::string* output() {
        if (groups_.empty() || group().hidden) return nullptr;
        switch (group().destination) {
            case Destination::Text: return &body_;
            case Destination::Footnote: return &notes_.back();
            default: return nullptr;
        }
    }

    std::uint32_t current_code_page() {
        const auto found = font_code_pages_.find(group().font.value_or(default_font_));
        return found == font_code_pages_.end() ? code_page_ : found->second;
    }

    /// A byte of text in the code page, which may be the lead or trail of a character.
    void add_byte(char byte) {
        if (skip_fallback() || output() == nullptr) return;
        end_pair();
        const std::uint32_t page = current_code_page();
        if (page != pending_code_page_) flush();
        pending_code_page_ = page;
        pending_ += byte;
    }

    void flush() {
        if (pending_.empty()) return;
        if (std::string* text = output()) decoder_.append(pending_, pending_code_page_, *text);
        pending_.clear();
    }

    /// One UTF-16 unit of a `\u`, whose value is signed; a pair of them writes a character
    /// beyond the first plane.
    void add_unit(std::int32_t value) {
        if (value < -kUnitCount / 2 || value >= kUnitCount) {
            add_code_point(kReplacementCharacter);
            return;
        }
        const auto unit = static_cast<char32_t>(value < 0 ? value + kUnitCount : value);
        const bool lead = unit >= kFirstLead && unit < kFirstTrail;
        const bool trail = unit >= kFirstTrail && unit <= kLastTrail;
        if (high_surrogate_ && trail) {
            const char32_t high = *std::exchange(high_surrogate_, std::nullopt);
            add_code_point(kFirstSupplementary + ((high - kFirstLead) << 10U) +
                           (unit - kFirstTrail));
        } else if (lead) {
            end_pair();
            high_surrogate_ = unit;
        } else {
            add_code_point(trail ? kReplacementCharacter : unit);
        }
    }

    /// The import's marks of notation are no characters of a document.
    void add_code_point(char32_t c) {
        if (is_notation_mark(c)) return;
        std::string text;
        append_utf8(text, c);
        add_text(text);
    }

    /// A first unit that no second follows reads as U+FFFD.
    void end_pair() {
        if (!high_surrogate_) return;
        high_surrogate_.reset();
        if (std::string* text = output()) append_utf8(*text, kReplacementCharacter);
    }

    void add_text(std::string_view text) {
        end_pair();
        if (std::string* output_text = output()) *output_text += text;
    }

    std::string finish() {
        std::string text = std::move(body_);
        while (text.ends_with('\n'))
            text.pop_back();
        for (std::size_t index = 0; index < notes_.size(); ++index) {
            if (!text.empty()) text += '\n';
            text += fmt::format("[{}] {}", index + 1, trim(notes_[index]));
        }
        std::erase(text, '\0');
        return text;
    }

    std::string_view rtf_;
    std::size_t at_ = 0;
    std::vector<Group> groups_;
    std::uint32_t code_page_ = kDefaultCodePage;
    std::int32_t default_font_ = 0;
    std::int32_t table_font_ = 0;
    std::map<std::int32_t, std::uint32_t> font_code_pages_;
    std::uint32_t fallback_left_ = 0;
    /// Where the text of the table cell being read begins, once a row or a paragraph in a table
    /// has begun.
    std::optional<std::size_t> cell_start_;
    /// The first unit of a pair, while the second is awaited.
    std::optional<char32_t> high_surrogate_;
    std::string pending_;
    std::uint32_t pending_code_page_ = 0;
    CodePageDecoder decoder_;
    std::string body_;
    std::vector<std::string> notes_;
};

}  // namespace

bool is_rtf(std::string_view bytes) {
    while (const auto rest = strip_prefix(bytes, "\uFEFF"))
        bytes = *rest;
    return trim_start(bytes).starts_with(kSignature);
}

Result<std::string> read_rtf(std::string_view bytes) {
    return RtfReader(bytes).read();
}

}  // namespace talvine::document
