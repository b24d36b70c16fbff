/*
 * Saves changes to drafts, each as a new revision inside one immediate transaction, so the
 * revision check and the inserted rows stand or fall together. save_sections writes section text
 * and can create the draft first, while settings and glyph edits share commit_edit, which also
 * stores an edit note. A step that fails returns before the commit. load_section_for_replace and
 * check_reflow only read: they refuse work that would drop saved glyph adjustments, and so belong
 * before the write they guard.
 */
#include "mcp/drafts/writes.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/json/record.hpp"
#include "base/numeric.hpp"
#include "base/utf.hpp"
#include "core/text/inline_document.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/limits.hpp"
#include "mcp/paper/alignment.hpp"
#include "mcp/rsi/store.hpp"
#include "platform/random.hpp"

namespace talvine::mcp::drafts {
namespace {

constexpr std::uint32_t kMaxSections = 200;

constexpr const char* kCannotAppend = "Choose an existing section; replacement cannot append";
constexpr const char* kAdjustmentsWouldBeLost =
    "Section has saved glyph adjustments. Nothing was saved. A whole-section save would not carry "
    "those positions into the new revision. Leave this version intact unless the user explicitly "
    "accepts losing these positions. Tell them the text is unchanged and offer to keep this layout "
    "or re-layout and preview. After explicit acceptance, read the complete source of this section "
    "at the agreed revision, then use save_section with that expected_revision and "
    "preview_handwriting(view=image). Do not retry this shortcut to discard placements. If you "
    "cannot reproduce the original safely, including any inline images, stop and explain before "
    "saving.";

/// The newest state of a draft.
struct Head {
    std::uint32_t revision = 0;
    /// Code points of the prepared text of all sections, inline pictures included.
    std::uint32_t chars = 0;
    // Also the highest section number, since sections are appended without gaps.
    std::uint32_t sections = 0;
};

// A draft just made by create_draft is at revision 0 and so matches the 0 that save_sections
// expects when the request names no revision.
Result<Head> read_expected_head(sqlite::Database& db, std::string_view draft_id,
                                std::uint32_t expected_revision) {
    const auto row = TRY(db.query_optional<std::uint32_t, std::uint32_t, std::uint32_t>(
        "SELECT revision, chars, sections FROM drafts WHERE id=?", {draft_id}));
    if (!row) return refuse("Unknown draft");
    const auto [revision, chars, sections] = *row;
    TRY(check_expected_revision(revision, expected_revision));
    return Head{revision, chars, sections};
}

Result<> insert_font(sqlite::Database& db, std::string_view draft_id, std::string_view handle,
                     ByteSpan bytes) {
    TRY(db.execute("INSERT INTO draft_fonts VALUES (?,?,?)", {draft_id, handle, bytes}));
    return {};
}

/// Inserts a draft at revision 0, which only the first save's transaction ever sees.
Result<> create_draft(sqlite::Database& db, std::string_view draft_id, std::string_view title,
                      const DraftCreation& creation) {
    // Needs creation.style to be set, which save_sections checks before calling. The zeros are
    // only a start: next_head raises the revision and save_sections writes the counts before the
    // commit.
    TRY(db.execute("INSERT INTO drafts VALUES (?,?,?,0,0,0)",
                   {draft_id, title, json::to_text(*creation.style)}));
    // Filed under the handle that the style names.
    if (creation.font) TRY(insert_font(db, draft_id, creation.style->font, *creation.font));
    if (creation.paper) {
        const std::string layout = TRY(stored_text(creation.paper->layout));
        TRY(db.execute("INSERT INTO papers (draft, layout, image) VALUES (?,?,?)",
                       {draft_id, layout, creation.paper->image}));
    }
    if (creation.tex_packages) {
        TRY(db.execute("INSERT INTO draft_tex_packages VALUES (?,?)",
                       {draft_id, *creation.tex_packages}));
    }
    return {};
}

// In a draft with three sections, no request means section 4, a request for 4 appends, and 5 is
// refused because it would leave a gap. Replace mode refuses 4 as well, since that section doesn't
// exist yet. Other functions rely on the numbering without gaps that this keeps.
Result<std::uint32_t> choose_section(sqlite::Database& db, std::string_view draft_id,
                                     const Head& head, std::optional<std::uint32_t> requested,
                                     SaveMode mode) {
    // Saturating, because a sum that wrapped to 0 would make the range check below refuse every
    // section.
    const std::uint32_t next = saturating_add(head.sections, 1);
    const std::uint32_t section = requested.value_or(next);
    // Comes before the range check so that a replacement gets the message about replacing, not one
    // that suggests appending.
    if (mode == SaveMode::Replace && !TRY(section_exists(db, draft_id, section, head.revision))) {
        return refuse(kCannotAppend);
    }
    if (section < 1 || section > next) {
        return refuse("Choose an existing section or append the next one");
    }
    if (section > kMaxSections) return refuse("Too many sections");
    return section;
}

/// Holds the draft as a whole, with `prepared` as the text of `section`, to the limits of one text.
Result<> check_draft_size(sqlite::Database& db, std::string_view draft_id, std::uint32_t section,
                          std::string_view prepared) {
    // The budget shrinks with each text, so each is checked against what the earlier ones left
    // over, and the draft as a whole stays within the limits of a single text.
    ResourceLimits left = kLimits;
    const auto spend = [&left](std::string_view text) -> Result<> {
        const auto size = TRY(inline_document::check_limits(text, left));
        left.max_text_chars -= size.text_chars;
        left.max_archive_bytes -= size.image_bytes;
        return {};
    };
    // The new text goes first, so one that is too large by itself is refused before any stored
    // section is read.
    TRY(spend(prepared));
    // Reads the newest text of each other section. The one being saved is left out, as its old
    // text is about to be replaced and its new text is already counted.
    return db.for_each_row(
        "SELECT s.prepared FROM ("
        "  SELECT number, MAX(revision) AS revision FROM sections"
        "  WHERE draft=?1 AND number<>?2 GROUP BY number"
        ") CROSS JOIN sections s USING(number, revision) WHERE s.draft=?1",
        {draft_id, section},
        [&](const sqlite::Row& row) -> Result<> { return spend(TRY(row.get<std::string>(0))); });
}

/// The head once `prepared` is the text of `section`.
Result<Head> next_head(sqlite::Database& db, std::string_view draft_id, const Head& head,
                       std::uint32_t section, std::string_view prepared) {
    const std::uint32_t replaced = TRY(latest_prepared_length(db, draft_id, section));
    // The replaced text leaves the count as the new one enters: a draft of 1000 with 300 replaced
    // by 500 comes to 1200. The sum is 64 bits wide and is narrowed with saturation only for the
    // returned head.
    const std::uint64_t chars = saturating_sub(head.chars, replaced) + count_code_points(prepared);
    // Below the limit even with its pictures counted as text, no section needs to be read.
    if (chars > kLimits.max_text_chars) TRY(check_draft_size(db, draft_id, section, prepared));
    // Raised only after the size check has passed, and from the revision that was read as the
    // head.
    const std::uint32_t revision = TRY(bump_revision(db, draft_id, head.revision));
    // Appending raises the count of sections and rewriting leaves it: with three sections, saving
    // section 4 gives 4 and saving section 2 keeps 3.
    return Head{revision, saturate_cast<std::uint32_t>(chars), std::max(section, head.sections)};
}

/// Commits the rows that `write(db, revision)` adds under the next revision, with their edit note.
template <class Write>
Result<std::uint32_t> commit_edit(const DraftSettings& settings, rsi::EditTool tool,
                                  const json::Value& details, Write write) {
    auto db = TRY(connect(settings.database));
    // Takes SQLite's write lock at once, so no other writer can change the draft between the
    // revision step and the commit.
    auto transaction = TRY(db.begin_immediate());
    const std::uint32_t revision = TRY(bump_revision(db, settings.draft_id, settings.revision));
    // The callback gets the new revision because its rows are stored under it. It must use the
    // connection it is handed, as the transaction belongs to that one.
    TRY(write(db, revision));
    TRY(db.execute("INSERT INTO edit_notes VALUES (?,?,?)",
                   {settings.draft_id, revision, json::dump(details)}));
    const auto decision_id = json::as_string(json::member(details, "rsi_decision_id"));
    // Runs inside the transaction, because it needs the new revision and a refusal here must keep
    // the rows above from being committed.
    TRY(rsi::check_decision(db, decision_id, settings.draft_id, revision, tool));
    TRY(transaction.commit());
    return revision;
}

}  // namespace

// Only an exact match passes. An expected revision above the head is refused just like a stale
// one.
Result<> check_expected_revision(std::uint32_t head, std::uint32_t expected) {
    if (head == expected) return {};
    return refuse(fmt::format("Draft is at revision {}. Review it before updating.", head));
}

Result<json::Value> save_sections(const std::filesystem::path& database, const inputs::Save& save,
                                  std::string_view prepared, const DraftCreation& creation,
                                  SaveMode mode, SourceFormat format) {
    const bool replacing = mode == SaveMode::Replace;
    // Replacement changes text the client has read, so it must name the draft, the section and the
    // revision it read. None of the three gets a default here.
    if (replacing && !(save.draft_id && save.expected_revision && save.section)) {
        return refuse("Use an existing draft and section for replacement");
    }
    auto db = TRY(connect(database));
    auto transaction = TRY(db.begin_immediate());
    // A request without a draft id gets a random UUID, which the reply returns so that later saves
    // can name it.
    const std::string id = save.draft_id ? *save.draft_id : platform::random_uuid().hyphenated();
    // A style is what marks a save as creating a draft. Without one, the id has to belong to a
    // stored draft, or the next step refuses it as unknown.
    if (creation.style) TRY(create_draft(db, id, save.title.value_or("Untitled"), creation));

    const Head before = TRY(read_expected_head(db, id, save.expected_revision.value_or(0)));
    const std::uint32_t section = TRY(choose_section(db, id, before, save.section, mode));
    // Must come before the section's row is inserted: it subtracts the length of the section's
    // latest prepared text, which has to be the old one still.
    const Head head = TRY(next_head(db, id, before, section, prepared));
    TRY(db.execute("INSERT INTO sections VALUES (?,?,?,?,?)",
                   {id, section, head.revision, save.markdown, prepared}));
    TRY(db.execute("INSERT INTO section_source_formats VALUES (?,?,?,?)",
                   {id, section, head.revision, format_name(format)}));
    // The revision isn't set here, as next_head has already moved it through bump_revision.
    TRY(db.execute("UPDATE drafts SET chars=?, sections=? WHERE id=?",
                   {head.chars, head.sections, id}));
    const auto tool = replacing ? rsi::EditTool::ReplaceSectionText : rsi::EditTool::SaveSection;
    // The decision is checked against the tool, so a replacement and a whole-section save are told
    // apart even though they write the same rows.
    TRY(rsi::check_decision(db, save.rsi_decision_id, id, head.revision, tool));
    TRY(transaction.commit());

    json::Value reply{{"draft_id", id},
                      {"revision", head.revision},
                      {"section", section},
                      {"sections", head.sections},
                      {"prepared_chars", head.chars},
                      {"source_format", format_name(format)}};
    // Only a save that brings paper along reports its alignment.
    if (creation.paper) reply["paper"] = paper::alignment_report(creation.paper->layout);
    return reply;
}

// Controls are stored for every change, while layout, font and the link to the earlier layout get
// rows only when the change has them. All of them share the revision that commit_edit hands to the
// callback.
Result<std::uint32_t> commit_settings(const DraftSettings& settings, const SettingsChange& change) {
    const std::string& id = settings.draft_id;
    const auto write = [&](sqlite::Database& db, std::uint32_t revision) -> Result<> {
        TRY(db.execute("INSERT INTO settings VALUES (?,?,?)",
                       {id, revision, json::dump(change.controls)}));
        if (change.paper_layout) {
            const std::string layout = TRY(stored_text(*change.paper_layout));
            TRY(db.execute("INSERT INTO paper_layouts VALUES (?,?,?)", {id, revision, layout}));
        }
        if (change.font) TRY(insert_font(db, id, change.font->handle, change.font->bytes));
        // Records which layout revision the new settings still use. Glyph edits are stored with a
        // layout revision, so a change that leaves the layout alone has to keep pointing to the
        // same one.
        if (change.layout_unchanged) {
            TRY(db.execute("INSERT INTO camera_revisions VALUES (?,?,?)",
                           {id, revision, settings.layout_revision}));
        }
        return {};
    };
    return commit_edit(settings, rsi::EditTool::TuneHandwriting, change.details, write);
}

// Stores the source revision and the layout revision that the adjustments were made on, next to
// the new revision of the edit itself. Positions only fit that text in that layout, and
// check_reflow compares both to tell whether an edit still applies.
Result<std::uint32_t> commit_glyph_edits(const DraftSettings& settings, std::uint32_t section,
                                         std::uint32_t source_revision,
                                         const Adjustments& adjustments,
                                         const json::Value& details) {
    const auto write = [&](sqlite::Database& db, std::uint32_t revision) {
        return db.execute("INSERT INTO glyph_edits VALUES (?,?,?,?,?,?)",
                          {settings.draft_id, section, source_revision, settings.layout_revision,
                           revision, json::to_text(adjustments)});
    };
    return commit_edit(settings, rsi::EditTool::AdjustGlyphs, details, write);
}

Result<SavedSection> load_section_for_replace(const std::filesystem::path& database,
                                              const inputs::ReplaceText& replace) {
    const std::string& id = replace.draft_id;
    auto db = TRY(connect(database));
    // One read transaction for the head, the text and the glyph check, so a save by someone else
    // in between can't mix two states.
    const auto snapshot = TRY(db.begin());
    const Head head = TRY(read_expected_head(db, id, replace.expected_revision));
    auto row = TRY(db.query_optional<std::uint32_t, std::string, std::string>(
        "SELECT revision, source, prepared FROM sections "
        "WHERE draft=? AND number=? AND revision<=? ORDER BY revision DESC LIMIT 1",
        {id, replace.section, head.revision}));
    if (!row) return refuse(kCannotAppend);
    auto& [source_revision, source, prepared] = *row;
    // Asked for the revision of the text that was found, not for the head, since adjustments
    // belong to one saved source. This runs before any text is returned, so a replacement can't
    // silently leave them behind.
    if (TRY(section_has_glyph_edits(db, id, replace.section, source_revision))) {
        return refuse(kAdjustmentsWouldBeLost);
    }
    const SourceFormat format = TRY(section_source_format(db, id, replace.section, head.revision));
    // Both texts are moved out of the row, which is why it is not const above.
    return SavedSection{std::move(source), std::move(prepared), format};
}

// Refuses a reflow while some glyph edit still applies, meaning it was made on the current layout,
// by this revision, and on the section's newest source. If section 2 was saved at revisions 1 and
// 6, edits made on the source of revision 1 no longer count at revision 7. One match is enough to
// refuse, hence the LIMIT 1.
Result<> check_reflow(const DraftSettings& settings) {
    // A reflow must start from the newest revision, as the glyph edits below are only looked up as
    // far as the revision in the settings.
    if (settings.revision != settings.head_revision) return refuse(std::string(kRevisionConflict));
    auto db = TRY(connect(settings.database));
    const auto section = TRY(db.query_optional<std::uint32_t>(
        "SELECT e.section FROM glyph_edits e "
        "WHERE e.draft=?1 AND e.settings_revision=?2 AND e.revision<=?3 AND e.source_revision=("
        "  SELECT MAX(s.revision) FROM sections s"
        "  WHERE s.draft=e.draft AND s.number=e.section AND s.revision<=?3"
        ") LIMIT 1",
        {settings.draft_id, settings.layout_revision, settings.revision}));
    if (!section) return {};
    return refuse(fmt::format(
        "Reflow would stop applying local glyph adjustments in section {} of revision {}. This "
        "request saved no new revision. Keep preserve_local_adjustments=true. Only if the user "
        "explicitly agrees to lose those adjustments in the new layout may you use "
        "preserve_local_adjustments=false.",
        *section, settings.revision));
}

}  // namespace talvine::mcp::drafts
