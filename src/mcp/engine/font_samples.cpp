/*
 * Renders the same page of a draft in its current font and in one or two candidates, and replies
 * with labelled images for comparison. The subject is loaded once and shared by all samples, so
 * they differ in the font and, for candidates, in leaving out the glyph edits. Each font is
 * loaded, rendered, cropped, shrunk if large and added to the sheet before the next one is loaded.
 * The sheet collects JSON and content items side by side and joins them at the end.
 */
#include "mcp/engine/font_samples.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "base/base64.hpp"
#include "base/json/record.hpp"
#include "core/export/png.hpp"
#include "core/imaging/resample.hpp"
#include "mcp/drafts/section_text.hpp"
#include "mcp/engine/draft_fonts.hpp"
#include "mcp/engine/page_image.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::engine::font_samples {
namespace {

// The current font isn't counted, so a reply has at most three samples.
constexpr std::size_t kMaxCandidates = 2;
constexpr std::uint32_t kMaxSampleSide = 640;

// The comparison notes warn that another font may move line and page breaks, so the same position
// may show other words.
constexpr std::string_view kCroppedNote =
    "各图取自同一页码和同一纸面位置。换字可能改变换行和分页，请核对裁区内的文字是否仍是同一句。";
constexpr std::string_view kWholePageNote =
    "各图取相同页码。换字可能改变换行和分页，请按实际出现的文字比较。";
constexpr std::string_view kPlacementNote =
    "当前样张保留本节手摆位置和其他局部调整。备选样张按新字体重新排版，采纳参数会保护已有调整。";
constexpr std::string_view kBackgroundNote =
    "本稿已开启透明 PNG。这里临时显示底纸以比较字体，稿件的 PNG 预览和导出仍使用透明背景。";

using Crop = std::optional<std::array<std::uint32_t, 4>>;

/// The page that every sample shows.
struct Subject {
    drafts::DraftSettings settings;
    drafts::PreparedSection section;
    std::uint64_t page = 1;
    std::optional<drafts::GlyphEdits> edits;
    DraftPaper paper;
    Crop crop;
};

// `is_current` decides whether the draft's glyph edits apply, whether a missing page is an error
// and whether the sample offers arguments for a change.
struct SampleFont {
    std::string id;
    std::string name;
    fonts::FontRef face;
    bool is_current = false;
};

Result<Subject> load_subject(const std::filesystem::path& database,
                             const inputs::FontSample& request) {
    // Without a request for them, page 1 and, further down, section 1 are shown.
    Subject subject{.page = request.page.value_or(1), .crop = request.crop};
    subject.settings = TRY(drafts::load_settings_at(database, request.draft_id, request.revision));
    TRY(check_page_number(subject.page));
    subject.section = TRY(load_section(subject.settings, request.section.value_or(1)));
    // Needs both the settings and the section, so it comes after the two loads above.
    subject.edits = TRY(drafts::glyph_edits_at(subject.settings, subject.section));
    subject.paper = TRY(load_paper(subject.settings));
    return subject;
}

Result<SampleFont> load_font(local_fonts::LocalFontCatalog& catalog, EngineState& state,
                             const drafts::DraftSettings& settings, const std::string& id) {
    // The id doubles as the name unless the local catalog supplies a better one below.
    SampleFont font{.id = id, .name = id, .is_current = id == current_font(settings)};
    // Uploads and files of the font directory go through the cached loader. Any other id is looked
    // up in the local catalog.
    if (id.starts_with(kUploadPrefix) || std::ranges::binary_search(state.font_files, id)) {
        font.face = TRY(load_draft_font(state, settings, id));
    } else {
        const local_fonts::LocalFontFile file = TRY(catalog.read_font(id));
        font.name = file.entry.name;
        // Read and parsed again for every sample, so no later one asks for its glyphs.
        font.face = TRY(fonts::parse_font(file.bytes, fonts::KeepGlyphs::No));
    }
    return font;
}

Result<RgbaImage> cut_sample(const RgbaImage& page, const Crop& crop) {
    // Without a crop the rectangle is the whole page, which then passes the same test.
    const auto [x, y, width, height] = crop.value_or(std::array{0u, 0u, page.width, page.height});
    // The sums are made in 64 bits, as in 32 bits an x of 4294967295 with a width of 1 would wrap
    // to 0 and pass.
    if (width == 0 || height == 0 || std::uint64_t{x} + width > page.width ||
        std::uint64_t{y} + height > page.height) {
        return refuse(fmt::format("crop must be a nonempty rectangle within the {} × {} output",
                                  page.width, page.height));
    }
    RgbaImage region = page.crop(x, y, width, height);
    const std::uint32_t longer = std::max(width, height);
    if (longer <= kMaxSampleSide) return region;
    // Scales a side so that the longer one becomes 640: 1000 × 500 gives 640 × 320. The division
    // rounds down, so 3000 × 2 would lose its height without the minimum of 1.
    const auto shrunk = [&](std::uint64_t side) {
        return std::max(1u, static_cast<std::uint32_t>(side * kMaxSampleSide / longer));
    };
    return imaging::resize(region, shrunk(width), shrunk(height), imaging::Filter::Area);
}

/// The reply, built up one font at a time.
class SampleSheet {
public:
    SampleSheet(const Subject& subject, bool has_candidates)
        : subject_(subject), reply_{{"draft_id", subject.settings.draft_id},
                                    {"revision", subject.settings.revision},
                                    {"section", subject.section.number},
                                    {"page", subject.page},
                                    {"crop", json::to_value(subject.crop)},
                                    {"current_font", current_font(subject.settings)}} {
        // If the request named just the current font, there is nothing to compare and no note
        // about layout.
        if (!has_candidates) return;
        reply_["content_note"] = subject.crop ? kCroppedNote : kWholePageNote;
        if (subject.edits) reply_["placement_note"] = kPlacementNote;
    }

    // Adds either a sample or, for a candidate whose new layout lacks the page, a notice. Any
    // other failure ends the whole request.
    Result<> add(EngineState& state, const SampleFont& font, const CancelFlag& cancel) {
        // Glyph edits belong to the layout of the font that they were made in.
        render::RenderJob job = TRY(
            build_render_job(state, subject_.settings, subject_.section, subject_.paper.background,
                             font.is_current ? subject_.edits : std::nullopt, font.face));
        // Clears the flag in this job alone, so the paper shows behind the writing, and records
        // that it had been set.
        if (std::exchange(job.params.transparent_background, false)) {
            reply_["background_note"] = kBackgroundNote;
        }
        const Result<RgbaImage> page =
            render_job_page(job, subject_.paper.photo, cancel, subject_.page);
        if (page) return add_sample(font, *page);
        // The current font must have the requested page, so its absence is an error. A candidate
        // may need fewer pages, and the other samples are still worth showing.
        if (font.is_current || page.error().code != "invalid_page") {
            return fail(
                drafts::next_section(subject_.settings, subject_.section.number, page.error()));
        }
        add_unavailable(font);
        return {};
    }

    // Uses the sheet up: the reply and the items are moved out, hence the call on an rvalue.
    ToolResult finish() && {
        // These views point into `reply_`, so the summary must be formatted before the reply is
        // moved away.
        std::vector<std::string_view> notes;
        for (const char* key : {"content_note", "placement_note", "background_note"}) {
            if (const auto note = json::as_string(json::member(reply_, key))) {
                notes.push_back(*note);
            }
        }
        std::string summary = fmt::format(
            "第 {} 版 · 第 {} 节第 {} 页。第一张为当前字体。"
            "请比较字形、粗细，以及英文和数字是否清楚。若保留当前字体，无需改稿。\n{}\n{}",
            subject_.settings.revision, subject_.section.number, subject_.page,
            fmt::join(notes, "\n"), json::dump(reply_));
        ToolResult result = json_tool_result(std::move(reply_), std::move(summary));
        // The labels and images follow whatever content the JSON result already has, in the order
        // in which the fonts were added.
        std::ranges::move(items_, std::back_inserter(result.content));
        return result;
    }

private:
    Result<> add_sample(const SampleFont& font, const RgbaImage& page) {
        const RgbaImage image = TRY(cut_sample(page, subject_.crop));
        const Bytes png = TRY(exporting::encode_png(image));
        reply_["native_size"] = {page.width, page.height};
        reply_["sample_size"] = {image.width, image.height};

        json::Value sample{{"font", font.id}, {"name", font.name}};
        if (!font.is_current) {
            // Ready-made arguments for adopting this font. They carry the revision that was
            // rendered, so the choice stays tied to what the sample showed.
            sample["tune_arguments"] = {{"draft_id", subject_.settings.draft_id},
                                        {"expected_revision", subject_.settings.revision},
                                        {"changes", {{"font", font.id}}},
                                        {"preserve_local_adjustments", true}};
        }
        reply_["samples"].push_back(std::move(sample));
        // The label goes in directly before its image, which is how a reader can tell which font
        // each image shows.
        items_.push_back(text_item((font.is_current ? "当前字体 · " : "备选字体 · ") + font.name));
        items_.push_back(png_item(base64_encode(png)));
        return {};
    }

    void add_unavailable(const SampleFont& font) {
        const std::string message = fmt::format("备选字体 {} 重新分页后，第 {} 节没有第 {} 页。",
                                                font.name, subject_.section.number, subject_.page);
        reply_["unavailable_samples"].push_back({{"font", font.id},
                                                 {"name", font.name},
                                                 {"section", subject_.section.number},
                                                 {"page", subject_.page},
                                                 {"reason", "page_missing_after_reflow"},
                                                 {"message", message}});
        // The notice takes the place of the label and image, so the order of the candidates is
        // kept.
        items_.push_back(text_item(message));
    }

    // Held by reference, so the subject must outlive the sheet.
    const Subject& subject_;
    json::Value reply_;
    std::vector<json::Value> items_;
};

}  // namespace

Result<ToolResult> render_font_samples(McpServer& server, EngineState& state,
                                       const inputs::FontSample& request,
                                       const CancelFlag& cancel) {
    // Counts the ids as sent, before duplicates are dropped.
    if (request.fonts.empty() || request.fonts.size() > kMaxCandidates) {
        return refuse("Supply one or two candidate font IDs");
    }
    const Subject subject = TRY(load_subject(server.database, request));
    // The current font goes first because the summary says that the first image shows it.
    std::vector<std::string> ids{current_font(subject.settings)};
    for (const std::string& id : request.fonts) {
        // Drops repeats, including the current font: with "a.ttf" in force, a request for "a.ttf"
        // and "b.otf" renders each once.
        if (std::ranges::count(ids, id) == 0) ids.push_back(id);
    }

    SampleSheet sheet(subject, ids.size() > 1);
    for (const std::string& id : ids) {
        // Checked before each font, so a cancelled request doesn't load another one.
        TRY(check_cancelled(cancel));
        const SampleFont font =
            TRY(load_font(server.local_font_catalog, state, subject.settings, id));
        TRY(sheet.add(state, font, cancel));
    }
    return std::move(sheet).finish();
}

}  // namespace talvine::mcp::engine::font_samples
