/*
 * Answers questions about stored drafts from SQLite: which drafts exist, which sections a revision
 * has, where a passage first appeared, and what a section's text says. A section has a row only
 * for the revisions that saved it, so a read at some revision takes the newest row at or before
 * it. Functions open their own connection and share no state, and a request that can't be met
 * becomes a refusal whose text says what to pass next. section_previews supplies the choices for
 * several of those refusals, and add_window cuts the text that read_source returns.
 */
#include "mcp/drafts/section_text.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "base/utf.hpp"
#include "core/text/literal.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/paging.hpp"
#include "mcp/text_length.hpp"

namespace talvine::mcp::drafts {
namespace {

constexpr std::size_t kMaxPreviews = 4;
constexpr std::size_t kPreviewChars = 48;
// The refusal in locate_before_text spells this number out, so the two have to change together.
constexpr std::size_t kMaxPassageChars = 160;
constexpr std::size_t kMaxAdditionsListed = 2;
constexpr std::size_t kDraftsPerPage = 20;
// Also written out in the refusal of read_source.
constexpr std::uint32_t kMaxWindowChars = 4000;

std::string join_previews(const std::vector<std::string>& previews) {
    return join(previews, " · ");
}

/// Why a passage that was added more than once names no revision, and how to go on.
Result<std::string> describe_additions(const std::filesystem::path& database,
                                       std::string_view draft_id,
                                       std::span<const Addition> additions) {
    // The caller passes at least two additions, as the comparison of the first two below needs
    // both.
    std::string text =
        "这段原文有多个加入时点。请让用户确认是首次加入之前，还是后来再次加入之前；"
        "也可分别核对并逐版列出，未确认时不要代选。";
    const bool same_section = additions[0].section == additions[1].section;
    for (const auto [section, revision] : additions.first(kMaxAdditionsListed)) {
        text += same_section
                    ? fmt::format("\n第 {} 版加入了这段原文。", revision)
                    : fmt::format("\n第 {} 版在第 {} 节加入了这段原文。", revision, section);
        // An addition in the first revision has no earlier text to point to, and revision - 1
        // would name revision 0.
        if (revision <= 1) {
            text += "这是初稿，之前没有稿件。";
            continue;
        }
        // The client is sent to the revision just before the addition: for a passage added in
        // revision 5, it is told to query revision=4 and shown the sections of that one.
        const auto previews = TRY(section_previews(database, draft_id, revision - 1));
        text += fmt::format("加入前查 revision={}；该版可查的正文：{}", revision - 1,
                            join_previews(previews));
    }
    // locate_before_text fetches at most one addition more than is listed here, so a third entry
    // shows that others exist but not how many.
    if (additions.size() > kMaxAdditionsListed) {
        text += "\n这里只列最早两次，另有加入时点。可通过 trajectory 和 source 核对。";
    }
    return text +
           "\n所补文字只用来认版本。请按用户要查的正文选择 section，保留 page，"
           "移除 before_text 后按明确版本查单。";
}

// Offsets count code points. With 100 in the text, offset 0 and limit 40 give next_offset 40,
// while offset 80 and limit 40 reach 120 and give null. A window for which checked_add yields no
// sum also gets null, so a client that follows next_offset stops there.
void add_window(json::Value& reply, std::string_view text, SourceWindow window) {
    const std::size_t total = count_code_points(text);
    const auto next = checked_add(window.offset, window.limit);
    reply["markdown"] = take_code_points(skip_code_points(text, window.offset), window.limit);
    reply["offset"] = window.offset;
    reply["total_chars"] = total;
    reply["next_offset"] = next && *next < total ? json::Value(*next) : json::Value();
}

// MIN over no rows is NULL, so an empty optional means that no later section exists, while a
// failed Result means that the query itself failed. The revision bound keeps out sections first
// saved after the one being read.
Result<std::optional<std::uint32_t>> section_after(const DraftSettings& settings,
                                                   std::uint32_t section) {
    auto db = TRY(connect(settings.database));
    return db.query_one<std::optional<std::uint32_t>>(
        "SELECT MIN(number) FROM sections WHERE draft=? AND number>? AND revision<=?",
        {settings.draft_id, section, settings.revision});
}

// A database failure here becomes a general hint, because the text is only appended to an error
// that is already being reported.
std::string continuation_hint(const DraftSettings& settings, std::uint32_t section) {
    const auto next = section_after(settings, section);
    if (!next) return "Check the available sections before continuing.";
    if (!*next) return "This is the last section at this revision.";
    return fmt::format("To continue after this section, use section={}, page=1.", **next);
}

}  // namespace

// A given section that doesn't exist at this revision is not replaced by another one: it falls
// through to the refusal that lists the sections to choose from.
Result<std::uint32_t> require_section(const DraftSettings& settings,
                                      std::optional<std::uint32_t> section) {
    if (section) {
        if (*section == 0) return refuse("section starts at 1");
        auto db = TRY(connect(settings.database));
        if (TRY(section_exists(db, settings.draft_id, *section, settings.revision)))
            return *section;
    }
    const auto previews =
        TRY(section_previews(settings.database, settings.draft_id, settings.revision));
    if (section) {
        return refuse(
            fmt::format("第 {} 版还没有第 {} 节。请保留所查版本和页码，按待查正文选择已有的节：{}",
                        settings.revision, *section, join_previews(previews)));
    }
    // Sections are appended without gaps starting from 1, so the only section of a revision has to
    // be number 1.
    if (previews.size() == 1) return 1;
    return refuse(fmt::format("请按待查的正文选择 section。第 {} 版可查的节：{}", settings.revision,
                              join_previews(previews)));
}

// The inner query picks the newest revision of each section at or before the asked one, and the
// join then fetches the start of that row's source. In SQLite, CROSS JOIN also fixes the join
// order, so the few picked rows drive the lookup.
Result<std::vector<std::string>> section_previews(const std::filesystem::path& database,
                                                  std::string_view draft_id,
                                                  std::uint32_t revision) {
    auto db = TRY(connect(database));
    const auto rows = TRY(db.query_all<std::uint32_t, std::string>(
        "SELECT s.number, substr(s.source, 1, ?3) FROM ("
        "  SELECT number, MAX(revision) AS revision FROM sections"
        "  WHERE draft=?1 AND revision<=?2 GROUP BY number ORDER BY number LIMIT ?4"
        ") CROSS JOIN sections s USING(number, revision) WHERE s.draft=?1 ORDER BY s.number",
        {draft_id, revision, kPreviewChars, kMaxPreviews + 1}));
    std::vector<std::string> previews;
    for (const auto& [number, start] : rows) {
        // The preview stops at the first picture or data URI, whichever comes earlier. When
        // neither occurs, both finds give npos and the whole start is kept. Splitting and joining
        // on white space then puts it on one line.
        const std::string words = start.substr(0, std::min(start.find("!["), start.find("data:")));
        previews.push_back(
            fmt::format("section={} {}", number, join(split_white_space(words), " ")));
    }
    // The query asks for one section more than is shown. A draft with seven sections gives five
    // rows: four stay as previews and the fifth is overwritten by the note on how to see the rest.
    if (previews.size() > kMaxPreviews) previews.back() = "其余节可用 view=excerpt 查阅";
    return previews;
}

// Walks the saved revisions of each section in order and keeps those that contain the passage when
// the one before did not. If four saves of a section have it present, present, absent, present,
// the first and the fourth count as additions. Matches in two sections are separate additions,
// even at the same revision, so they are refused as ambiguous too.
Result<Addition> locate_before_text(const std::filesystem::path& database,
                                    std::string_view draft_id, std::string_view passage) {
    if (!is_filled_within(passage, kMaxPassageChars)) {
        return refuse("before_text needs 1..160 characters from the saved Markdown");
    }
    auto db = TRY(connect(database));
    std::vector<Addition> additions;
    // instr compares literally, so wildcard characters in the passage have no special meaning. The
    // default of 0 in lag makes a section's first save count as an addition if it has the passage.
    TRY(db.for_each_row(
        "SELECT number, revision FROM ("
        "  SELECT number, revision, present,"
        "    lag(present, 1, 0) OVER (PARTITION BY number ORDER BY revision) AS was_present"
        "  FROM (SELECT number, revision, instr(source, ?2) > 0 AS present"
        "        FROM sections WHERE draft=?1)"
        ") WHERE present AND NOT was_present ORDER BY revision, number LIMIT ?3",
        {draft_id, passage, kMaxAdditionsListed + 1}, [&](const sqlite::Row& row) {
            Addition& addition = additions.emplace_back();
            return row.read_into(addition.section, addition.revision);
        }));
    if (additions.empty()) {
        return refuse(
            "No section contains before_text. Read the source for a literal fragment or specify a "
            "revision.");
    }
    if (additions.size() > 1) return refuse(TRY(describe_additions(database, draft_id, additions)));
    if (additions.front().revision <= 1) {
        return refuse("before_text already occurs in the first revision; no earlier draft exists.");
    }
    return additions.front();
}

Result<json::Value> list_drafts(const std::filesystem::path& database, const inputs::List& list) {
    // The two are rival ways to page: an offset counts from the newest draft, a draft id continues
    // below a known one.
    if (list.offset && list.before_draft_id) {
        return refuse("Omit offset when using before_draft_id");
    }
    auto db = TRY(connect(database));
    // Keeps the lookup of before_draft_id and the page itself on one state of the database.
    const auto snapshot = TRY(db.begin());
    // Without a starting draft, this bound lets the rowid filter pass the newest drafts.
    std::optional<std::int64_t> before_row = INT64_MAX;
    if (list.before_draft_id) {
        before_row = TRY(db.query_optional<std::int64_t>("SELECT rowid FROM drafts WHERE id=?",
                                                         {*list.before_draft_id}));
        if (!before_row) return refuse("Unknown before_draft_id");
    }
    const std::uint32_t offset = list.offset.value_or(0);
    // One row beyond the page tells whether another page follows. The id of the last draft kept is
    // then the next before_draft_id, and since the comparison is strict, that draft is not listed
    // twice.
    auto rows = TRY(db.query_all<std::string, std::string, std::uint32_t, std::uint32_t>(
        "SELECT id, title, revision, sections FROM drafts WHERE rowid<? "
        "ORDER BY rowid DESC LIMIT ? OFFSET ?",
        {before_row, kDraftsPerPage + 1, offset}));

    json::Value reply{{"offset", offset}, {"drafts", json::Value::array()}};
    if (cut_to_page(rows, kDraftsPerPage)) {
        reply["next_before_draft_id"] = std::get<0>(rows.back());
    }
    for (const auto& [id, title, revision, sections] : rows) {
        reply["drafts"].push_back(
            {{"draft_id", id}, {"title", title}, {"revision", revision}, {"sections", sections}});
    }
    return reply;
}

Result<json::Value> read_source(const std::filesystem::path& database, std::string_view draft_id,
                                std::uint32_t revision, std::uint32_t section, SourceWindow window,
                                inputs::ReadView view) {
    // A limit of 0 would give a next_offset equal to the offset, and a client following it would
    // never advance.
    if (window.limit < 1 || window.limit > kMaxWindowChars) {
        return refuse("limit must be 1..4000 characters");
    }
    auto db = TRY(connect(database));
    // The window is cut here rather than by SQLite, whose `substr` wraps offsets at 32 bits.
    const auto row = TRY(db.query_optional<std::string, std::uint32_t>(
        "SELECT source, revision FROM sections WHERE draft=? AND number=? AND revision<=? "
        "ORDER BY revision DESC LIMIT 1",
        {draft_id, section, revision}));
    if (!row) return refuse(std::string(kNoSuchSection));
    const auto& [source, source_revision] = *row;
    const SourceFormat format = TRY(section_source_format(db, draft_id, section, source_revision));

    json::Value reply{{"draft_id", draft_id},
                      {"revision", revision},
                      {"section", section},
                      {"section_revision", source_revision},
                      {"source_chars", count_code_points(source)},
                      {"source_format", format_name(format)}};
    if (view == inputs::ReadView::Source) {
        add_window(reply, source, window);
    } else if (view != inputs::ReadView::Summary) {
        // Here offsets and total_chars count the text after replacement, whereas source_chars
        // counts the stored source. An offset from one view therefore doesn't carry over to the
        // other.
        add_window(reply, replace_inline_attachments(source), window);
    }
    return reply;
}

// The caller needs a bare CoreError rather than a Result, so the error is taken back out of what
// refuse returns.
CoreError next_section(const DraftSettings& settings, std::uint32_t section, CoreError error) {
    if (error.code != "invalid_page") return error;
    return refuse(
               fmt::format("{} (revision {}, section {}). Pages start at 1 within each section. {}",
                           error.message, settings.revision, section,
                           continuation_hint(settings, section)))
        .value();
}

// Copies the stretches between the spans, with `copied` as the end of the last span handled. This
// relies on spans that come in ascending order and don't overlap, since otherwise the unsigned
// length would wrap. A span of bytes 1 to 30 in a text of 31 leaves the first and last byte around
// the word.
std::string replace_inline_attachments(std::string_view text) {
    std::string result;
    std::size_t copied = 0;
    for (const text::ByteRange& span : text::literal::find_inline_spans(text)) {
        result.append(text.substr(copied, span.start - copied)).append("attachment");
        copied = span.end;
    }
    return result.append(text.substr(copied));
}

}  // namespace talvine::mcp::drafts
