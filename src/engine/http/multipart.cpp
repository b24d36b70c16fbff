/*
 * Cuts a multipart body into parts by moving one view, `rest_`, past each terminator, so contents
 * are returned as views of the body's bytes. `content` also takes the delimiter behind a part, and
 * `next_part` decides from what follows it whether another part begins. Calling `next_part` twice
 * without `content` between would therefore start inside a part's data.
 */
#include "engine/http/multipart.hpp"

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "engine/http/header_value.hpp"

namespace talvine::engine::http {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kMaxHeaderLineBytes = 16 * 1024;

auto malformed(std::string reason) {
    return fail("invalid_upload", std::move(reason));
}

}  // namespace

std::optional<std::string> multipart_boundary(std::string_view content_type) {
    const HeaderValue value(content_type);
    auto boundary = value.parameter("boundary");
    // An empty boundary is refused, since its delimiter would match any line that starts with two
    // dashes. An absent one is returned as nothing below.
    if (value.kind() != "multipart/form-data" || boundary == "") return std::nullopt;
    return boundary;
}

// The line end belongs to the delimiter: for boundary `abc` it is `\r\n--abc`, so a part's content
// comes back without it.
MultipartReader::MultipartReader(const Body& body, std::string_view boundary)
    : body_(body), rest_(body.bytes), delimiter_(std::string("\r\n--").append(boundary)) {}

Result<std::optional<MultipartReader::Part>> MultipartReader::next_part() {
    if (!std::exchange(started_, true)) {
        // Without a preamble, the first delimiter has no line end before it.
        const std::string_view bare = std::string_view(delimiter_).substr(kLineEnd.size());
        TRY(take_through(rest_.starts_with(bare) ? bare : delimiter_));
    }
    if (rest_.starts_with("--")) {
        // Checked only at the closing delimiter, so faults in earlier parts are reported first.
        if (const auto failure = body_.failure()) return malformed(*failure);
        return std::nullopt;
    }
    // Blanks may follow the boundary, but for `abc` a line `--abcd` leaves `d` and is refused.
    if (TRY(take_through(kLineEnd)).find_first_not_of(" \t") != std::string_view::npos) {
        return malformed("Malformed multipart boundary");
    }
    return TRY(read_headers());
}

Result<std::string_view> MultipartReader::content() {
    return take_through(delimiter_);
}

Result<std::string_view> MultipartReader::take_through(std::string_view terminator) {
    const auto pieces = split_once(rest_, terminator);
    // A body known to be cut short gives its own reason; `rest_` stays where it was.
    if (!pieces) return malformed(body_.failure().value_or("Incomplete multipart body"));
    rest_ = pieces->second;
    return pieces->first;
}

Result<MultipartReader::Part> MultipartReader::read_headers() {
    Part part;
    for (;;) {
        const std::string_view line = TRY(take_through(kLineEnd));
        if (line.empty()) return part;
        const auto field = split_once(line, ":");
        if (!field || line.size() > kMaxHeaderLineBytes) {
            return malformed("Malformed multipart header");
        }
        if (equals_ignoring_ascii_case(field->first, "content-disposition")) {
            const HeaderValue disposition(field->second);
            part.name = disposition.parameter("name").value_or("");
            // Stays empty without a `filename`, whereas `filename=""` gives an empty string.
            part.file_name = disposition.parameter("filename");
        }
    }
}

}  // namespace talvine::engine::http
