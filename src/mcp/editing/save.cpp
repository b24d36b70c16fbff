/*
 * Saves one section, either as the start of a new draft or into an existing one. A style given to
 * `save_section` selects creation; without one, the save must carry a draft id and an expected
 * revision, which are read unchecked. Both ways collect their checked data in one pending record
 * and write nothing themselves. A single write step then reserves storage where needed and
 * commits, after which the reply is extended with package, paper and formula notes.
 */
#include "mcp/editing/save.hpp"

#include <algorithm>

#include "base/numeric.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/text/inline_document.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/drafts/writes.hpp"
#include "mcp/editing/font_import.hpp"
#include "mcp/error.hpp"
#include "mcp/experience/search_hint.hpp"
#include "mcp/experience/topic_tags.hpp"
#include "mcp/limits.hpp"
#include "mcp/markdown/packages.hpp"
#include "mcp/paper/focus.hpp"
#include "mcp/paper/import.hpp"
#include "mcp/paper/metrics.hpp"
#include "mcp/storage/capacity.hpp"

namespace talvine::mcp::save {
namespace {

using drafts::SourceFormat;
using inputs::PaperScene;

// The font handle is made before the draft exists, so this number has to agree with the revision
// that the store gives a new draft.
constexpr std::uint32_t kFirstRevision = 1;

constexpr std::string_view kFormulaGuidance =
    "若本次修改涉及公式或需照抄的命令，交付前按实际页码和 region 查看候选版原尺寸裁图。"
    "先读出分子、分数线、分母及符号，再对照题意。另核对必须原样保留的命令及相邻内容。"
    "有错先修订，再看同处。";

/// A save that has passed every check and has only to be written.
struct PendingSave {
    SourceFormat format = SourceFormat::Markdown;
    /// The engine text, and the packages that it was prepared with.
    markdown::PackageSelection text;
    inputs::Style style;
    std::optional<PaperLayout> layout;
    /// These two are empty for a section of an existing draft.
    drafts::DraftCreation creation;
    // Not written to the store: they serve the focus report and then the server's cache.
    std::optional<paper::focus::PaperEdgeSamples> edge_samples;
};

// Limits the Markdown source before the worker is asked to convert it.
Result<> check_source(std::string_view source, SourceFormat format) {
    // Engine text is measured once it is known how much of it is pictures.
    if (format == SourceFormat::Markdown && count_code_points(source) > kLimits.max_text_chars) {
        return refuse("Section too long");
    }
    return {};
}

// Both formats pass through here, and for engine text it is the first check in this flow. The
// blank test matters for Markdown that is not empty itself but converts to nothing printable.
Result<> check_prepared(std::string_view prepared) {
    if (is_blank(prepared)) return refuse("Markdown produced no printable text");
    return inline_document::validate_text(prepared, kLimits);
}

/// Imports the paper, and adapts to it what the client left open in `style`.
Result<paper::ImportedPaper> adopt_paper(const inputs::Save& save, inputs::Style& style) {
    // `Plain` stands for no preset, so any other value would compete with the imported paper.
    if (style.paper != inputs::Paper::Plain) {
        return refuse("Choose either paper_path or a paper preset");
    }
    // A transparent background implies artwork only when the client named no scene; a scene given
    // outright wins.
    const bool implied_artwork = !save.paper_scene && style.transparent_background;
    const paper::PaperRequest request{
        .path = *save.paper_path,
        .font_size = style.font_size,
        .mode = save.paper_mode.value_or(inputs::PaperMode::Photo),
        .guides = save.paper_guides,
        .scene = implied_artwork ? PaperScene::Artwork : save.paper_scene};
    paper::ImportedPaper imported = TRY(paper::import_paper(request));
    PaperLayout& layout = imported.layout;
    // Recorded so that an implied scene can be told from one that the client chose.
    if (implied_artwork) layout.scene_source = SceneSource::TransparentOutput;

    // On clean notes, homework keeps relaxed handwriting only if the client itself asked for it
    // with true; left open or false, it is turned off.
    if (style.homework && layout.scene == PaperScene::CleanNotes) {
        style.relaxed_handwriting = save.style && save.style->style.relaxed_handwriting == true;
    }
    // The size is lowered to fit the rows, never raised, and only if the client gave none. At size
    // 30, a fitting size of 24 gives 24, while 40 leaves 30; a fitting size above 255 is capped by
    // the cast and changes nothing.
    if (layout.guided_rows && !layout.guided && !(save.style && save.style->font_size)) {
        const float fitting = paper::font_size_for_row(layout.line_spacing);
        style.font_size = std::min(style.font_size, saturate_cast<std::uint8_t>(fitting));
    }
    return imported;
}

// The text is checked before the paper and font are read, so a bad text fails early. `style` is a
// copy that the paper and font steps alter, which is why it is moved into the result last.
Result<PendingSave> prepare_creation(McpServer& server, const inputs::Save& save,
                                     inputs::Style style, SourceFormat format) {
    TRY(check_source(save.markdown, format));
    PendingSave pending;
    pending.format = format;
    const bool convert = format == SourceFormat::Markdown;
    // Engine text is not handed over for conversion, but the call still settles the requested
    // packages. The prepared text is then filled in from the save itself.
    pending.text = TRY(markdown::select_packages(
        server.worker_script, convert ? save.markdown : std::string_view(), save.tex_packages));
    if (!convert) pending.text.prepared = save.markdown;
    TRY(check_prepared(pending.text.prepared));

    if (save.paper_path) {
        paper::ImportedPaper imported = TRY(adopt_paper(save, style));
        // Copied here because the layout is moved into the creation data two lines on.
        pending.layout = imported.layout;
        pending.edge_samples = std::move(imported.edge_samples);
        pending.creation.paper = {std::move(imported.layout), std::move(imported.image)};
    }
    // The style must name the handle and not the client's id, as the store keeps the font's bytes
    // under the style's `font` value. For a shipped font there is no copy and the id stays.
    if (auto font = TRY(tuning::check_font_source(server, style.font, kFirstRevision))) {
        style.font = std::move(font->handle);
        pending.creation.font = std::move(font->bytes);
    }
    // The right-hand assignment runs first, so `pending.style` takes the value and the creation
    // data gets a copy of it.
    pending.creation.style = pending.style = std::move(style);
    return pending;
}

Result<PendingSave> prepare_update(const McpServer& server, const inputs::Save& save,
                                   SourceFormat format) {
    const std::string& id = *save.draft_id;
    sqlite::Database db = TRY(drafts::connect(server.database));
    // No revision is named, so the settings are those of the head.
    drafts::DraftSettings head = TRY(drafts::settings_at(server.database, db, id, std::nullopt));
    // The stored format of a section wins over a Markdown request, so new text for an engine
    // section is kept unconverted. A save that names no section keeps the requested format.
    if (format == SourceFormat::Markdown && save.section) {
        format = TRY(drafts::section_source_format(db, id, *save.section, head.revision));
    }
    TRY(check_source(save.markdown, format));
    // Refuses a stale save before the worker spends time on converting it.
    TRY(drafts::check_expected_revision(head.revision, *save.expected_revision));

    PendingSave pending;
    pending.format = format;
    pending.style = std::move(head.style);
    pending.layout = std::move(head.paper_layout);
    markdown::PackageSelection& text = pending.text;
    // The packages come from the draft, so that a new section is converted under the same ones as
    // the rest.
    text.packages = TRY(drafts::tex_packages(server.database, id));
    text.prepared =
        format == SourceFormat::Engine
            ? save.markdown
            : TRY(markdown::prepare_section(server.worker_script, save.markdown, text.packages));
    TRY(check_prepared(text.prepared));
    return pending;
}

/// What the save adds to the home. Markdown is small enough not to count.
std::uint64_t large_bytes(const PendingSave& pending) {
    // With a 3 MB paper, a 1 MB font and 2 MB of engine text, the sum is 3 + 1 + 4 = 8 MB.
    // Markdown without paper or font gives 0.
    std::uint64_t bytes = 0;
    if (pending.creation.paper) bytes += pending.creation.paper->image.size();
    if (pending.creation.font) bytes += pending.creation.font->size();
    // Engine text, with its pictures, is stored both as the source and as the prepared text.
    if (pending.format == SourceFormat::Engine) bytes += 2 * pending.text.prepared.size();
    return bytes;
}

Result<json::Value> write(const McpServer& server, const inputs::Save& save, PendingSave& pending) {
    // Declared outside the `if` so that the lock lasts until the draft is saved; otherwise another
    // save could use up the space just checked. A save of 0 bytes takes no lock.
    std::optional<storage::StorageLock> lock;
    if (const std::uint64_t bytes = large_bytes(pending); bytes > 0) {
        lock = TRY(storage::check_capacity(server.storage_state, bytes));
    }
    // Only a new draft needs a package snapshot.
    if (pending.creation.style) {
        pending.creation.tex_packages = TRY(markdown::package_snapshot_json(pending.text));
    }
    return drafts::save_sections(server.database, save, pending.text.prepared, pending.creation,
                                 drafts::SaveMode::Save, pending.format);
}

void report_packages(const markdown::PackageSelection& text, json::Value& reply) {
    reply["tex_package_ids"] = markdown::collect_ids(text.packages);
    if (text.warning_count == 0) return;
    reply["tex_package_warnings"] = text.warnings;
    reply["tex_package_warning_count"] = text.warning_count;
}

/// Also keeps the samples, which saves the first preview from taking them again.
void report_paper_focus(McpServer& server, paper::focus::PaperEdgeSamples samples,
                        json::Value& reply) {
    const std::string id = reply["draft_id"];
    // A new draft has just its first revision and section, hence the fixed numbers.
    reply["paper_focus_check"] =
        paper::focus::analyze_paper_focus(samples, {id, kFirstRevision, 1, 1}, false);
    reply["photo_ink_preview_arguments"] = {{"draft_id", id},
                                            {"revision", kFirstRevision},
                                            {"section", 1},
                                            {"page", 1},
                                            {"view", server.preserve_reviews ? "image" : "review"}};
    // Moved last, because the analysis above still reads the samples.
    server.paper_edge_cache.insert(id, std::move(samples));
}

// Id, revision and section are taken from the reply, so the suggested preview shows the text just
// saved and not an earlier state.
json::Value formula_review(const json::Value& reply) {
    json::Value arguments{{"view", "image"}, {"export_blur_px", 0}};
    for (const char* key : {"draft_id", "revision", "section"}) {
        arguments[key] = json::member(reply, key);
    }
    return {{"tool", "preview_handwriting"},
            {"arguments", std::move(arguments)},
            {"guidance", kFormulaGuidance}};
}

}  // namespace

Result<json::Value> save_section(McpServer& server, const inputs::Save& save,
                                 std::optional<inputs::Style> style, SourceFormat format) {
    PendingSave pending = TRY(style ? prepare_creation(server, save, *std::move(style), format)
                                    : prepare_update(server, save, format));
    // From here on the draft is saved. The steps below only add to the reply and return no error
    // of their own, so a client is not told of a failure after a successful write.
    json::Value reply = TRY(write(server, save, pending));

    report_packages(pending.text, reply);
    // Samples are set together with the layout, so `layout` holds a value whenever the first test
    // passes.
    if (pending.edge_samples && pending.layout->scene == PaperScene::Photographed) {
        report_paper_focus(server, *std::move(pending.edge_samples), reply);
    }
    const std::string& prepared = pending.text.prepared;
    if (auto hint = experience::experience_search_hint(pending.style, pending.layout, prepared,
                                                       save.markdown)) {
        reply["experience_search"] = *std::move(hint);
    }
    if (experience::has_formula(save.markdown, prepared)) {
        reply["formula_review"] = formula_review(reply);
    }
    return reply;
}

}  // namespace talvine::mcp::save
