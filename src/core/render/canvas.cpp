#include "core/render/canvas.hpp"

#include <algorithm>
#include <utility>

#include "base/base64.hpp"
#include "core/export/png.hpp"
#include "core/fine_edit/apply.hpp"
#include "core/imaging/blend.hpp"
#include "core/imaging/paper/photo_look.hpp"
#include "core/render/ink/effects.hpp"
#include "core/render/ink/paper_page.hpp"
#include "core/render/ink/text_ink.hpp"

namespace talvine::render {
namespace {

constexpr std::uint64_t kPageInkBudgetBytes = 32'000'000;

Result<std::string> base64_png(const RgbaImage& image) {
    return base64_encode(TRY(exporting::encode_png(image)));
}

/// None unless the edits were made on the layout with this key: they would name other glyphs.
EditsByGlyph edits_by_glyph(std::string_view key, const RenderJob& job) {
    const auto& edits = job.params.fine_edits;
    if (!edits || edits->key != key) return {};
    EditsByGlyph by_glyph;
    for (const Adjustment& adjustment : edits->glyphs) {
        by_glyph[adjustment.id] = &adjustment;
    }
    return by_glyph;
}

}  // namespace

Canvas::Canvas(RgbaImage blank, const RenderJob& job, const Parameters& config,
               const RenderOptions& options, const Sink& sink, const CancelFlag& cancel)
    : job_(job),
      config_(config),
      options_(options),
      sink_(sink),
      cancel_(cancel),
      width_(blank.width),
      height_(blank.height),
      page_(std::move(blank)) {
    const bool is_picture = !options.transparent && !job.params.width;
    if (is_picture && options.page_target > 1) paper_template_ = page_;
    if (!config.fine_edit) {
        coverage_ = InkCoverage(width_, height_);
        if (config.ink_layers) ink_layer_.emplace(width_, height_);
        return;
    }
    fine_keys_ = fine_edit::fine_layout_key(job.text, job.params);
    edits_by_glyph_ = edits_by_glyph(fine_keys_.key, job);
}

bool Canvas::is_kept() const {
    return !std::holds_alternative<CountingSink>(sink_) &&
           options_.only_page.value_or(page_count_ + 1) == page_count_ + 1;
}

RgbaImage& Canvas::ink_target() {
    if (ink_layer_) return *ink_layer_;
    page_is_blank_ = false;
    return page_;
}

void Canvas::add_text(const GrayImage& coverage, int x, int y) {
    coverage_.blit_max(coverage, x, y);
}

Result<> Canvas::commit_text_ink(Rng& rng) {
    if (config_.fine_edit) return {};
    if (!is_kept()) return ink::skip_text_ink(coverage_, config_, rng, cancel_);
    return ink::apply_text_ink(coverage_, ink_target(), config_, rng, cancel_);
}

Result<> Canvas::draw_rigid(const ink::RigidStroke& stroke, Rng& rng) {
    // Where a table's ink lands decides where the next line goes, so it is always drawn.
    if (is_kept() || !stroke.column_profile.empty()) {
        return ink::draw_rigid_stroke(ink_target(), stroke, config_, rng, cancel_);
    }
    ink::place_rigid_stroke(stroke, width_, height_, config_, rng);
    return {};
}

void Canvas::overlay(const RgbaImage& picture, int x, int y) {
    page_is_blank_ = false;
    for (std::int64_t row = 0; row < picture.height; ++row) {
        for (std::int64_t column = 0; column < picture.width; ++column) {
            const Rgba color = picture.at(column, row);
            if (color.a == 0 || !page_.contains(x + column, y + row)) continue;
            imaging::blend_pixel(page_.at(x + column, y + row), color);
        }
    }
}

Result<> Canvas::push_item(fine_edit::FineGlyphImage item) {
    const std::uint64_t bytes = item.coverage.pixels.size();
    if (bytes > ink_budget_left()) return fail("invalid_layout", "当前页的墨迹超过内存预算");
    ink_used_ += bytes;
    items_.push_back(std::move(item));
    return {};
}

std::uint64_t Canvas::ink_budget_left() const {
    return kPageInkBudgetBytes - ink_used_;
}

Result<> Canvas::hand_on(Rng& rng) {
    TRY(check_cancelled(cancel_));
    if (page_count_ >= job_.limits.max_pages) return fail("page_limit", "页数超出限制");
    TRY(commit_text_ink(rng));
    if (is_kept()) TRY(std::visit([this](const auto& sink) { return deliver(sink); }, sink_));
    ++page_count_;
    return {};
}

void Canvas::start_next_page() {
    items_.clear();
    ink_used_ = 0;
    // A page that nobody keeps may as well start out with old ink on it.
    const bool intact = page_.width == width_ && page_.height == height_ && !page_.empty();
    if (!is_kept() && intact) return;

    if (ink_layer_) std::ranges::fill(ink_layer_->pixels, Rgba{});
    if (std::exchange(page_is_blank_, true)) return;
    if (!options_.transparent) {
        if (!paper_template_) paper_template_ = ink::new_paper_page(width_, height_, job_.params);
        page_ = *paper_template_;
    } else if (intact) {
        std::ranges::fill(page_.pixels, Rgba{});
    } else {
        page_ = RgbaImage(width_, height_);
    }
}

Result<> Canvas::paint_items() {
    for (const fine_edit::FineGlyphImage& item : items_) {
        const auto edit = edits_by_glyph_.find(item.id);
        const Adjustment* adjustment = edit != edits_by_glyph_.end() ? edit->second : nullptr;
        TRY(fine_edit::apply_fine_edits(page_, item, job_.params, adjustment, cancel_));
    }
    return {};
}

Result<> Canvas::deliver(const PageSink& sink) {
    page_is_blank_ = false;
    TRY(paint_items());
    if (ink_layer_) {
        page_ = TRY(ink::colorize_ink(std::move(page_), ink::apply_ink_effects(*ink_layer_),
                                      job_.params, cancel_));
    }
    if (const auto& photo = options_.photo) {
        return sink.accept(
            page_count_, TRY(imaging::apply_photo_look(photo->projection, photo->photograph, page_,
                                                       job_.params, cancel_)));
    }
    return sink.accept(page_count_, std::move(page_));
}

Result<std::string> Canvas::encoded_paper() {
    if (!page_is_blank_) return base64_png(page_);
    if (!encoded_blank_page_) encoded_blank_page_ = TRY(base64_png(page_));
    return *encoded_blank_page_;
}

Result<> Canvas::deliver(const PacketSink& sink) {
    if (!config_.fine_edit && !ink_layer_) return fail("invalid_parameter", "ink_layers");

    LayeredPagePacket packet;
    TRY(check_cancelled(cancel_));
    packet.paper = TRY(encoded_paper());
    TRY(check_cancelled(cancel_));
    if (ink_layer_) {
        packet.ink =
            TRY(base64_png(ink::coverage_layer_image(ink::apply_ink_effects(*ink_layer_))));
    } else {
        packet.fine = TRY(fine_edit::render_fine_pages(fine_keys_, items_, cancel_));
    }
    if (!sink.camera_exif.empty()) packet.camera_exif = base64_encode(sink.camera_exif);

    TRY(sink.accept_packet(options_.only_page ? 0 : page_count_, std::move(packet)));
    if (sink.report_progress) TRY(sink.report_progress(page_count_ + 1));
    return check_cancelled(cancel_);
}

Result<> Canvas::deliver(const GlyphSink& sink) {
    return sink.accept_glyphs(page_count_, std::move(items_));
}

}  // namespace talvine::render
