#include "core/render/composition.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "base/lookup.hpp"
#include "base/numeric.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/render/glyph/char_class.hpp"
#include "core/render/glyph/character.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/layout.hpp"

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

/// A stroke over the middle five sevenths of a character's diagonal, falling to the right, never
/// thinner than the hand's own strokes of the character.
glyph::PenStroke diagonal_stroke(PageState& page, const Glyph& decoy) {
    const Parameters& config = page.config;
    const float length_jitter = normal_sample(page.rng, config.strikethrough_length_sigma);
    const float angle_jitter = normal_sample(page.rng, config.strikethrough_angle_sigma);
    const float width_jitter = normal_sample(page.rng, config.strikethrough_width_sigma);

    const auto page_width = static_cast<float>(page.canvas.width());
    const auto page_height = static_cast<float>(page.canvas.height());
    const float diagonal =
        std::min({page_width + page_height, kMaxStrokeLength,
                  max_of(config.font_size * std::numbers::sqrt2_v<float> + length_jitter, 0)});
    const float angle = (kStrokeDegrees + angle_jitter) * kRadiansPerDegree;
    const float inset = diagonal / 7;
    const auto y = static_cast<float>(decoy.top);
    const glyph::Point from{inset, y + inset};
    const glyph::Point to{std::cos(angle) * diagonal * 5 / 7 + inset,
                          std::sin(angle) * diagonal * 5 / 7 + y + inset};

    const float width =
        std::min({page_width, page_height, kMaxStrokeWidth,
                  std::max({config.strikethrough_width + width_jitter, hand_width(decoy), 1.0F})});
    return {{glyph::nearest_pixel(from), glyph::nearest_pixel(to)}, saturate_cast<int>(width)};
}

}  // namespace

Result<ComposedUnit> Composer::compose_unit(const Unit& unit, std::size_t unit_index) {
    const float jitter = normal_sample(page_.rng, page_.config.font_size_sigma);
    const float size = clamp_to(page_.config.font_size + jitter, 1, kMaxGlyphSize);
    ComposedUnit composed = TRY(draw(unit, unit_index, size));

    if (const auto wrong = choose_decoy(unit)) {
        Glyph decoy = TRY(glyph::render_char(glyphs_, *wrong, size));
        composed.glyph = TRY(strike_through(std::move(decoy), std::move(composed.glyph)));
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
    const std::array strokes{diagonal_stroke(page_, decoy)};
    const auto& [points, width] = strokes.front();
    const int stroke_right = std::max(points[0].x, points[1].x) + width / 2 + kStrokeClearance;
    const int offset = std::max(
        {round_to<int>(decoy.advance + page_.config.word_spacing), decoy.right(), stroke_right});

    const float advance = static_cast<float>(offset) + written.advance;
    const std::array<glyph::PlacedGlyph, 2> glyphs{
        {{std::move(decoy), 0, 0}, {std::move(written), offset, 0}}};
    return glyph::rasterize(advance, glyphs, strokes, page_.hard_edged());
}

}  // namespace talvine::render
