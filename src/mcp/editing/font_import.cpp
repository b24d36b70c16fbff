/*
 * Gets the bytes of a font that a draft must carry itself, either by catalogue id or from a path,
 * and pairs them with a handle. Nothing is stored here; the caller commits the result under the
 * same revision that it passed in.
 */
#include "mcp/editing/font_import.hpp"

#include <fmt/core.h>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "core/fonts/font_face.hpp"
#include "mcp/engine/draft_fonts.hpp"
#include "mcp/error.hpp"
#include "mcp/limits.hpp"
#include "platform/file.hpp"

namespace talvine::mcp::tuning {
namespace {

// For revision 3 and "a.ttf" the handle is the prefix followed by "3:a.ttf", so the same file
// imported at two revisions gets two handles.
std::string font_handle(std::uint32_t revision, std::string_view name) {
    return fmt::format("{}{}:{}", engine::kUploadPrefix, revision, name);
}

}  // namespace

Result<std::optional<drafts::StoredFont>> check_font_source(McpServer& server, std::string_view id,
                                                            std::uint32_t revision) {
    if (is_one_of(id, server.bundled_fonts)) return std::nullopt;
    local_fonts::LocalFontFile font = TRY(server.local_font_catalog.read_font(id));
    return drafts::StoredFont{font_handle(revision, font.entry.filename), std::move(font.bytes)};
}

bool is_font_path(const std::filesystem::path& path) {
    const std::string extension = to_ascii_lower(path.extension().string());
    return path.is_absolute() && (extension == ".ttf" || extension == ".otf");
}

Result<drafts::StoredFont> import_font_file(const std::filesystem::path& path,
                                            std::uint32_t revision) {
    // Kind and size are checked before any reading. The limit is given to `read_file` again
    // because the file may grow in between.
    const platform::Metadata metadata = TRY(platform::link_metadata(path));
    if (metadata.kind != platform::FileKind::Regular || metadata.size > kLimits.max_file_bytes) {
        return refuse("Invalid font file or size");
    }
    auto bytes = platform::read_file(path, kLimits.max_file_bytes);
    if (!bytes && bytes.error().is(std::errc::file_too_large)) {
        return refuse("Font exceeds size limit");
    }
    drafts::StoredFont font{font_handle(revision, path.filename().string()), {}};
    font.bytes = TRY(std::move(bytes));
    // Parsed only as a test, with the result dropped, so that a file that is no usable font fails
    // before it gets into a draft.
    TRY(fonts::parse_font(font.bytes));
    return font;
}

}  // namespace talvine::mcp::tuning
