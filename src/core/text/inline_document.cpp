#include "core/text/inline_document.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/text/prepare.hpp"
#include "core/text/verbatim.hpp"

namespace talvine::inline_document {
namespace {

using text::ByteRange;

constexpr std::string_view kUriPrefix = "data:image/";
constexpr std::string_view kBase64Marker = ";base64,";
constexpr std::size_t kMaxAltBytes = 1023;
constexpr std::uint64_t kMaxUtf8BytesPerChar = 4;
/// Preparing a text writes at most this many characters for one.
constexpr std::uint64_t kMaxPreparedChars = 2;
constexpr char kTextTooLong[] = "文本过长";
constexpr char kOneImageTooLarge[] = "单张插图超过限制";
constexpr char kAllImagesTooLarge[] = "插图总数据超过限制";

/// What a byte is to base64.
enum class Base64Byte : std::uint8_t { kOther, kDigit, kPad, kSpace };

/// By table, for a payload holds megabytes in which letters, figures and signs come in no order
/// that a test of one kind after another could be guessed by.
constexpr std::array<Base64Byte, 256> kBase64Bytes = [] {
    std::array<Base64Byte, 256> kinds{};
    for (std::size_t byte = 0; byte < kinds.size(); ++byte) {
        const auto c = static_cast<char32_t>(byte);
        if (is_ascii_alphanumeric(c) || c == '+' || c == '/') {
            kinds[byte] = Base64Byte::kDigit;
        } else if (c == '=') {
            kinds[byte] = Base64Byte::kPad;
        } else if (is_ascii_white_space(c)) {
            kinds[byte] = Base64Byte::kSpace;
        }
    }
    return kinds;
}();

/// The decoded size of canonical, non-empty base64; nothing for anything else. Decodes nothing.
std::optional<std::uint64_t> decoded_size(std::string_view payload) {
    std::uint64_t digits = 0;
    std::uint64_t pads = 0;
    char last_digit = 0;
    for (const char byte : payload) {
        switch (kBase64Bytes[static_cast<unsigned char>(byte)]) {
            case Base64Byte::kDigit:
                if (pads > 0) return std::nullopt;
                ++digits;
                last_digit = byte;
                break;
            case Base64Byte::kPad: ++pads; break;
            case Base64Byte::kSpace: break;
            case Base64Byte::kOther: return std::nullopt;
        }
    }
    if (digits == 0 || pads > 2 || (digits + pads) % 4 != 0) return std::nullopt;
    // Before padding, only the digits whose unused low bits are clear.
    const std::string_view canonical = pads == 1 ? "AEIMQUYcgkosw048" : "AQgw";
    if (pads > 0 && canonical.find(last_digit) == std::string_view::npos) return std::nullopt;
    return (digits + pads) / 4 * 3 - pads;
}

/// What follows "data:image/<subtype>;base64,"; empty when the URI does not start so.
std::string_view payload_of(std::string_view uri) {
    if (!uri.starts_with(kUriPrefix)) return {};
    uri.remove_prefix(kUriPrefix.size());
    const auto subtype_end = std::ranges::find_if_not(uri, [](char byte) {
        return is_ascii_alphanumeric(byte) || byte == '+' || byte == '-' || byte == '.';
    });
    const std::string_view rest(subtype_end, uri.end());
    if (subtype_end == uri.begin() || !rest.starts_with(kBase64Marker)) return {};
    return rest.substr(kBase64Marker.size());
}

/// Finds the pictures of one line.
class LineScanner {
public:
    explicit LineScanner(std::string_view line) : line_(line), words_(line) {}

    /// The next data URI, in offsets of the line.
    std::optional<ByteRange> next() {
        while (at_ < line_.size()) {
            if (line_[at_] == '`') {
                move_to(text::code_span_end(line_, at_));
            } else if (const auto word = at_word_start_ ? words_.at(at_) : ""; !word.empty()) {
                move_to(at_ + word.size());
            } else if (const auto uri = image_here()) {
                move_to(uri->end + 1);
                return uri;
            } else {
                at_word_start_ = text::precedes_word(next_code_point(line_, at_));
            }
        }
        return std::nullopt;
    }

private:
    void move_to(std::size_t offset) {
        at_ = offset;
        at_word_start_ = false;
    }

    std::optional<ByteRange> image_here() {
        if (!line_.substr(at_).starts_with("![")) return std::nullopt;
        const std::size_t alt_bytes = line_.substr(at_ + 2, kMaxAltBytes + 1).find(']');
        if (alt_bytes == std::string_view::npos) return std::nullopt;
        const std::size_t alt_end = at_ + 2 + alt_bytes;
        const std::size_t start = alt_end + 2;
        if (!line_.substr(alt_end).starts_with("](") || start == last_start_) return std::nullopt;
        last_start_ = start;

        if (parenthesis_ < start) parenthesis_ = line_.find(')', start);
        const ByteRange uri{start, parenthesis_};
        if (uri.end == std::string_view::npos || !decoded_size(payload_of(uri.in(line_)))) {
            return std::nullopt;
        }
        return uri;
    }

    std::string_view line_;
    text::LiteralWords words_;
    std::size_t at_ = 0;
    bool at_word_start_ = true;
    // Many "![" may lead to one URI, and many URIs to one ")"; each is read once.
    std::size_t last_start_ = 0;
    std::size_t parenthesis_ = 0;
};

std::uint64_t encoded_length(std::uint64_t bytes) {
    return saturating_mul<std::uint64_t>(4, div_ceil(bytes, 3));
}

/// How many characters the parser has to read one by one, once the text is prepared.
std::uint64_t parsed_chars(std::string_view source) {
    const auto guarded = text::literal::protect_literals(source);
    const std::string prepared = text::prepare_text(guarded ? guarded->text : source, {});
    std::uint64_t chars = count_code_points(prepared);
    for (const ByteRange& span : scan_inline_spans(prepared)) {
        chars -= span.end - span.start;
    }
    return chars;
}

}  // namespace

std::vector<ByteRange> scan_inline_spans(std::string_view text) {
    std::vector<ByteRange> spans;
    text::FenceTracker fences;
    for (const std::string_view line : split(text, "\n")) {
        if (fences.hides(line) || !contains(line, "![")) continue;
        const auto line_start = static_cast<std::size_t>(line.data() - text.data());
        LineScanner scanner(line);
        while (const auto uri = scanner.next()) {
            spans.push_back({line_start + uri->start, line_start + uri->end});
        }
    }
    return spans;
}

Result<DocumentSize> check_limits(std::string_view text, const ResourceLimits& limits) {
    const std::uint64_t max_bytes =
        saturating_add(saturating_mul(kMaxUtf8BytesPerChar, limits.max_text_chars),
                       encoded_length(limits.max_archive_bytes));
    if (text.size() > max_bytes) return fail("upload_limit", kAllImagesTooLarge);

    DocumentSize size{.text_chars = count_code_points(text)};
    for (const ByteRange& span : text::literal::find_inline_spans(text)) {
        const std::string_view payload = payload_of(span.in(text));
        // A literal span inside a URI hides from the scan; such a URI counts as text.
        const auto bytes = decoded_size(payload);
        if (!bytes) continue;
        if (payload.size() > encoded_length(limits.max_file_bytes) ||
            *bytes > limits.max_file_bytes) {
            return fail("upload_limit", kOneImageTooLarge);
        }
        size.image_bytes += *bytes;
        if (size.image_bytes > limits.max_archive_bytes) {
            return fail("upload_limit", kAllImagesTooLarge);
        }
        size.text_chars -= payload.size();
    }
    if (size.text_chars > limits.max_text_chars) return fail("text_limit", kTextTooLong);
    return size;
}

Result<void> validate_text(std::string_view text, const ResourceLimits& limits) {
    const DocumentSize size = TRY(check_limits(text, limits));
    // A payload that was not counted may yet be read as text: preparation can put it inside a
    // fence or a code span, by turning a carriage return into a line end, for one.
    const std::uint64_t max_chars = saturating_mul(kMaxPreparedChars, limits.max_text_chars);
    if (size.image_bytes > 0 && parsed_chars(text) > max_chars) {
        return fail("text_limit", kTextTooLong);
    }
    return {};
}

}  // namespace talvine::inline_document
