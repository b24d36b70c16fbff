/*
 * Cuts a PDF content stream into operations in one forward pass, without copying it. `next` draws
 * tokens from `next_token` until one is an operator outside all brackets, and remembers just the
 * last two operands on the way. The scanning methods share `position_`, each leaving it behind
 * what it consumed. Unbalanced input does not stop the scan: it sets `malformed_`, which stays
 * set, so the flag covers the whole stream only once `next` has returned nothing.
 */
#include "pdf/content.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "base/strings.hpp"

namespace talvine::pdf {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kTextOperators[] = {"Tj", "TJ", "'", "\""};
constexpr std::string_view kKeywordOperands[] = {"true", "false", "null"};

/// What a byte can be to the syntax, as bits.
enum CharClass : std::uint8_t { kSpace = 1, kDelimiter = 2, kNumberPart = 4 };

/// By byte: content streams run to megabytes, and every byte is looked up.
constexpr std::array<std::uint8_t, 256> kClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    const auto mark = [&](std::string_view chars, CharClass kind) {
        // Where `char` is signed, bytes from 128 up are negative; the cast keeps the index within
        // the table.
        for (const char c : chars)
            classes[static_cast<std::uint8_t>(c)] |= kind;
    };
    // The `sv` suffix keeps the NUL in the set; a plain literal would be measured only up to it.
    mark(" \n\r\t\f\0"sv, kSpace);
    mark("()<>[]{}/%"sv, kDelimiter);
    mark("0123456789.-+"sv, kNumberPart);
    return classes;
}();

bool is_space(char c) {
    return (kClasses[static_cast<std::uint8_t>(c)] & kSpace) != 0;
}

bool is_regular(char c) {
    return (kClasses[static_cast<std::uint8_t>(c)] & (kSpace | kDelimiter)) == 0;
}

bool is_number_part(char c) {
    return (kClasses[static_cast<std::uint8_t>(c)] & kNumberPart) != 0;
}

bool is_operator(std::string_view token) {
    // The token must not be empty. The words in `kKeywordOperands` look like operators by their
    // first byte, so they are excluded by name.
    return is_regular(token.front()) && !is_number_part(token.front()) &&
           !is_one_of(token, kKeywordOperands);
}

/// A name as written, without its slash and escapes.
std::optional<std::string> decode_name(std::string_view token) {
    if (!token.starts_with('/')) return std::nullopt;
    std::string decoded;
    for (std::string_view rest = token.substr(1); !rest.empty();) {
        // A "#" counts as an escape only with two hex digits after it: "/A#20B" gives "A B", while
        // "/A#2" gives "A#2".
        const std::string_view digits = rest.substr(1, 2);
        std::uint8_t byte = 0;
        const bool escaped =
            rest.front() == '#' && digits.size() == 2 &&
            std::from_chars(digits.begin(), digits.end(), byte, 16).ptr == digits.end();
        decoded += escaped ? static_cast<char>(byte) : rest.front();
        rest.remove_prefix(escaped ? 3 : 1);
    }
    return decoded;
}

}  // namespace

template <typename Test>
void ContentScanner::skip_while(Test test) {
    while (position_ < content_.size() && test(content_[position_]))
        ++position_;
}

bool Operation::shows_text() const {
    return is_one_of(name, kTextOperators);
}

std::optional<std::string> Operation::name_operand() const {
    return decode_name(last_operand);
}

/// "Tf" takes a name and a size; of more operands the reader takes the last two.
std::optional<std::string> Operation::font_name() const {
    if (name != "Tf") return std::nullopt;
    return decode_name(operand_before_last);
}

std::optional<Operation> ContentScanner::next() {
    const std::size_t start = position_;
    std::string_view last_operand;
    std::string_view operand_before_last;
    std::size_t open_brackets = 0;
    for (std::string_view token = next_token(); !token.empty(); token = next_token()) {
        if (token == "[" || token == "<<") {
            ++open_brackets;
        } else if (token == "]" || token == ">>") {
            if (open_brackets == 0) malformed_ = true;
            if (open_brackets > 0) --open_brackets;
        } else if (open_brackets == 0 && is_operator(token)) {
            // The image is skipped before the source is cut, so that the source includes its data
            // up to "EI".
            if (token == "BI") skip_inline_image();
            return Operation{token, content_.substr(start, position_ - start), last_operand,
                             operand_before_last};
        }
        // Brackets and their contents pass through here too: at the operator of "[3 2] 0 d" the
        // last operand is "0" and the one before it "]".
        operand_before_last = last_operand;
        last_operand = token;
    }
    if (open_brackets > 0) malformed_ = true;
    return std::nullopt;
}

std::string_view ContentScanner::next_token() {
    skip_blanks_and_comments();
    const std::string_view rest = content_.substr(position_);
    if (rest.empty()) return {};
    // One byte is consumed up front, so that a delimiter without a branch below, such as "{", is a
    // token by itself and the scan still advances.
    const std::size_t start = position_++;
    if (rest.starts_with("<<") || rest.starts_with(">>")) {
        ++position_;
    } else if (rest.front() == '(') {
        skip_string();
    } else if (rest.front() == '<') {
        const std::size_t close = rest.find('>');
        if (close == std::string_view::npos) malformed_ = true;
        // Without a closing ">" the token runs to the end of the content: for "<48" the minimum is
        // 2, which puts the position 3 past the start.
        position_ = start + std::min(close, rest.size() - 1) + 1;
    } else if (is_number_part(rest.front())) {
        // A number ends at the first other byte, even without a blank: "12Tf" gives "12" and "Tf".
        skip_while([](char c) { return is_number_part(c); });
    } else if (rest.front() == '/' || is_regular(rest.front())) {
        skip_while([](char c) { return is_regular(c); });
    }
    return content_.substr(start, position_ - start);
}

void ContentScanner::skip_blanks_and_comments() {
    skip_while([](char c) { return is_space(c); });
    while (content_.substr(position_).starts_with('%')) {
        skip_while([](char c) { return c != '\n' && c != '\r'; });
        skip_while([](char c) { return is_space(c); });
    }
}

void ContentScanner::skip_string() {
    std::size_t depth = 1;
    while (depth > 0 && position_ < content_.size()) {
        const char c = content_[position_++];
        // The byte after a backslash is passed over unseen, so "(a\)b)" is one string. Unescaped
        // parentheses nest.
        if (c == '\\' && position_ < content_.size()) ++position_;
        if (c == '(') ++depth;
        if (c == ')') --depth;
    }
    if (depth > 0) malformed_ = true;
}

/// The length of the data is not given, so it is taken to end at the first "EI" that stands alone.
void ContentScanner::skip_inline_image() {
    std::string_view token = next_token();
    while (!token.empty() && token != "ID")
        token = next_token();
    for (; position_ < content_.size(); ++position_) {
        const std::string_view rest = content_.substr(position_);
        // "BI" has been consumed by now, so there is a byte before the position. Data in an ASCII
        // encoding may end in ">" with "EI" directly behind it.
        const bool after_data = is_space(content_[position_ - 1]) || content_[position_ - 1] == '>';
        if (after_data && rest.starts_with("EI") && (rest.size() == 2 || is_space(rest[2]))) {
            position_ += 2;
            return;
        }
    }
}

}  // namespace talvine::pdf
