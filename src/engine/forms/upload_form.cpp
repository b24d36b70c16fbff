/*
 * Turns a request body into named fields and files, from either of two form encodings. The content
 * type is used twice, first to decide how much of the body to read and then to choose the reader,
 * and both steps apply the same tests so that they agree. The readers share one bound on the
 * number of items but treat repeated names differently: URL-encoded forms keep the last value,
 * multipart forms are refused.
 */
#include "engine/forms/upload_form.hpp"

#include "base/strings.hpp"
#include "base/utf.hpp"
#include "engine/api_error.hpp"
#include "engine/http/multipart.hpp"
#include "engine/http/url.hpp"

namespace talvine::engine {
namespace {

constexpr std::size_t kMaxFields = 64;
constexpr std::string_view kUrlEncodedType = "application/x-www-form-urlencoded";

bool is_url_encoded(std::string_view content_type) {
    // Drops parameters such as a charset; without a semicolon the whole text is compared.
    return content_type.substr(0, content_type.find(';')) == kUrlEncodedType;
}

auto too_many_fields() {
    return fail("upload_limit", "表单字段过多");
}

std::string decode_url_component(std::string_view text) {
    // Plus signs are replaced before decoding, so that an encoded one survives: `a+b%2Bc` becomes
    // `a b+c`.
    return to_valid_utf8(http::percent_decode(replace_all(text, "+", " ")));
}

Result<UploadForm> read_url_encoded(const http::Body& body) {
    if (const auto failure = body.failure()) return fail("invalid_upload", *failure);
    UploadForm form;
    for (std::string_view rest = body.bytes; !rest.empty();) {
        const std::string_view item = rest.substr(0, rest.find('&'));
        // The last item has no `&` after it, so skipping one more byte would run past the end.
        rest.remove_prefix(std::min(item.size() + 1, rest.size()));
        if (item.empty()) continue;
        const auto [name, value] = split_once(item, "=").value_or(std::pair(item, ""));
        form.fields.insert_or_assign(decode_url_component(name), decode_url_component(value));
        // Counts distinct names after the insertion: the 65th is refused, while a repeated name
        // adds nothing.
        if (form.fields.size() > kMaxFields) return too_many_fields();
    }
    return form;
}

Result<UploadForm> read_multipart(const http::Body& body, std::string_view boundary,
                                  std::uint64_t max_part_bytes) {
    http::MultipartReader reader(body, boundary);
    UploadForm form;
    for (;;) {
        const auto part = TRY(reader.next_part());
        if (!part) return form;
        // Checked before the part is stored, so 64 items pass and another part is refused.
        if (form.fields.size() + form.files.size() == kMaxFields) return too_many_fields();
        // A field and a file may not share a name either.
        if (form.fields.contains(part->name) || form.files.contains(part->name)) {
            return fail("invalid_upload", "表单字段重复");
        }
        const std::string_view content = TRY(reader.content());
        // Applies to text parts as well as files.
        if (content.size() > max_part_bytes) return fail("upload_limit", "上传文件过大");
        if (part->file_name) {
            form.files[part->name] = {to_valid_utf8(*part->file_name), to_bytes(content)};
        } else if (is_valid_utf8(content)) {
            form.fields[part->name] = content;
        } else {
            return fail("invalid_upload", "表单必须使用 UTF-8");
        }
    }
}

}  // namespace

std::uint64_t upload_body_limit(const http::Request& request, const Config& config) {
    const std::string_view content_type = request.headers.text("content-type").value_or("");
    const bool readable = is_url_encoded(content_type) || http::multipart_boundary(content_type);
    return readable ? config.body_limit() : 0;
}

Result<UploadForm> read_upload_form(const http::Request& request, const Config& config) {
    const std::string_view content_type = request.headers.text("content-type").value_or("");
    const auto boundary = http::multipart_boundary(content_type);
    if (!is_url_encoded(content_type) && !boundary) {
        return fail("invalid_upload", "Invalid `boundary` for `multipart/form-data` request");
    }
    // Comes after the content type check, so a form that can never be read is not reported as a
    // busy server.
    if (request.body.end == http::Body::End::Busy) return fail(bodies_busy());
    if (!boundary) return read_url_encoded(request.body);
    return read_multipart(request.body, *boundary, config.limits.max_file_bytes);
}

}  // namespace talvine::engine
