/*
 * Builds the small pages and pictures that the render tests share, and runs the renderer over a
 * job to collect its output. Parameters from small_page, or its steady variant, go into a job;
 * page_images and page_glyphs each hand render_pages a sink that appends what it receives, so the
 * results stand in the order in which the sink is called.
 */
#pragma once

#include <string>
#include <vector>

#include "base/base64.hpp"
#include "core/export/png.hpp"
#include "core/render/render.hpp"
#include "support/render/sample_job.hpp"
#include "support/results.hpp"

namespace talvine::test {

/// A page of ten Chinese characters by five lines, with the usual irregularities.
inline Parameters small_page() {
    Parameters params;
    // Margins of 20 leave 420 across, which is ten characters of 40 with 20 to spare, and 320
    // down, which is five lines of 60 with 20 to spare. Changing any of these sizes can change the
    // line and page breaks that tests count on.
    params.width = 460;
    params.height = 360;
    params.font_size = 40;
    params.line_spacing = 60;
    params.left_margin = params.right_margin = params.top_margin = params.bottom_margin = 20;
    params.seed = 7;
    return params;
}

/// The same page, written by a hand that does not waver.
inline Parameters steady_page() {
    Parameters params = small_page();
    params.font_size_sigma = params.word_spacing_sigma = params.strikethrough_probability = 0;
    params.perturb_x_sigma = params.perturb_y_sigma = params.perturb_theta_sigma = 0;
    params.ink_depth_sigma = 0;
    return params;
}

inline std::vector<RgbaImage> page_images(const render::RenderJob& job,
                                          const render::RenderOptions& options = {}) {
    std::vector<RgbaImage> pages;
    const auto keep = [&](std::uint64_t, RgbaImage&& page) {
        pages.push_back(std::move(page));
        return Result<>();
    };
    must(render::render_pages(job, {}, options, render::PageSink{keep}));
    return pages;
}

using Glyphs = std::vector<fine_edit::FineGlyphImage>;

/// The glyph records of each page.
inline std::vector<Glyphs> page_glyphs(render::RenderJob job) {
    // The job is taken by value, so switching this on leaves the caller's job as it was.
    job.params.fine_edit = true;
    std::vector<Glyphs> pages;
    const auto keep = [&](std::uint64_t, Glyphs glyphs) {
        pages.push_back(std::move(glyphs));
        return Result<>();
    };
    must(render::render_pages(job, {}, {}, render::GlyphSink{keep}));
    return pages;
}

inline std::vector<Glyphs> page_glyphs(std::string text, const Parameters& params,
                                       std::string_view font = fonts::kDefaultFont) {
    return page_glyphs(sample_job(std::move(text), params, font));
}

inline void fill_box(RgbaImage& image, int x, int y, int width, int height, Rgba color) {
    // The box covers x up to but not including x + width, and likewise down. It is not clipped, so
    // it must lie wholly inside the image.
    for (int row = y; row < y + height; ++row) {
        std::ranges::fill(image.row(row).subspan(x, width), color);
    }
}

/// A drawing of a frame with a label of two marks and a label of one inside.
inline RgbaImage labelled_frame() {
    // The white box starts at 3 and ends 3 short of each far side (150 - 3 - 144 = 3), which
    // leaves a black frame 3 pixels thick. The two marks of the first label are 4 columns apart,
    // 90 to 97 and 102 to 109, and 2 rows out of step.
    RgbaImage picture(150, 120, kOpaqueBlack);
    fill_box(picture, 3, 3, 144, 114, kOpaqueWhite);
    fill_box(picture, 90, 20, 8, 12, kOpaqueBlack);
    fill_box(picture, 102, 22, 8, 12, kOpaqueBlack);
    fill_box(picture, 20, 70, 10, 10, kOpaqueBlack);
    return picture;
}

inline std::string inline_picture(const RgbaImage& picture) {
    return "![](data:image/png;base64," + base64_encode(must(exporting::encode_png(picture))) + ")";
}

}  // namespace talvine::test
