#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/json/value.hpp"
#include "base/sqlite.hpp"
#include "core/export/exif.hpp"
#include "core/fine_edit/adjustments.hpp"
#include "mcp/inputs/paper_layout.hpp"
#include "mcp/inputs/style.hpp"

/// A draft is never edited in place. Every change adds rows under the next revision, and a read at
/// revision R takes, for each key, the newest row at or below R.
namespace talvine::mcp::drafts {

/// One draft as it stood at one revision.
struct DraftSettings {
    inputs::Style style;
    std::optional<PaperLayout> paper_layout;
    /// Always an object: control values by name.
    json::Value controls = json::Value::object();
    std::string draft_id;
    std::filesystem::path database;
    std::uint32_t head_revision = 0;
    /// The revision that was read.
    std::uint32_t revision = 0;
    /// The revision of the newest settings change; 0 without one.
    std::uint32_t settings_revision = 0;
    /// The newest settings change that could move glyphs. Glyph edits are keyed by it.
    std::uint32_t layout_revision = 0;
};

struct PreparedSection {
    /// The text that the renderer reads.
    std::string prepared;
    std::uint32_t number = 0;
    /// The source revision: the one that saved this text.
    std::uint32_t revision = 0;
};

/// What the saved source of a section is written in.
enum class SourceFormat { Markdown, Engine };

/// "markdown" or "engine".
std::string_view format_name(SourceFormat format);

/// The glyph adjustments in force in a section, and the revision that saved them.
struct GlyphEdits {
    std::uint32_t revision = 0;
    Adjustments adjustments;
};

/// The text of `prepared_sections` and `read_source` for a section that a revision lacks.
inline constexpr std::string_view kNoSuchSection = "Section does not exist at this revision";
/// The text for a change made from a revision that is no longer the head.
inline constexpr std::string_view kRevisionConflict =
    "Revision conflict; read the latest revision before retrying";

/// Raises the head from `revision` to the next, unless somebody else already has. Call it inside an
/// immediate transaction.
Result<std::uint32_t> bump_revision(sqlite::Database& db, std::string_view draft_id,
                                    std::uint32_t revision);

/// The draft at `revision`, by default its head.
Result<DraftSettings> settings_at(const std::filesystem::path& database, sqlite::Database& db,
                                  std::string_view draft_id, std::optional<std::uint32_t> revision);
Result<DraftSettings> load_settings_at(const std::filesystem::path& database,
                                       std::string_view draft_id,
                                       std::optional<std::uint32_t> revision);

/// All sections in order, or just `section`. Never empty: that is `kNoSuchSection`.
Result<std::vector<PreparedSection>> prepared_sections(
    const std::filesystem::path& database, std::string_view draft_id, std::uint32_t revision,
    std::optional<std::uint32_t> section = std::nullopt);

Result<SourceFormat> section_source_format(sqlite::Database& db, std::string_view draft_id,
                                           std::uint32_t section, std::uint32_t revision);

/// The TeX package snapshot taken when the draft was created; empty without one.
Result<std::vector<json::Value>> tex_packages(const std::filesystem::path& database,
                                              std::string_view draft_id);

/// The stored paper image; none for a draft without a paper layout.
Result<std::optional<Bytes>> paper_image(const DraftSettings& settings);

/// A font file kept with the draft.
Result<Bytes> font_bytes(const DraftSettings& settings, std::string_view handle);
Result<bool> has_font(const DraftSettings& settings, std::string_view handle);

Result<std::optional<GlyphEdits>> glyph_edits_at(const DraftSettings& settings,
                                                 const PreparedSection& section);

/// The homework topic tags of each section, by section number.
Result<std::map<std::uint32_t, std::vector<std::string_view>>> section_topic_tags(
    const DraftSettings& settings, std::span<const PreparedSection> sections);

/// The camera data of the paper photograph (empty for none), completed from the camera controls.
Result<exporting::ExifResult> camera_from_settings(const DraftSettings& settings,
                                                   ByteSpan paper_image);

/// The head revision.
Result<std::uint32_t> draft_revision(sqlite::Database& db, std::string_view draft_id);

Result<bool> section_exists(sqlite::Database& db, std::string_view draft_id, std::uint32_t section,
                            std::uint32_t revision);

/// Code points of the section's newest prepared text; 0 for a section that was never saved.
Result<std::uint32_t> latest_prepared_length(sqlite::Database& db, std::string_view draft_id,
                                             std::uint32_t section);

/// Whether glyphs of that text were ever adjusted, under any layout.
Result<bool> section_has_glyph_edits(sqlite::Database& db, std::string_view draft_id,
                                     std::uint32_t section, std::uint32_t source_revision);

}  // namespace talvine::mcp::drafts
