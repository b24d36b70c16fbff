/*
 * Answers what a draft looked like at a given revision, mostly by taking the newest row at or
 * below it. `settings_at` comes first: it settles the revision and fills a `DraftSettings`, which
 * the paper, font, glyph and camera functions then take as their key. Sections come from
 * `prepared_sections`, and their source revision leads on to glyph edits and topic tags. Functions
 * that are given a connection can share the caller's transaction; most others open a connection
 * for the one call. `bump_revision` is the only writer here.
 */
#include "mcp/drafts/revisions.hpp"

#include <fmt/core.h>

#include <limits>

#include "base/json/record.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/experience/topic_tags.hpp"

namespace talvine::mcp::drafts {
namespace {

/// Fills in the controls and their two revisions.
Result<> read_controls(sqlite::Database& db, DraftSettings& settings) {
    // A settings row without a `camera_revisions` partner counts as a layout change of its own. If
    // settings were saved at 3 without a partner and at 5 with one that names 3, a read at 6 gives
    // settings revision 5 and layout revision 3, and glyph edits made under 3 stay in force.
    const auto row = TRY(db.query_optional<std::uint32_t, std::uint32_t, std::string>(
        "SELECT s.revision, COALESCE(c.layout_revision, s.revision), s.controls "
        "FROM settings s LEFT JOIN camera_revisions c USING(draft, revision) "
        "WHERE s.draft=? AND s.revision<=? ORDER BY s.revision DESC LIMIT 1",
        {settings.draft_id, settings.revision}));
    // A draft that was never tuned is no error: both revisions stay 0 and the controls stay an
    // empty object.
    if (!row) return {};
    const auto& [settings_revision, layout_revision, controls] = *row;
    settings.settings_revision = settings_revision;
    settings.layout_revision = layout_revision;
    // Read as a map first, so that `controls` remains an object.
    settings.controls = TRY(json::read_text<std::map<std::string, json::Value>>(controls));
    return {};
}

/// Fills in the newest change of the paper layout, or else the one it was `imported` with.
Result<> read_paper_layout(sqlite::Database& db, DraftSettings& settings,
                           const std::optional<std::string>& imported) {
    const auto changed = TRY(db.query_optional<std::string>(
        "SELECT layout FROM paper_layouts WHERE draft=? AND revision<=? "
        "ORDER BY revision DESC LIMIT 1",
        {settings.draft_id, settings.revision}));
    // With neither a change nor an imported layout, `paper_layout` stays empty, which
    // `paper_image` takes to mean that there is no paper.
    if (const auto& text = changed ? changed : imported) {
        settings.paper_layout = TRY(json::read_text<PaperLayout>(*text));
    }
    return {};
}

}  // namespace

// These names are also compared with the stored ones in `section_source_format`, so changing one
// would make saved rows unreadable.
std::string_view format_name(SourceFormat format) {
    return format == SourceFormat::Engine ? "engine" : "markdown";
}

Result<std::uint32_t> bump_revision(sqlite::Database& db, std::string_view draft_id,
                                    std::uint32_t revision) {
    // Adding 1 to the maximum would wrap to 0, a revision that `settings_at` refuses.
    if (revision == std::numeric_limits<std::uint32_t>::max()) return refuse("Revision overflow");
    // The old revision in the WHERE clause makes this a compare and swap. Of two callers that both
    // read 7, the first moves the head to 8, and the second matches no row and gets the conflict.
    // An unknown draft matches no row either and is refused with the same text.
    const auto changed = TRY(db.execute("UPDATE drafts SET revision=? WHERE id=? AND revision=?",
                                        {revision + 1, draft_id, revision}));
    if (changed != 1) return refuse(std::string(kRevisionConflict));
    return revision + 1;
}

Result<DraftSettings> settings_at(const std::filesystem::path& database, sqlite::Database& db,
                                  std::string_view draft_id,
                                  std::optional<std::uint32_t> revision) {
    // The left join keeps drafts without a paper. The style sits in the draft's own row, so it is
    // the same at every revision.
    const auto row = TRY(db.query_optional<std::uint32_t, std::string, std::optional<std::string>>(
        "SELECT d.revision, d.style, p.layout FROM drafts d LEFT JOIN papers p ON p.draft=d.id "
        "WHERE d.id=?",
        {draft_id}));
    if (!row) return refuse("Unknown draft");
    const auto& [head, style, imported_layout] = *row;

    DraftSettings settings{.draft_id = std::string(draft_id),
                           .database = database,
                           .head_revision = head,
                           .revision = revision.value_or(head)};
    // Revisions run from 1 to the head: with a head of 4, both 0 and 5 are refused.
    if (settings.revision < 1 || settings.revision > head) {
        return refuse(fmt::format("Unknown revision (latest: {})", head));
    }
    // Both readers query by the draft id and revision in `settings`, so those must be filled in
    // and checked before this point.
    TRY(read_controls(db, settings));
    TRY(read_paper_layout(db, settings, imported_layout));
    settings.style = TRY(json::read_text<inputs::Style>(style));
    return settings;
}

Result<DraftSettings> load_settings_at(const std::filesystem::path& database,
                                       std::string_view draft_id,
                                       std::optional<std::uint32_t> revision) {
    auto db = TRY(connect(database));
    return settings_at(database, db, draft_id, revision);
}

Result<std::vector<PreparedSection>> prepared_sections(const std::filesystem::path& database,
                                                       std::string_view draft_id,
                                                       std::uint32_t revision,
                                                       std::optional<std::uint32_t> section) {
    auto db = TRY(connect(database));
    std::vector<PreparedSection> sections;
    // The inner query finds the newest save of each section: one saved at 3 and 6 is read at 5 as
    // it was at 3. A null ?3 selects all sections. CROSS JOIN makes SQLite run the grouped query
    // first and then look up the text of each result.
    TRY(db.for_each_row(
        "SELECT s.number, s.revision, s.prepared FROM ("
        "  SELECT number, MAX(revision) AS revision FROM sections"
        "  WHERE draft=?1 AND revision<=?2 AND (?3 IS NULL OR number=?3) GROUP BY number"
        ") CROSS JOIN sections s USING(number, revision) WHERE s.draft=?1 ORDER BY s.number",
        {draft_id, revision, section}, [&](const sqlite::Row& row) {
            PreparedSection& entry = sections.emplace_back();
            return row.read_into(entry.number, entry.revision, entry.prepared);
        }));
    if (sections.empty()) return refuse(std::string(kNoSuchSection));
    return sections;
}

// Only the newest save at or below `revision` counts, and a format is not inherited: a section
// saved as "engine" at 3 and without a format row at 5 is Markdown from 5 on.
Result<SourceFormat> section_source_format(sqlite::Database& db, std::string_view draft_id,
                                           std::uint32_t section, std::uint32_t revision) {
    const auto row = TRY(db.query_optional<std::optional<std::string>>(
        "SELECT f.format FROM sections s "
        "LEFT JOIN section_source_formats f USING(draft, number, revision) "
        "WHERE s.draft=? AND s.number=? AND s.revision<=? ORDER BY s.revision DESC LIMIT 1",
        {draft_id, section, revision}));
    // Merges two cases, no such section and a save without a format row; both mean Markdown.
    const std::optional<std::string> name = row.value_or(std::nullopt);
    if (!name || *name == format_name(SourceFormat::Markdown)) return SourceFormat::Markdown;
    if (*name == format_name(SourceFormat::Engine)) return SourceFormat::Engine;
    // An unknown name is refused rather than read as Markdown, which would misinterpret the
    // source.
    return refuse("Unknown saved section source format");
}

Result<std::vector<json::Value>> tex_packages(const std::filesystem::path& database,
                                              std::string_view draft_id) {
    auto db = TRY(connect(database));
    const auto text = TRY(db.query_optional<std::string>(
        "SELECT packages FROM draft_tex_packages WHERE draft=?", {draft_id}));
    // A missing row is read as an empty JSON list, while a damaged one is an error that carries
    // its cause.
    auto packages = json::read_text<std::vector<json::Value>>(text.value_or("[]"));
    if (!packages) return refuse("Read saved TeX packages", packages.error());
    return packages;
}

// The image is looked up by draft alone, so all revisions share it even where their layouts
// differ.
Result<std::optional<Bytes>> paper_image(const DraftSettings& settings) {
    if (!settings.paper_layout) return std::nullopt;
    auto db = TRY(connect(settings.database));
    return TRY(db.query_one<Bytes>("SELECT image FROM papers WHERE draft=?", {settings.draft_id}));
}

// Fonts have no revision either: a handle means the same file throughout the draft.
Result<Bytes> font_bytes(const DraftSettings& settings, std::string_view handle) {
    auto db = TRY(connect(settings.database));
    return db.query_one<Bytes>("SELECT bytes FROM draft_fonts WHERE draft=? AND handle=?",
                               {settings.draft_id, handle});
}

Result<bool> has_font(const DraftSettings& settings, std::string_view handle) {
    auto db = TRY(connect(settings.database));
    return db.query_one<bool>("SELECT EXISTS(SELECT 1 FROM draft_fonts WHERE draft=? AND handle=?)",
                              {settings.draft_id, handle});
}

// Edits hold only for the text and layout they were made on. With text saved at 2, layout revision
// 3 and edits at 4, saving the section again at 5 puts them out of force, yet a read at 4 still
// finds them. The newest matching row is taken whole; older ones are not merged in.
Result<std::optional<GlyphEdits>> glyph_edits_at(const DraftSettings& settings,
                                                 const PreparedSection& section) {
    auto db = TRY(connect(settings.database));
    // Despite its name, the column `settings_revision` holds the layout revision.
    const auto row = TRY(db.query_optional<std::uint32_t, std::string>(
        "SELECT revision, edits FROM glyph_edits WHERE draft=? AND section=? AND source_revision=? "
        "AND settings_revision=? AND revision<=? ORDER BY revision DESC LIMIT 1",
        {settings.draft_id, section.number, section.revision, settings.layout_revision,
         settings.revision}));
    if (!row) return std::nullopt;
    const auto& [revision, edits] = *row;
    Adjustments adjustments = TRY(json::read_text<Adjustments>(edits));
    return GlyphEdits{revision, std::move(adjustments)};
}

Result<std::map<std::uint32_t, std::vector<std::string_view>>> section_topic_tags(
    const DraftSettings& settings, std::span<const PreparedSection> sections) {
    auto db = TRY(connect(settings.database));
    std::map<std::uint32_t, std::vector<std::string_view>> tags;
    for (const PreparedSection& section : sections) {
        // Uses the exact source revision, so that the source belongs to the same save as
        // `prepared`.
        const std::string source = TRY(db.query_one<std::string>(
            "SELECT source FROM sections WHERE draft=? AND number=? AND revision=?",
            {settings.draft_id, section.number, section.revision}));
        tags[section.number] = experience::detect_topic_tags(settings.style, settings.paper_layout,
                                                             section.prepared, source);
    }
    return tags;
}

// Works from the settings alone, without a database. Controls that do not fit `CameraInput` fail
// before the image is touched.
Result<exporting::ExifResult> camera_from_settings(const DraftSettings& settings,
                                                   ByteSpan paper_image) {
    return exporting::write_exif(paper_image, TRY(json::read<CameraInput>(settings.controls)));
}

Result<std::uint32_t> draft_revision(sqlite::Database& db, std::string_view draft_id) {
    return db.query_one<std::uint32_t>("SELECT revision FROM drafts WHERE id=?", {draft_id});
}

// One save at or below `revision` is enough, which agrees with what `prepared_sections` would
// return.
Result<bool> section_exists(sqlite::Database& db, std::string_view draft_id, std::uint32_t section,
                            std::uint32_t revision) {
    return db.query_one<bool>(
        "SELECT EXISTS(SELECT 1 FROM sections WHERE draft=? AND number=? AND revision<=?)",
        {draft_id, section, revision});
}

// Takes no revision and so looks at the newest save of all. SQLite's length() counts characters of
// text, not bytes: "né" gives 2, although it takes 3 bytes in UTF-8.
Result<std::uint32_t> latest_prepared_length(sqlite::Database& db, std::string_view draft_id,
                                             std::uint32_t section) {
    return TRY(db.query_optional<std::uint32_t>("SELECT length(prepared) FROM sections "
                                                "WHERE draft=? AND number=? "
                                                "ORDER BY revision DESC LIMIT 1",
                                                {draft_id, section}))
        .value_or(0);
}

// Leaves out the layout revision on purpose of the question asked: edits that `glyph_edits_at` no
// longer returns after a layout change still count here.
Result<bool> section_has_glyph_edits(sqlite::Database& db, std::string_view draft_id,
                                     std::uint32_t section, std::uint32_t source_revision) {
    return db.query_one<bool>(
        "SELECT EXISTS(SELECT 1 FROM glyph_edits "
        "WHERE draft=? AND section=? AND source_revision=?)",
        {draft_id, section, source_revision});
}

}  // namespace talvine::mcp::drafts
