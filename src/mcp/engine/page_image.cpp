/*
 * Paints a page of a section, encodes it as a base64 PNG and keeps a few results for repeated
 * requests. render_page_image looks in the state's cache under the draft, page, section and three
 * revisions; a miss or a fresh request goes to draw_page, which loads the paper, builds the job
 * and renders it through render_section_page. That function and render_job_page take a ready job
 * and do not touch the cache.
 */
#include "mcp/engine/page_image.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/base64.hpp"
#include "core/export/png.hpp"
#include "mcp/drafts/section_text.hpp"
#include "mcp/error.hpp"
#include "mcp/limits.hpp"

namespace talvine::mcp::engine {
namespace {

constexpr std::size_t kMaxCachedPages = 4;

Result<CachedPage> draw_page(EngineState& state, const drafts::DraftSettings& settings,
                             const drafts::PreparedSection& section,
                             std::optional<drafts::GlyphEdits> edits, const PageKey& key,
                             const CancelFlag& cancel) {
    DraftPaper paper = TRY(load_paper(settings));
    const render::RenderJob job =
        TRY(render_input(state, settings, section, std::move(paper.background), std::move(edits)));
    const RgbaImage image =
        TRY(render_section_page(settings, section.number, job, paper.photo, cancel, key.page));
    const Bytes png = TRY(exporting::encode_page_png(paper.camera.exif, image));
    return CachedPage{key, base64_encode(png), job.params.width.has_value(), job.params.fine_edit};
}

RenderedPage copy_out(const CachedPage& page, bool cached) {
    return {page.png_base64, page.explicit_size, page.fine_edit, cached};
}

}  // namespace

Result<> check_page_number(std::uint64_t page) {
    if (page < 1 || page > kLimits.max_pages) return refuse("Invalid page number");
    return {};
}

Result<RgbaImage> render_job_page(const render::RenderJob& job,
                                  const std::optional<PaperPhoto>& photo, const CancelFlag& cancel,
                                  std::uint64_t page) {
    render::RenderOptions options = TRY(painting_options(job, photo));
    options.page_target = page;
    options.only_page = page;

    // Stays empty if the renderer does not hand over the page, which is how a number past the end
    // is noticed: page 7 of a 3-page section reaches the failure below with a count of 3.
    std::optional<RgbaImage> kept;
    const render::PageSink keep{[&](std::uint64_t, RgbaImage&& image) -> Result<> {
        kept = std::move(image);
        return {};
    }};
    const std::uint64_t pages = TRY(render::render_pages(job, cancel, options, keep)).count;
    if (kept) return *std::move(kept);
    return fail("invalid_page", fmt::format("Section has {} pages; requested {}", pages, page));
}

Result<RgbaImage> render_section_page(const drafts::DraftSettings& settings, std::uint32_t section,
                                      const render::RenderJob& job,
                                      const std::optional<PaperPhoto>& photo,
                                      const CancelFlag& cancel, std::uint64_t page) {
    Result<RgbaImage> image = render_job_page(job, photo, cancel, page);
    if (!image) return fail(drafts::next_section(settings, section, image.error()));
    return image;
}

Result<RenderedPage> render_page_image(EngineState& state, const drafts::DraftSettings& settings,
                                       const drafts::PreparedSection& section, std::uint64_t page,
                                       bool fresh, const CancelFlag& cancel) {
    TRY(check_page_number(page));
    auto edits = TRY(drafts::glyph_edits_at(settings, section));
    // A new source, settings or edits revision makes older images stop matching without removing
    // them. The edits' revision has to be read here, before the edits are moved into draw_page;
    // having no edits counts as 0.
    const PageKey key{.draft_id = settings.draft_id,
                      .page = page,
                      .section = section.number,
                      .source_revision = section.revision,
                      .settings_revision = settings.settings_revision,
                      .edits_revision = edits ? edits->revision : 0};

    // First in, first out: neither a hit nor a fresh rendering makes an entry younger.
    std::deque<CachedPage>& cache = state.render_cache;
    auto place = std::ranges::find(cache, key, &CachedPage::key);
    if (place != cache.end()) {
        if (!fresh) return copy_out(*place, true);
        // The erase returns the position of the next entry, so the new image takes over the old
        // one's turn: refreshing B in A, B, C, D leaves that order. If the rendering then fails,
        // the old entry is already gone.
        place = cache.erase(place);
    }
    // The iterator is used again after this call, so nothing that the call reaches may add to or
    // remove from the cache.
    CachedPage drawn = TRY(draw_page(state, settings, section, std::move(edits), key, cancel));
    RenderedPage result = copy_out(drawn, false);
    cache.insert(place, std::move(drawn));
    if (cache.size() > kMaxCachedPages) cache.pop_front();
    return result;
}

}  // namespace talvine::mcp::engine
