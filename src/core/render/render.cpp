/*
 * Turns a render job into finished pages: it checks the job, makes a blank page, derives the
 * layout settings from that page's size, parses the text into units and writes them one by one.
 * The blank page comes before the layout because a background picture's size is known only once it
 * is decoded. Canvas, page state, composer and paragraph layout work on the same page while the
 * units are written, and the unit's first item decides which of them handles it. Failures and
 * cancellation travel back through TRY, so the first one ends the job.
 */
#include "core/render/render.hpp"

#include <algorithm>

#include "core/fine_edit/level.hpp"
#include "core/imaging/decode.hpp"
#include "core/imaging/operations.hpp"
#include "core/imaging/page_memory.hpp"
#include "core/render/canvas.hpp"
#include "core/render/glyph/pen/sample.hpp"
#include "core/render/grid_squares.hpp"
#include "core/render/homework.hpp"
#include "core/render/illustration.hpp"
#include "core/render/ink/paper_page.hpp"
#include "core/render/line.hpp"
#include "core/render/line_fit/line_metrics.hpp"
#include "core/render/paragraph.hpp"
#include "core/render/source_map.hpp"
#include "core/text/inline_document.hpp"
#include "core/text/parse.hpp"
#include "core/text/prepare.hpp"

namespace talvine::render {
namespace {

using fine_edit::FineLevel;

// The fine levels from which features of the notation apply.
constexpr FineLevel kUnitLabelsLevel = 6;
constexpr FineLevel kLiteralSpansLevel = 8;
constexpr FineLevel kMathLabelsLevel = 9;
constexpr FineLevel kDenominatorScriptsLevel = 19;

bool keeps_ink_apart(const Parameters& params) {
    return params.fine_edit || params.ink_layers;
}

// Width and height come together or not at all, so later code may test one for both. A job with
// neither needs a background picture, whose size then becomes the page's.
Result<> check_job(const RenderJob& job, const CancelFlag& cancel) {
    TRY(check_cancelled(cancel));
    TRY(inline_document::validate_text(job.text, job.limits));
    const Parameters& params = job.params;
    if (params.fine_edit && params.fine_edits && !params.fine_edits->is_valid()) {
        return fail("invalid_parameter", "fine_edits");
    }
    if (params.width.has_value() != params.height.has_value()) {
        return fail("invalid_parameter", "width 和 height 必须同时提供");
    }
    if (!params.width && !job.background) return fail("missing_background", "缺少背景图");
    return {};
}

/// What every page starts from: generated paper, the background picture, or nothing at all.
Result<RgbaImage> blank_page(const RenderJob& job, bool transparent) {
    const Parameters& params = job.params;
    if (params.width && params.height) {
        if (!transparent) return ink_canvas(*params.width, *params.height, params, job.limits);
        TRY(validate_settings(params, *params.width, *params.height, job.limits));
        return imaging::reused_image(*params.width, *params.height, Rgba{});
    }
    // The picture is decoded even for a transparent page, since its size sets the page's; its
    // pixels are then cleared.
    RgbaImage picture = TRY(imaging::decode_image_limited(*job.background, job.limits));
    TRY(validate_settings(params, picture.width, picture.height, job.limits));
    if (transparent) {
        fill_pixels(picture.pixels, Rgba{});
    } else if (keeps_ink_apart(params)) {
        picture = imaging::flatten_onto_white(std::move(picture));
    }
    return picture;
}

Result<Parameters> layout_config(const RenderJob& job, const RgbaImage& page) {
    Parameters config = job.params.layout_style == LayoutStyle::homework
                            ? homework::layout_config(job.params, page.width, page.height)
                            : job.params;
    // Each glyph is inked in black on its own, so that it reads back as plain coverage; the job's
    // ink colours it when the page is painted.
    config.fill = {0, 0, 0, 255};
    // The homework layout may differ from the settings that were checked with the blank page, so
    // the result is checked again.
    TRY(validate_settings(config, page.width, page.height, job.limits));
    return config;
}

/// `selected` is the job's fine level, and `level` its refinement.
PageText read_text(std::string_view source, const Parameters& config, FineLevel selected,
                   FineLevel level) {
    using namespace text;
    // Preparing, parsing and the source map all follow this one flag; if they disagreed, the
    // ranges would be worked out for text read under other rules.
    const bool literal_spans = level >= kLiteralSpansLevel;
    const auto prepare = literal_spans ? prepare_with_literals : prepare_text;
    const auto parse = literal_spans ? parse_with_literals : parse_text;
    // The highest threshold is tested first: level 9 gives MathLabels, 8 gives Units together with
    // literal spans, and 5 gives Original.
    const NotationMode notation = level >= kMathLabelsLevel   ? NotationMode::MathLabels
                                  : level >= kUnitLabelsLevel ? NotationMode::Units
                                                              : NotationMode::Original;
    // This goes by the selected level, not the refined one: a job selected at 19 gets
    // ScriptsInDenominator whatever `level` is.
    const ParseMode mode = selected >= kDenominatorScriptsLevel ? ParseMode::ScriptsInDenominator
                                                                : ParseMode::ScriptsFollowFraction;
    const std::string prepared =
        prepare(source, {.english_spacing = config.english_spacing,
                         .keep_ideographic_space = config.monospaced || config.first_line_indent});

    PageText result;
    result.items = parse(prepared, notation, mode);
    // The units point into `result.items`, so the items must be complete before they are split and
    // must not be changed afterwards.
    result.units = config.layout_style == LayoutStyle::homework
                       ? homework::split_units(result.items, GridSquares::apply_to(config))
                       : units::layout_units(result.items);
    result.source_map = source_map(source, prepared, result.items, literal_spans);
    return result;
}

// Expects `page_text` to outlive the call's layout, which keeps a reference to it. When the page
// state reports that it has stopped, the remaining units are skipped, but the last flush still
// runs.
Result<> write_units(PageState& page, const RenderJob& job, const PageText& page_text,
                     glyph::GlyphContext& glyphs) {
    Composer composer(page, glyphs, job.text);
    ParagraphLayout paragraphs(page, page_text, composer);
    for (std::size_t index = 0; index < page_text.units.size() && !page.stopped; ++index) {
        TRY(check_cancelled(page.cancel));
        // Runs for every unit, before its kind is looked at, so that the pen is already in place
        // when a paragraph opens with something other than text.
        TRY(paragraphs.begin_paragraph(index));
        const Unit& unit = page_text.units[index];
        if (unit.lead().is<text::Image>()) {
            TRY(illustration::place_illustration(page, job, unit, index));
        } else if (unit.lead().is<text::PageBreak>()) {
            TRY(flush_and_finish(page, false));
        } else if (unit.lead().is<text::Newline>()) {
            // The argument is worked out first, so the layout judges the line while it is still
            // open, and only then is it broken.
            TRY(line_break(page, paragraphs.line_feed(index)));
        } else if (unit.lead().is<text::RightAlign>()) {
            // Only moves the pen; the units to be aligned are written by later rounds of this
            // loop.
            TRY(paragraphs.align_right(index));
        } else {
            TRY(paragraphs.place_text(index));
        }
    }
    return flush_and_finish(page, true);
}

}  // namespace

RenderOptions options_for(OutputKind kind, const Parameters& params) {
    RenderOptions options;
    // PDF output is never transparent, whether asked for by kind or by `pdf_save`.
    options.transparent =
        kind != OutputKind::Pdf && params.transparent_background && !params.pdf_save;
    // With `preview_page` 3, both the page wanted and the target are 3; without it the target is
    // all pages. Other kinds keep the defaults.
    if (kind == OutputKind::Png || kind == OutputKind::Layered) {
        options.only_page = params.preview_page;
        options.page_target = params.preview_page.value_or(kAllPages);
    }
    return options;
}

// Takes only the top and bottom margins from the homework layout, so that the paper agrees with
// where the text is set; the other settings stay the job's own.
Parameters paper_parameters(const Parameters& params, std::uint32_t width, std::uint32_t height) {
    if (params.layout_style != LayoutStyle::homework) return params;
    const Parameters layout = homework::layout_config(params, width, height);
    Parameters paper = params;
    paper.top_margin = layout.top_margin;
    paper.bottom_margin = layout.bottom_margin;
    return paper;
}

Result<RgbaImage> ink_canvas(std::uint32_t width, std::uint32_t height, const Parameters& params,
                             const ResourceLimits& limits) {
    TRY(validate_settings(params, width, height, limits));
    return ink::new_paper_page(width, height, paper_parameters(params, width, height));
}

Result<RenderedPages> render_pages(const RenderJob& job, const CancelFlag& cancel,
                                   const RenderOptions& requested, const Sink& sink) {
    // A target of zero returns an empty result before the job is checked, so even an invalid job
    // succeeds here.
    if (requested.page_target == 0) return RenderedPages{};
    RenderOptions options = requested;
    // A plain preview lowers the target to one page, whatever was requested; `full_preview` or
    // `pdf_save` lifts this cap.
    if (job.params.preview && !job.params.full_preview && !job.params.pdf_save) {
        options.page_target = 1;
    }
    TRY(check_job(job, cancel));
    RgbaImage blank = TRY(blank_page(job, options.transparent));
    const Parameters config = TRY(layout_config(job, blank));

    const FineLevel selected = fine_edit::select_fine_level(job.text, job.params);
    const FineLevel level = fine_edit::refine_fine_level(selected, job.text, job.params);
    const PageText page_text = read_text(job.text, config, selected, level);
    glyph::GlyphContext glyphs = TRY(glyph::pen::sample::build_glyph_context(job.fonts, config));
    glyphs.set_fine_level(level);
    glyphs.set_selected_level(selected);
    // The glyph context gets the row measures before any unit is composed, from the same settings
    // that the page is laid out with.
    const line::Rows rows = line::standing_rows(config);
    glyphs.row_pitch = rows.pitch;
    glyphs.row_gap = rows.gap;
    glyphs.row_clearance = rows.clearance;

    // The blank page is given away here, so whatever needs its size must be worked out above.
    Canvas canvas(std::move(blank), job, config, options, sink, cancel);
    PageState page(canvas, config, level, options.page_target, cancel);
    TRY(write_units(page, job, page_text, glyphs));
    return RenderedPages{.count = canvas.page_count(), .text_goes_on = page.cut_short};
}

}  // namespace talvine::render
