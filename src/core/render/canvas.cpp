/*
 * Collects the glyphs of one page at a time and turns them into what the sink takes: a painted
 * page, a packet of separate paper and ink, or the glyphs themselves. The caller pushes glyphs,
 * calls `hand_on`, then `start_next_page`, which empties the list and restores the paper. Nothing
 * is painted until the hand-over, so glyphs can still be taken back before it. `page_is_blank_`
 * links the steps: it tells whether the paper must be restored and whether its cached encoding may
 * be used.
 */
#include "core/render/canvas.hpp"

#include <algorithm>
#include <utility>

#include "base/base64.hpp"
#include "core/export/png.hpp"
#include "core/fine_edit/apply.hpp"
#include "core/imaging/blend.hpp"
#include "core/imaging/page_memory.hpp"
#include "core/imaging/paper/photo_look.hpp"
#include "core/render/ink/effects.hpp"
#include "core/render/ink/paper_page.hpp"

namespace talvine::render {
namespace {

constexpr std::uint64_t kPageInkBudgetBytes = 32'000'000;

Result<std::string> base64_png(const RgbaImage& image) {
    return base64_encode(TRY(exporting::encode_png(image)));
}

/// None unless the edits were made on the layout with this key: they would name other glyphs.
EditsByGlyph edits_by_glyph(std::string_view key, const RenderJob& job) {
    // The map points into the job's own edits, so the job must outlive it. If an id occurs twice,
    // the later adjustment wins.
    const auto& edits = job.params.fine_edits;
    if (!edits || edits->key != key) return {};
    EditsByGlyph by_glyph;
    for (const Adjustment& adjustment : edits->glyphs) {
        by_glyph[adjustment.id] = &adjustment;
    }
    return by_glyph;
}

/// The ink's opacity, weight and softness are effects of ink kept apart from the paper: a job
/// that keeps it neither in layers nor in glyphs is drawn in its fill alone.
Parameters paint_look(const Parameters& params) {
    Parameters look = params;
    if (params.fine_edit || params.ink_layers) return look;
    look.ink_opacity = 100;
    look.ink_thickness = 0;
    look.ink_softness = 0;
    return look;
}

}  // namespace

// Members are initialised in the order of their declaration: `width_` and `height_` are read from
// `blank` before `page_` takes it over, and `paper_` needs both.
Canvas::Canvas(RgbaImage blank, const RenderJob& job, const Parameters& config,
               const RenderOptions& options, const Sink& sink, const CancelFlag& cancel)
    : job_(job),
      config_(config),
      options_(options),
      sink_(sink),
      cancel_(cancel),
      width_(blank.width),
      height_(blank.height),
      paint_look_(paint_look(job.params)),
      paper_(paper_parameters(job.params, width_, height_)),
      page_(std::move(blank)) {
    // Without a width in the settings the page is the background image, which cannot be drawn
    // again from parameters; a copy is kept if more pages are to come.
    const bool is_picture = !options.transparent && !job.params.width;
    if (is_picture && options.page_target > 1) paper_template_ = page_;
    if (!job.params.fine_edit) {
        // `fine_edit` takes precedence over `ink_layers`: with both set there is no ink layer, and
        // packets carry the fine page instead.
        if (job.params.ink_layers) ink_layer_ = imaging::reused_image(width_, height_, Rgba{});
        return;
    }
    fine_keys_ = fine_edit::fine_layout_key(job.text, job.params);
    edits_by_glyph_ = edits_by_glyph(fine_keys_.key, job);
}

Canvas::~Canvas() {
    imaging::keep_page_memory(std::move(page_));
    if (ink_layer_) imaging::keep_page_memory(std::move(*ink_layer_));
    if (paper_template_) imaging::keep_page_memory(std::move(*paper_template_));
}

// `page_count_` counts finished pages, while `only_page` starts at 1: for `only_page` 3, the page
// is kept while the count is 2.
bool Canvas::is_kept() const {
    return !std::holds_alternative<CountingSink>(sink_) &&
           options_.only_page.value_or(page_count_ + 1) == page_count_ + 1;
}

// Coverage takes one byte per pixel, so a glyph of 200 by 160 uses 32,000 bytes and a thousand of
// them fill the budget. Checking before adding keeps `ink_used_` within the budget, so that
// `ink_budget_left` cannot wrap around.
Result<> Canvas::push_item(fine_edit::FineGlyphImage item) {
    const std::uint64_t bytes = item.coverage.pixels.size();
    if (bytes > ink_budget_left()) return fail("invalid_layout", "当前页的墨迹超过内存预算");
    ink_used_ += bytes;
    items_.push_back(std::move(item));
    return {};
}

// Subtracts the sizes it finds now, so a kept item's coverage must not change size after
// `push_item`. With ten items, `first` 7 drops the last three, and `first` 10 drops none.
void Canvas::drop_items(std::size_t first) {
    if (first >= items_.size()) return;
    for (auto item = items_.begin() + std::ptrdiff_t(first); item != items_.end(); ++item) {
        ink_used_ -= item->coverage.pixels.size();
    }
    items_.erase(items_.begin() + std::ptrdiff_t(first), items_.end());
}

std::uint64_t Canvas::ink_budget_left() const {
    return kPageInkBudgetBytes - ink_used_;
}

Result<> Canvas::hand_on() {
    TRY(check_cancelled(cancel_));
    // Skipped pages count too: with a limit of 3, the fourth call fails whether or not its page is
    // wanted.
    if (page_count_ >= job_.limits.max_pages) return fail("page_limit", "页数超出限制");
    if (is_kept()) TRY(std::visit([this](const auto& sink) { return deliver(sink); }, sink_));
    // Raised only after delivery, so sinks see page numbers from 0. `is_kept` speaks of the next
    // page from here on.
    ++page_count_;
    return {};
}

void Canvas::start_next_page() {
    items_.clear();
    ink_used_ = 0;
    // A page that nobody keeps may as well start out with old ink on it.
    const bool intact = page_.width == width_ && page_.height == height_ && !page_.empty();
    // `page_is_blank_` stays as it was, so the next page that is kept still gets its paper
    // restored.
    if (!is_kept() && intact) return;

    // A page that took no ink, as when only glyphs are handed on, needs no new paper.
    if (std::exchange(page_is_blank_, true)) return;
    if (paper_template_) {
        page_ = *paper_template_;
    } else if (options_.transparent && intact) {
        fill_pixels(page_.pixels, Rgba{});
    } else if (options_.transparent) {
        page_ = imaging::reused_image(width_, height_, Rgba{});
    } else if (intact) {
        // Drawn again as fast as a template would be copied, and in the memory of the page
        // before: a job holds one page at a time, however many it has.
        ink::repaint_paper_page(page_, paper_);
    } else {
        page_ = ink::new_paper_page(width_, height_, paper_);
    }
}

Result<> Canvas::paint_items(bool (*wanted)(const fine_edit::FineGlyphImage&)) {
    for (const fine_edit::FineGlyphImage& item : items_) {
        if (!wanted(item)) continue;
        page_is_blank_ = false;
        const auto edit = edits_by_glyph_.find(item.id);
        // Null when the glyph has no edit, as for every glyph of a job without `fine_edit`.
        const Adjustment* adjustment = edit != edits_by_glyph_.end() ? edit->second : nullptr;
        TRY(fine_edit::apply_fine_edits(page_, item, paint_look_, adjustment, cancel_));
    }
    return {};
}

// Requires `ink_layer_`. The layer is reused, so it is cleared first or the writing of the page
// before would show through.
Result<InkCoverage> Canvas::writing_coverage() {
    RgbaImage& layer = *ink_layer_;
    fill_pixels(layer.pixels, Rgba{});
    for (const fine_edit::FineGlyphImage& item : items_) {
        if (item.illustration) continue;
        TRY(check_cancelled(cancel_));
        const GrayImage& coverage = item.coverage;
        for (std::int64_t row = 0; row < coverage.height; ++row) {
            for (std::int64_t column = 0; column < coverage.width; ++column) {
                const std::uint8_t alpha = coverage.at(column, row);
                const std::int64_t x = item.x + column;
                const std::int64_t y = item.y + row;
                // Glyphs may hang over the edge of the page; the part outside is dropped.
                if (alpha == 0 || !layer.contains(x, y)) continue;
                imaging::blend_pixel(layer.at(x, y), {0, 0, 0, alpha});
            }
        }
    }
    return ink::apply_ink_effects(layer);
}

Result<> Canvas::deliver(const PageSink& sink) {
    // Set even if no glyph is painted, because `page_` may be moved out below and an empty page
    // must not pass for blank paper.
    page_is_blank_ = false;
    TRY(paint_items([](const fine_edit::FineGlyphImage&) { return true; }));
    if (const auto& photo = options_.photo) {
        return sink.accept(
            page_count_, TRY(imaging::apply_photo_look(photo->projection, photo->photograph, page_,
                                                       job_.params, cancel_)));
    }
    return sink.accept(page_count_, std::move(page_));
}

// Blank paper is encoded once and the string reused, which spares fine pages, whose glyphs are
// never painted here, an encoding each.
Result<std::string> Canvas::encoded_paper() {
    if (!page_is_blank_) return base64_png(page_);
    if (!encoded_blank_page_) encoded_blank_page_ = TRY(base64_png(page_));
    return *encoded_blank_page_;
}

Result<> Canvas::deliver(const PacketSink& sink) {
    if (!job_.params.fine_edit && !ink_layer_) return fail("invalid_parameter", "ink_layers");

    LayeredPagePacket packet;
    TRY(check_cancelled(cancel_));
    // Without a fine page, illustrations stay on the paper, where the ink's look does not reach.
    if (ink_layer_)
        TRY(paint_items(
            [](const fine_edit::FineGlyphImage& item) { return item.illustration.has_value(); }));
    packet.paper = TRY(encoded_paper());
    TRY(check_cancelled(cancel_));
    if (ink_layer_) {
        packet.ink = TRY(base64_png(ink::coverage_layer_image(TRY(writing_coverage()))));
    } else {
        packet.fine = TRY(fine_edit::render_fine_pages(fine_keys_, items_, cancel_));
    }
    if (!sink.camera_exif.empty()) packet.camera_exif = base64_encode(sink.camera_exif);

    // A single wanted page is numbered 0 in its packet, whatever its place in the job: for
    // `only_page` 3 the packet says 0, while the progress below says 3.
    TRY(sink.accept_packet(options_.only_page ? 0 : page_count_, std::move(packet)));
    if (sink.report_progress) TRY(sink.report_progress(page_count_ + 1));
    return check_cancelled(cancel_);
}

Result<> Canvas::deliver(const GlyphSink& sink) {
    // Leaves `items_` moved from and `ink_used_` unchanged; `start_next_page` resets both.
    return sink.accept_glyphs(page_count_, std::move(items_));
}

}  // namespace talvine::render
