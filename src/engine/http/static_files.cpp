/*
 * Maps a request path to a file below the web directory and answers with the opened file. The path
 * is decoded and checked segment by segment; then a directory is replaced by its index page, and a
 * missing file by the root's. What is left for 404 is a path that fails the check or a file that
 * cannot be opened.
 */
#include "engine/http/static_files.hpp"

#include "base/lookup.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "engine/http/url.hpp"

namespace talvine::engine::http {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kIndexName = "index.html";

constexpr std::pair<std::string_view, std::string_view> kContentTypes[] = {
    {".css", "text/css"},        {".gif", "image/gif"},         {".htm", "text/html"},
    {".html", "text/html"},      {".ico", "image/x-icon"},      {".jpeg", "image/jpeg"},
    {".jpg", "image/jpeg"},      {".js", "text/javascript"},    {".json", "application/json"},
    {".mjs", "text/javascript"}, {".otf", "font/otf"},          {".pdf", "application/pdf"},
    {".png", "image/png"},       {".svg", "image/svg+xml"},     {".ttf", "font/ttf"},
    {".txt", "text/plain"},      {".wasm", "application/wasm"}, {".webp", "image/webp"},
    {".woff", "font/woff"},      {".woff2", "font/woff2"},
};

// Just the last extension counts, in lower case like the table's keys: "LOGO.PNG" is image/png,
// while "app.js.map" gets kBinaryContentType.
std::string_view content_type_of(const fs::path& file) {
    const std::string extension = to_ascii_lower(file.extension().string());
    return look_up(kContentTypes, extension).value_or(kBinaryContentType);
}

/// Decodes before it looks at the segments, or "%2e%2e%2f" would slip through.
std::optional<fs::path> path_inside(fs::path path, std::string_view request_path) {
    const std::string decoded = percent_decode(request_path);
    for (const std::string_view segment : split(decoded, "/")) {
        if (segment == ".." || is_one_of('\\', segment) || is_one_of('\0', segment)) {
            return std::nullopt;
        }
        // The text was split at its slashes, so no segment can be absolute and replace `path` as a
        // whole. Empty ones come from a leading or doubled slash.
        if (!segment.empty()) path /= segment;
    }
    return path;
}

}  // namespace

Response serve_static(const fs::path& web_dir, const Request& request) {
    if (request.method != "GET" && request.method != "HEAD") return method_not_allowed("GET,HEAD");
    auto path = path_inside(web_dir, request.path);
    if (!path) return {Status::NotFound};
    if (platform::is_dir(*path)) *path /= kIndexName;
    if (!platform::is_file(*path)) path = web_dir / kIndexName;

    auto file = platform::File::open(*path);
    if (!file) return {Status::NotFound};
    // The type follows the file chosen, not the request: a missing "/old.js" gets the index page
    // as text/html.
    Response response = content_response(content_type_of(*path), {});
    response.body = FileBody{std::move(*file), nullptr};
    return response;
}

}  // namespace talvine::engine::http
