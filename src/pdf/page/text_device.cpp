/*
 * Follows a page as it is drawn and decides for each glyph whether it can be lifted off. A
 * marked-content tag names the operation that the following glyphs belong to; `draw_glyph` judges
 * a glyph against the paint already recorded, then records its ink, so that later paint can still
 * strike out the tags beneath it. Entries of `editable` start true and are only ever cleared, so a
 * single glyph is enough to hold its whole operation in the picture.
 */
#include "pdf/page/text_device.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/number_text.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine::pdf {
namespace {

// For merging lines, in font sizes.
constexpr double kWordGap = 0.14;

/// The slope up to which text counts as neither rotated nor skewed.
constexpr double kMaxSlope = 0.02;
/// In pixels. A fill and a clip meant to coincide may get there by different arithmetic.
constexpr double kRoundingMargin = 1e-3;

GlyphPlace place_of(const PdfTextLine& line) {
    return {line.x, line.y, line.width, line.height};
}

/// The colour of a paint that hides what lies under it.
std::optional<Rgba> plain_colour(const Paint& paint, const Surroundings& around) {
    // Anything translucent, without a single colour or in unclean surroundings gives nothing, and
    // so counts as no plain colour.
    const bool opaque = paint.colour && paint.colour->a == kOpaqueWhite.a;
    return opaque && around.clean ? paint.colour : std::nullopt;
}

// The limit is relative: with an `x_axis.x` of 12, `x_axis.y` may reach 0.24. Signs are ignored
// and an all-zero transform passes, so the size needs a test of its own.
bool is_straight(const Transform& transform) {
    return std::abs(transform.x_axis.y) <= kMaxSlope * std::abs(transform.x_axis.x) &&
           std::abs(transform.y_axis.x) <= kMaxSlope * std::abs(transform.y_axis.y);
}

bool is_readable(std::string_view text) {
    return !text.empty() && std::ranges::none_of(CodePoints(text), [](char32_t c) {
        return is_control(c) || c == kReplacementCharacter;
    });
}

/// Many fonts share one blank glyph between the space, the tab and the carriage return, and Qt's
/// PDF writer then names the first of them.
std::string_view text_of(const Glyph& glyph) {
    // The result may point into the glyph, and must not outlive it.
    const bool is_space = !glyph.ink.has_area() && (glyph.text == "\t" || glyph.text == "\r");
    return is_space ? " " : std::string_view(glyph.text);
}

}  // namespace

// Compares with the last line alone, so the drawing order matters: pieces of one printed line with
// other text drawn between them stay apart. At most one line is added per call, which `lines_of`
// relies on to keep its own list in step.
void merge_line(std::vector<PdfTextLine>& lines, PdfTextLine line) {
    const double gap = lines.empty() ? 0 : line.x - (lines.back().x + lines.back().width);
    if (lines.empty() || !continues(place_of(lines.back()), place_of(line))) {
        lines.push_back(std::move(line));
        return;
    }
    PdfTextLine& last = lines.back();
    const bool spaced = is_white_space(decode_before(last.text, last.text.size()).code_point) ||
                        is_white_space(decode_at(line.text, 0).code_point);
    // At a height of 10, a gap of 1 joins two letters, while one of 2 puts a space between them
    // unless either side already has one.
    if (gap > kWordGap * line.height && !spaced) last.text += ' ';
    last.text += line.text;
    // A piece set back over the end of the line may finish before it, and must not make the line
    // shorter.
    last.width = max_of(last.width, line.x + line.width - last.x);
}

TextDevice::TextDevice(const Box& page_box, const ResourceLimits& limits, std::string tag_prefix,
                       std::size_t tag_count)
    : page_box_(page_box),
      limits_(limits),
      tag_prefix_(std::move(tag_prefix)),
      occupancy_(page_box.y1),
      findings_{.editable = std::vector<bool>(tag_count, true)} {}

void TextDevice::draw_glyph(const Glyph& glyph, const Paint& paint, const Surroundings& around) {
    if (glyph.invisible) return;
    // There is no piece for such a glyph. The whole page counts as painted instead, without a
    // background: tagged text beneath it stays, and so does later text unless a plain fill comes
    // between.
    if (glyph.is_type3) {
        keep_in_picture(tag_);
        paint_within(page_box_);
        return;
    }
    findings_.chars_used += count_code_points(glyph.text);
    // `separate_text` fails on this count, so the glyphs beyond the limit need no examining.
    if (findings_.chars_used > limits_.max_text_chars) return;

    const auto& [baseline, up, origin] = glyph.transform;
    // Pixels run downwards, so `up.y` is negative for upright text and the size comes out
    // positive. The line's `y` is the top of the em box, above the baseline at `origin.y`.
    const double size = -up.y * kUnitsPerEm;
    PdfTextLine line{std::string(text_of(glyph)), origin.x, origin.y - kAscent * size,
                     glyph.advance * baseline.x, size};
    const Fate fate = fate_of(glyph, line, paint, around);
    const GlyphPlace place = place_of(line);
    if (fate == Fate::Unseen) {
        // Its operation stays as it is, which changes nothing that can be seen.
        if (tag_) findings_.editable[*tag_] = false;
    } else {
        if (fate == Fate::Stays) keep_in_picture(tag_);
        findings_.pieces.push_back({std::move(line), tag_, fate == Fate::Lifted});
    }
    // Recorded whatever its fate, since a glyph that stays can also cover earlier text.
    cover({.box = glyph.ink, .tag = tag_, .place = place});
}

void TextDevice::draw_image(const Box& box, std::uint64_t pixels, const Surroundings&) {
    if (pixels > limits_.max_pixels) findings_.image_over_limit = true;
    paint_within(box);
}

void TextDevice::fill_box(const Box& box, const Paint& paint, const Surroundings& around) {
    // Cut to the page first, as the clip is too; otherwise a fill running past the page's edge
    // would never count as whole.
    const bool whole = is_unclipped(box.cut_to(page_box_), around);
    cover({.box = box, .background = whole ? plain_colour(paint, around) : std::nullopt});
}

void TextDevice::paint_within(const Box& box) {
    cover({.box = box});
}

void TextDevice::begin_marked_content(std::string_view tag) {
    // With 12 tagged operations, the prefix followed by 11 selects the last and 12 selects none. A
    // failed parse also selects none: an empty optional compares less than the size and is stored
    // as it is.
    const auto index = parse_integer<std::size_t>(strip_prefix(tag, tag_prefix_).value_or(""));
    tag_ = index < findings_.editable.size() ? index : std::nullopt;
}

TextDevice::Fate TextDevice::fate_of(const Glyph& glyph, const PdfTextLine& line,
                                     const Paint& paint, const Surroundings& around) {
    const bool blank = !line.text.empty() && is_blank(line.text) && !glyph.ink.has_area();
    // A space that fails a test below is merely unseen, so it does not raise `unsupported` as text
    // in sight would.
    const auto stays = blank ? Fate::Unseen : Fate::Stays;
    const auto colour = plain_colour(paint, around);
    if (!tag_ || !colour || !is_readable(line.text) || !is_straight(glyph.transform)) return stays;
    const Box box{line.x, line.y, line.x + line.width, line.y + line.height};
    if (!box.is_finite() || !box.has_area() || !is_unclipped(box, around)) return stays;
    if (glyph.ink.has_area() && !is_unclipped(glyph.ink, around)) return stays;

    if (is_blank(line.text)) return Fate::Lifted;
    if (!glyph.ink.has_area()) return Fate::Stays;
    switch (
        occupancy_.sight_of({.box = glyph.ink, .tag = tag_, .place = place_of(line)}, *colour)) {
        case OcclusionGrid::Sight::Visible: return Fate::Lifted;
        case OcclusionGrid::Sight::Unseen: return Fate::Unseen;
        case OcclusionGrid::Sight::Hidden: break;
    }
    return Fate::Stays;
}

bool TextDevice::is_unclipped(const Box& box, const Surroundings& around) const {
    return around.clip_is_box &&
           around.clip.cut_to(page_box_).widened(kRoundingMargin).contains(box);
}

void TextDevice::keep_in_picture(std::optional<std::size_t> tag) {
    if (tag) findings_.editable[*tag] = false;
    findings_.unsupported = true;
}

void TextDevice::cover(Mark mark) {
    // Paint beyond the page hides nothing on it; a mark wholly outside has no area left and is not
    // recorded.
    mark.box = mark.box.cut_to(page_box_);
    // The pieces of these tags may already be marked liftable. The cleared `editable` entry
    // overrules that later, in `liftable_tags`.
    for (const std::size_t tag : occupancy_.cover(mark))
        keep_in_picture(tag);
}

}  // namespace talvine::pdf
