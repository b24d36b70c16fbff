/*
 * Turns JSON text into a tree of `Node` in a single forward pass. `value` sends brackets to
 * `container` and the rest to `scalar`, and `container` returns to `value` through `elements` or
 * `members` with the depth raised by one. A `take` moves the cursor only on a match, so
 * alternatives can be tried in turn at the same byte. The first failure ends the parse and is
 * placed by the cursor, so moving it before reporting changes the byte blamed.
 */
#include <fmt/core.h>

#include <charconv>
#include <cmath>
#include <utility>

#include "base/json/escapes.hpp"
#include "base/json/node.hpp"
#include "base/number_text.hpp"
#include "base/utf.hpp"

namespace talvine::json::detail {
namespace {

constexpr char16_t kFirstSurrogate = 0xD800;
constexpr char16_t kLastSurrogate = 0xDFFF;

constexpr std::string_view kEndInValue = "EOF while parsing a value";
constexpr std::string_view kEndInString = "EOF while parsing a string";
constexpr std::string_view kBadNumber = "invalid number";
constexpr std::string_view kBadEscape = "invalid escape";

/// A strict recursive-descent parser for RFC 8259.
class Parser {
public:
    Parser(std::string_view text, std::size_t max_values) : text_(text), max_values_(max_values) {}

    Result<Node> document() {
        Node root = TRY(value(0));
        skip_whitespace();
        if (!at_end()) {
            return error_ahead("trailing characters");
        }
        return root;
    }

private:
    // A value is counted when it begins, a container before its elements, and keys are not
    // counted. With a limit of 2, `[1,2]` is refused at the `2`, since the array and the `1` have
    // used it up.
    Result<Node> value(int depth) {
        skip_whitespace();
        if (at_end()) {
            return error(kEndInValue);
        }
        if (values_ == max_values_) {
            return error_ahead(fmt::format("more than {} values", max_values_));
        }
        ++values_;
        const char first = text_[position_];
        if (first == '[' || first == '{') {
            return container(depth);
        }
        Node node = TRY(scalar());
        node.head_end = node.end = position_;
        return node;
    }

    // Needs a byte to look at, which `value` has made sure of. Words match as prefixes, so `nullx`
    // yields null here and the `x` fails in whatever reads next.
    Result<Node> scalar() {
        if (take('"')) {
            std::string text = TRY(string_body());
            return Node{std::move(text)};
        }
        if (take("null")) {
            return Node{nullptr};
        }
        if (take("true")) {
            return Node{true};
        }
        if (take("false")) {
            return Node{false};
        }
        if (text_[position_] == '-' || at_digit()) {
            return number();
        }
        return error_ahead("expected value");
    }

    Result<Node> container(int depth) {
        // Taken before the depth test, so that a refusal points at this bracket. The root has
        // depth 0, so 128 nested containers pass and one more fails, which also bounds the
        // recursion.
        const bool is_array = text_[position_++] == '[';
        if (depth == kMaxDepth) {
            return error(kTooDeep);
        }
        Node node;
        node.head_end = position_;
        if (is_array) {
            node.content = TRY(elements(depth + 1));
        } else {
            node.content = TRY(members(depth + 1));
        }
        node.end = position_;
        return node;
    }

    Result<Node::Array> elements(int depth) {
        Node::Array array;
        while (TRY(has_next(']', array.empty()))) {
            array.push_back(TRY(value(depth)));
        }
        return array;
    }

    Result<Node::Object> members(int depth) {
        Node::Object object;
        while (TRY(has_next('}', object.empty()))) {
            if (!take('"')) {
                return error_ahead("key must be a string");
            }
            Member entry;
            entry.key = TRY(string_body());
            // Marked before whitespace and colon are passed, so a message about the key points at
            // its closing quote.
            entry.key_end = position_;
            skip_whitespace();
            if (!take(':')) {
                return error_ahead("expected `:`");
            }
            entry.value = TRY(value(depth));
            object.push_back(std::move(entry));
        }
        return object;
    }

    /// Moves to the container's next item, or past its closing bracket.
    Result<bool> has_next(char closer, bool is_first) {
        skip_whitespace();
        if (at_end()) {
            return error(closer == ']' ? "EOF while parsing a list"
                                       : "EOF while parsing an object");
        }
        if (take(closer)) {
            return false;
        }
        // No comma is due before a first item, and none is taken: `[,1]` goes on to `value`, which
        // fails at the comma.
        if (!is_first && !take(',')) {
            return error_ahead(closer == ']' ? "expected `,` or `]`" : "expected `,` or `}`");
        }
        skip_whitespace();
        // A closer can stand here only after a comma, as in `[1,]`, because one without a comma
        // was taken above.
        if (take(closer)) {
            return error("trailing comma");
        }
        return true;
    }

    // Checks the grammar before converting anything. A leading zero must end the integer part, so
    // `0` and `0.5` pass while `01` fails at the `1`.
    Result<Node> number() {
        const std::size_t start = position_;
        take('-');
        if (take('0') ? at_digit() : !take_digits()) {
            return error_ahead(kBadNumber);
        }
        const std::size_t integer_end = position_;
        if (take('.') && !take_digits()) {
            return error_ahead(kBadNumber);
        }
        if (take('e') || take('E')) {
            if (!take('+')) {
                take('-');
            }
            if (!take_digits()) {
                return error_ahead(kBadNumber);
            }
        }
        // The cursor still stands at `integer_end` only if there was neither fraction nor
        // exponent, so `1.0` and `1e2` become doubles although they are whole.
        return number_from(text_.substr(start, position_ - start), position_ == integer_end);
    }

    // Trying unsigned first leaves the signed type to negatives alone, and `-0` is read as `0` to
    // keep that rule. An integer too large for both types, such as `18446744073709551616`, becomes
    // a double; `1e400` has no finite double and is refused.
    Result<Node> number_from(std::string_view digits, bool is_integer) const {
        if (is_integer) {
            if (const auto natural = parse_integer<std::uint64_t>(digits == "-0" ? "0" : digits)) {
                return Node{*natural};
            }
            if (const auto negative = parse_integer<std::int64_t>(digits)) {
                return Node{*negative};
            }
        }
        const auto real = parse_double(digits);
        if (!real || std::isinf(*real)) {
            return error("number out of range");
        }
        return Node{*real};
    }

    /// Reads from after the opening quote to after the closing one.
    Result<std::string> string_body() {
        std::string out;
        while (true) {
            // The cursor passes the run before the UTF-8 check, so bad bytes are blamed on the end
            // of the run.
            const std::string_view run = plain_prefix(text_.substr(position_));
            position_ += run.size();
            if (!is_valid_utf8(run)) {
                return error("invalid unicode code point");
            }
            out += run;
            if (at_end()) {
                return error(kEndInString);
            }
            if (take('"')) {
                return out;
            }
            if (!take('\\')) {
                return error_ahead("control character found while parsing a string");
            }
            append_utf8(out, TRY(escape()));
        }
    }

    Result<char32_t> escape() {
        if (take('u')) {
            return unicode_escape();
        }
        if (take('/')) {
            return U'/';
        }
        for (const ShortEscape& candidate : kShortEscapes) {
            if (take(candidate.letter)) {
                return static_cast<char32_t>(candidate.character);
            }
        }
        return error_ahead(at_end() ? kEndInString : kBadEscape);
    }

    Result<char32_t> unicode_escape() {
        std::u16string units(1, TRY(hex_unit()));
        const bool is_surrogate = kFirstSurrogate <= units[0] && units[0] <= kLastSurrogate;
        if (is_surrogate && take("\\u")) {
            units += TRY(hex_unit());
        }
        const Decoded decoded = decode_at(units, 0);
        if (is_surrogate && decoded.length == 1) {
            return error("lone surrogate in hex escape");
        }
        return decoded.code_point;
    }

    Result<char16_t> hex_unit() {
        constexpr std::size_t length = 4;
        const std::string_view digits = text_.substr(position_, length);
        std::uint16_t unit = 0;
        // Parsing stops at the first byte that is no hex digit, and `substr` returns fewer than
        // four at the end of the text, so either case leaves `end` short: `12g4` stops after 2.
        // Four digits cannot overflow 16 bits.
        const char* end =
            std::from_chars(digits.data(), digits.data() + digits.size(), unit, 16).ptr;
        position_ += digits.size();
        if (std::cmp_not_equal(end - digits.data(), length)) {
            return error(kBadEscape);
        }
        return static_cast<char16_t>(unit);
    }

    bool at_end() const { return position_ == text_.size(); }

    bool at_digit() const {
        return !at_end() && '0' <= text_[position_] && text_[position_] <= '9';
    }

    bool take(char expected) {
        const bool found = !at_end() && text_[position_] == expected;
        position_ += found ? 1 : 0;
        return found;
    }

    bool take(std::string_view expected) {
        const bool found = text_.substr(position_).starts_with(expected);
        position_ += found ? expected.size() : 0;
        return found;
    }

    bool take_digits() {
        const std::size_t start = position_;
        while (at_digit()) {
            ++position_;
        }
        return position_ > start;
    }

    void skip_whitespace() {
        while (take(' ') || take('\n') || take('\t') || take('\r')) {
        }
    }

    /// Blames the last byte taken.
    tl::unexpected<CoreError> error(std::string_view message) const {
        return invalid_json_at(message, text_, position_);
    }

    /// Blames the next byte.
    tl::unexpected<CoreError> error_ahead(std::string_view message) const {
        return invalid_json_at(message, text_, position_ + 1);
    }

    // A view, so the text must outlive the parser; the finished tree holds its own strings.
    std::string_view text_;
    // Never passes the end of the text: `at_end` tests for equality, and `substr` throws beyond
    // the end.
    std::size_t position_ = 0;
    /// Elements, member values and the document itself.
    std::size_t max_values_;
    std::size_t values_ = 0;
};

}  // namespace

Result<Node> parse_nodes(std::string_view text, std::size_t max_values) {
    return Parser(text, max_values).document();
}

}  // namespace talvine::json::detail
