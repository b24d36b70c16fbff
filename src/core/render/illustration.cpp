/*
 * Places one picture in the flow of the text: it finishes the pending line, decodes and sizes the
 * picture, turns the page if there is no room, then draws it and moves the pen below. `PageState`
 * carries the position through these steps, so the line has to be drawn before the remaining room
 * is measured. Failures return early through `TRY`, while a stopped page ends the work without an
 * error.
 */
#include "core/render/illustration.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/base64.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "core/imaging/decode.hpp"
#include "core/imaging/illustration.hpp"
#include "core/render/illustration_pieces.hpp"
#include "core/render/ink/effects.hpp"
#include "core/render/line.hpp"

namespace talvine::render::illustration {
namespace {

/// Decodes a data URI or bare base64, refusing it by its length first.
Result<RgbaImage> decode_source(std::string_view source, const ResourceLimits& limits) {
    if (const auto parts = split_once(source, ",")) source = parts->second;
    const std::string payload = join(split_white_space(source), "");
    // Base64 spends four characters on three bytes, so a limit of 3000 bytes admits 4004
    // characters. The saturating product keeps a huge limit from wrapping round to a small one.
    if (payload.size() > saturating_mul(limits.max_file_bytes, 4) / 3 + 4) {
        return fail("upload_limit", "插图过大");
    }
    const std::optional<Bytes> bytes = base64_decode(payload);
    if (!bytes) return fail("invalid_image", "插图不是有效的 Base64 数据");
    return imaging::decode_image_limited(*bytes, limits);
}

std::uint32_t whole_pixels(float length) {
    return std::max(saturate_cast<std::uint32_t>(length), 1U);
}

Result<> draw_sketch(PageState& page, const RgbaImage& picture, const PlacedSketch& placed) {
    Canvas& canvas = page.canvas;
    auto parts = TRY(render_illustration(picture, placed, canvas.ink_budget_left(), page.cancel));
    for (fine_edit::FineGlyphImage& part : parts) {
        TRY(canvas.push_item(std::move(part)));
    }
    return {};
}

}  // namespace

Result<> place_illustration(PageState& page, const RenderJob& job, const Unit& unit,
                            std::size_t unit_index) {
    TRY(draw_line(page));
    if (page.stopped) return {};
    PageState::LeadIns lead_ins = std::exchange(page.lead_ins, {});
    // Unless the last of these lines leads into a block, they have no tie to the picture and none
    // is carried overleaf with it.
    if (!lead_ins.lines.empty() && lead_ins.lines.back().leads_in != PageState::LeadsIn::to_block) {
        lead_ins = {};
    }

    const Parameters& config = page.config;
    const text::Image& image = *unit.lead().as<text::Image>();
    const RgbaImage picture = TRY(decode_source(image.source, job.limits));
    const float line_width =
        static_cast<float>(page.canvas.width()) - config.left_margin - config.right_margin;
    const float scale = imaging::parse_illustration_scale(image.alt);
    RgbaImage sized = imaging::prepare_illustration_image(
        picture, whole_pixels(line_width), whole_pixels(page.writing_height()), scale);

    auto height = static_cast<float>(sized.height);
    float y = page.has_content ? page.line_top + config.line_spacing : config.top_margin;
    if (y + height > page.bottom_limit()) {
        // The lines that lead into the picture go overleaf with it, unless they begin this page,
        // where they stay with it. Below them, a picture that nearly fills a page is drawn smaller,
        // so that they are never left at the foot of a page or on a page of their own.
        if (!lead_ins.open_page || lead_ins.lines.empty()) {
            const auto all_go = [](const line::LineAbove&) { return true; };
            if (!TRY(turn_page(page, std::move(lead_ins), all_go))) return {};
            // The page has changed, and may already hold the lead-in lines, so the start is worked
            // out again.
            y = page.has_content ? page.line_top + config.line_spacing : config.top_margin;
        }
        // With a limit of 1000, y = 150 and a height of 950, the picture is prepared again for 850
        // pixels, from `picture` and not from `sized`, so that it is not resampled twice.
        if (page.has_content && y + height > page.bottom_limit() && y < page.bottom_limit()) {
            sized = imaging::prepare_illustration_image(
                picture, whole_pixels(line_width), whole_pixels(page.bottom_limit() - y), scale);
            height = static_cast<float>(sized.height);
        }
    }
    const float spare = line_width - static_cast<float>(sized.width);
    const float x = config.left_margin + std::max(0.0f, spare * 0.5f);

    // A page that is not kept skips the drawing, yet the pen below moves just as far, so the
    // layout after it stays the same.
    if (page.canvas.is_kept()) {
        const RgbaImage sketch =
            TRY(imaging::sketch_illustration(sized, unit_index + config.seed, page.cancel));
        const PlacedSketch placed{sketch, saturate_cast<std::uint32_t>(unit.first),
                                  saturate_cast<int>(x), saturate_cast<int>(y)};
        // Labels are looked for in the source picture, not in the sketch made from it, so both are
        // passed on.
        TRY(draw_sketch(page, picture, placed));
    }

    page.has_content = true;
    page.x = config.left_margin;
    // The foot of the picture serves as the line's top: y = 300, a height of 200 and a spacing of
    // 50 put it at 500 and the next baseline at 550.
    page.line_top = y + height;
    page.baseline = page.line_top + config.line_spacing;
    page.line_count = 0;
    return {};
}

}  // namespace talvine::render::illustration
