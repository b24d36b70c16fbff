#include "core/render/composition.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "base/lookup.hpp"
#include "base/numeric.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/parameters.hpp"
#include "core/render/glyph/char_class.hpp"
#include "core/render/glyph/character.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/layout.hpp"
#include "core/render/grid_squares.hpp"

namespace talvine::render {
namespace {

using glyph::Glyph;

constexpr float kMaxGlyphSize = 2048;
constexpr std::size_t kMaxDecoys = 1024;
constexpr float kMaxStrokeLength = 16384;
constexpr float kMaxStrokeWidth = 256;
constexpr float kStrokeDegrees = 45;
constexpr float kRadiansPerDegree = 0.017453292f;
/// Pixels between the stroke's end and the unit that follows it.
constexpr int kStrokeClearance = 2;
/// A strike reaches past the ink that it crosses out by the size over this, or by its own width.
constexpr float kStrikeOverhang = 10;
/// A strike is at most this many times as long as a character's diagonal, and as wide as this
/// share of its size or `kLeastWidestStrike`: beyond them it crosses out more than the character,
/// and its size alone, not the page, would set what the page costs.
constexpr float kLongestStrikeShare = 2;
constexpr float kWidestStrikeShare = 0.5f;
constexpr float kLeastWidestStrike = 16;
/// A strike starts one of `kStrikeParts` parts of its diagonal in from the character's left edge
/// and runs over `kStrikeSpanParts` of them: it crosses the body of the character and stops short
/// of its corners, which would carry it into the characters beside it; `reach_past_ink` then takes
/// its ends just past the ink that it covers.
constexpr float kStrikeParts = 7;
constexpr float kStrikeSpanParts = 5;

bool is_sentence_end(char32_t c) {
    return is_white_space(c) || is_among(c, U"，。！？,.!?");
}

std::u32string decoy_candidates(std::string_view text) {
    std::u32string decoys;
    for (const char32_t c : CodePoints(text)) {
        if (decoys.size() == kMaxDecoys) break;
        if (!is_sentence_end(c)) decoys += c;
    }
    return decoys;
}

/// How wide the hand writes the character, in whole pixels: as wide as the strike must be to be
/// seen over it.
float hand_width(const Glyph& written) {
    return std::ceil(glyph::stroke_width(written.bitmap, InkCoverage::kSolid).value_or(0));
}

/// Whether a hand that is writing `written` could slip into `wrong`: writing Chinese, its
/// characters or its signs, a hand writes a wrong Chinese character, never a letter or a sign.
bool is_likely_slip(char32_t written, char32_t wrong) {
    const bool chinese =
        is_ideographic(written) || (glyph::is_cjk_range(written) && !is_alphabetic(written));
    return !chinese || is_ideographic(wrong);
}

/// The box of a glyph's ink, from the pen position and the baseline; none for a blank glyph.
std::optional<std::array<float, 4>> ink_box(const Glyph& glyph) {
    int left = glyph.width(), top = glyph.height(), right = -1, bottom = -1;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (glyph.bitmap.at(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right < 0) return std::nullopt;
    return std::array{static_cast<float>(glyph.left + left), static_cast<float>(glyph.top + top),
                      static_cast<float>(glyph.left + right),
                      static_cast<float>(glyph.top + bottom)};
}

/// Lengthens the stroke from `from` to `to` along its own line, where it ends inside the ink
/// `box`, until it reaches `margin` past that ink at both ends: a strike that ends within a dense
/// character runs along its strokes and reads as one of them.
void reach_past_ink(glyph::Point& from, glyph::Point& to, const std::array<float, 4>& box,
                    float margin) {
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    if (length == 0) return;
    const std::array direction{(to.x - from.x) / length, (to.y - from.y) / length};
    const std::array start{from.x, from.y};
    // Where the stroke's line enters the ink box and where it leaves it.
    float enter = -kMaxStrokeLength, leave = kMaxStrokeLength;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        const float low = box[axis], high = box[axis + 2];
        if (direction[axis] == 0) {
            if (start[axis] < low || start[axis] > high) return;
            continue;
        }
        const float a = (low - start[axis]) / direction[axis];
        const float b = (high - start[axis]) / direction[axis];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    if (enter > leave) return;
    const float first = std::min(enter - margin, 0.0F), last = std::max(leave + margin, length);
    to = {from.x + direction[0] * last, from.y + direction[1] * last};
    from = {from.x + direction[0] * first, from.y + direction[1] * first};
}

/// A stroke over five sevenths of a character's diagonal, falling to the right through the middle
/// of its ink, never thinner than the hand's own strokes of the character and reaching past its
/// ink at both ends.
glyph::PenStroke diagonal_stroke(PageState& page, const Glyph& decoy) {
    const Parameters& config = page.config;
    const float length_jitter = normal_sample(page.rng, config.strikethrough_length_sigma);
    const float angle_jitter = normal_sample(page.rng, config.strikethrough_angle_sigma);
    const float width_jitter = normal_sample(page.rng, config.strikethrough_width_sigma);

    const auto page_width = static_cast<float>(page.canvas.width());
    const auto page_height = static_cast<float>(page.canvas.height());
    const float usual_diagonal = config.font_size * std::numbers::sqrt2_v<float>;
    const float diagonal =
        std::min({page_width + page_height, kMaxStrokeLength, kLongestStrikeShare * usual_diagonal,
                  max_of(usual_diagonal + length_jitter, 0)});
    const float angle = (kStrokeDegrees + angle_jitter) * kRadiansPerDegree;
    const float inset = diagonal / kStrikeParts;
    const float drop = std::sin(angle) * diagonal * kStrikeSpanParts / kStrikeParts;
    // Drawn down from the top of a short character such as 一, the stroke would hang below it.
    const auto box = ink_box(decoy);
    const float y =
        box ? ((*box)[1] + (*box)[3] - drop) / 2 : static_cast<float>(decoy.top) + inset;
    glyph::Point from{inset, y};
    glyph::Point to{std::cos(angle) * diagonal * kStrikeSpanParts / kStrikeParts + inset, y + drop};

    const float widest = std::max(kWidestStrikeShare * config.font_size, kLeastWidestStrike);
    const float width =
        std::min({page_width, page_height, kMaxStrokeWidth, widest,
                  std::max({config.strikethrough_width + width_jitter, hand_width(decoy), 1.0F})});
    if (box) reach_past_ink(from, to, *box, std::max(width, config.font_size / kStrikeOverhang));
    return {{glyph::nearest_pixel(from), glyph::nearest_pixel(to)}, saturate_cast<int>(width)};
}

/// The middles of the inks of a slip, from the pen: of the crossed-out character with its strike,
/// and of the written character, before it is moved after them.
std::array<float, 2> slip_middles(const Glyph& decoy, const glyph::PenStroke& strike,
                                  const Glyph& written) {
    const auto& [points, width] = strike;
    auto left = static_cast<float>(std::min(points[0].x, points[1].x) - width / 2);
    auto right = static_cast<float>(std::max(points[0].x, points[1].x) + width / 2);
    if (const auto struck = ink_box(decoy)) {
        left = std::min(left, (*struck)[0]);
        right = std::max(right, (*struck)[2]);
    }
    const auto ink = ink_box(written);
    return {(left + right) / 2, ink ? ((*ink)[0] + (*ink)[2]) / 2 : written.advance / 2};
}

/// The rows from the baseline that the ink of the wrong character and the written unit spans.
std::optional<std::array<float, 2>> character_rows(const Glyph& decoy, const Glyph& written) {
    std::optional<std::array<float, 2>> rows;
    for (const Glyph* glyph : {&decoy, &written}) {
        const auto box = ink_box(*glyph);
        if (!box) continue;
        rows = rows ? std::array{std::min((*rows)[0], (*box)[1]), std::max((*rows)[1], (*box)[3])}
                    : std::array{(*box)[1], (*box)[3]};
    }
    return rows;
}

/// How far the strike of a struck glyph reaches past the rows that its characters ink.
StrikeReach strike_reach(const Glyph& struck, const std::optional<std::array<float, 2>>& rows) {
    if (!rows || !struck.inked) return {};
    const auto height = static_cast<float>(struck.height());
    return {.above = max_of((*rows)[0] - static_cast<float>(struck.top), 0) / height,
            .below = max_of(static_cast<float>(struck.bottom()) - (*rows)[1], 0) / height};
}

}  // namespace

Result<ComposedUnit> Composer::compose_unit(const Unit& unit, std::size_t unit_index) {
    // One draw for every unit unless the setting is 0: the draws after it stay where stored edits
    // expect them.
    const float jitter = page_.config.font_size_sigma == 0
                             ? 0
                             : size_jitter(page_.config) * normal_sample(page_.rng, 1);
    const float size = clamp_to(page_.config.font_size + jitter, 1, kMaxGlyphSize);
    ComposedUnit composed = TRY(draw(unit, unit_index, size));

    if (const auto wrong = choose_decoy(unit)) {
        Glyph decoy = TRY(glyph::render_char(glyphs_, *wrong, size));
        const auto rows = character_rows(decoy, composed.glyph);
        CrossedOut crossed = TRY(cross_out(std::move(decoy), std::move(composed.glyph)));
        composed.glyph = std::move(crossed.glyph);
        composed.slip_middles = crossed.middles;
        composed.strike = strike_reach(composed.glyph, rows);
        composed.pieces.reset();
        composed.structure = true;
    }
    return composed;
}

Result<Glyph> Composer::sample(text::ItemSpan items, std::size_t unit_index) {
    return glyph::render_unit(glyphs_, items, page_.config.font_size, unit_index);
}

Result<ComposedUnit> Composer::draw(const Unit& unit, std::size_t unit_index, float size) {
    ComposedUnit composed;
    composed.structure = !unit.character() || glyph::is_enclosed_number(*unit.character());
    if (unit.items.size() < 2 || !unit.is_plain()) {
        composed.glyph = TRY(glyph::render_unit(glyphs_, unit.items, size, unit_index));
        return composed;
    }
    glyph::GlyphRun run = TRY(glyph::layout_run(glyphs_, unit.items, size));
    const Glyph& whole = composed.glyph = TRY(glyph::rasterize(run.advance, run.glyphs));
    composed.pieces = {std::move(run.glyphs), whole.left, whole.top, whole.width(), whole.height()};
    return composed;
}

std::optional<char32_t> Composer::choose_decoy(const Unit& unit) {
    if (page_.config.monospaced) return std::nullopt;
    // Drawn even at probability 0, so that the probability does not shift the other draws.
    const float chance = page_.rng.next_unit();
    if (chance >= page_.config.strikethrough_probability || unit.starts_blank()) {
        return std::nullopt;
    }
    if (!decoys_) decoys_ = decoy_candidates(job_text_);
    if (decoys_->empty()) return std::nullopt;

    // The text also holds signs of the notation, which would come out as missing-glyph boxes.
    const std::size_t drawn = page_.rng.next_below(static_cast<std::uint32_t>(decoys_->size()));
    const char32_t written = unit.lead().character().value_or(0);
    for (std::size_t step = 0; step < decoys_->size(); ++step) {
        const char32_t c = (*decoys_)[(drawn + step) % decoys_->size()];
        if (is_likely_slip(written, c) &&
            fonts::has_visible_glyph(glyphs_.fonts->font_for_char(c), c)) {
            return c;
        }
    }
    return std::nullopt;
}

Result<Glyph> Composer::strike_through(Glyph decoy, Glyph written) {
    CrossedOut crossed = TRY(cross_out(std::move(decoy), std::move(written)));
    return std::move(crossed.glyph);
}

Result<Composer::CrossedOut> Composer::cross_out(Glyph decoy, Glyph written) {
    const std::array strokes{diagonal_stroke(page_, decoy)};
    const auto& [points, width] = strokes.front();
    const int stroke_right = std::max(points[0].x, points[1].x) + width / 2 + kStrokeClearance;
    // On grid paper the crossed-out character fills a square and the written one the next.
    const bool in_squares = GridSquares::apply_to(page_.config);
    const auto middles = slip_middles(decoy, strokes.front(), written);
    const int after =
        in_squares ? round_to<int>(middles[0] + page_.canvas.paper().line_spacing - middles[1])
                   : round_to<int>(decoy.advance + page_.config.word_spacing);
    const int offset = std::max({after, decoy.right(), stroke_right});

    const float advance = static_cast<float>(offset) + written.advance;
    const std::array<glyph::PlacedGlyph, 2> glyphs{
        {{std::move(decoy), 0, 0}, {std::move(written), offset, 0}}};
    CrossedOut crossed{.glyph =
                           TRY(glyph::rasterize(advance, glyphs, strokes, page_.hard_edged()))};
    if (in_squares) crossed.middles = {middles[0], static_cast<float>(offset) + middles[1]};
    return crossed;
}

}  // namespace talvine::render
