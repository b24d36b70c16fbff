#include "core/render/line_fit/line_metrics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "base/numeric.hpp"
#include "core/render/fine_raster.hpp"
#include "core/render/glyph/context.hpp"

namespace talvine::render::line {
namespace {

using glyph::kLeastRowScale;
using glyph::row_band;

// Shares of the font size.
constexpr float kGapShare = 0.12f;
constexpr float kGuidedGapShare = 0.18f;

constexpr float kMinGap = 2;
/// On guided rows a line keeps this share of the paper that its row leaves beside its ink between
/// its ink and the rule below, at most `kGuidedGapShare` of the size: it stands just clear of the
/// rule, as a student writes on a line, and the rest of the row stays above it, between it and the
/// line above.
constexpr float kGuidedClearanceShare = 0.25f;
/// Ink taller than this many bands is a structure that may span several rows.
constexpr float kMaxSqueeze = 1.2f;
/// A comma's tail may come this share of the gap nearer the rule than the body of the line.
constexpr float kCommaTailShare = 0.5f;
/// How many standard deviations of the hand's shift a drawing's labels keep from a rule.
constexpr float kShiftReach = 2;
constexpr float kRowScaleStep = 1.0f / 128;
/// Coverage from which a row of a glyph counts as inked where a rule would pass through it.
constexpr std::uint8_t kFaintInk = 32;
/// Rows on either side of a rule's middle that its stroke darkens.
constexpr int kRuleReach = 1;
/// Pixels by which the hand's turn may raise one end of a formula above the other, where rules
/// pass close by: turned about its middle, each end moves half of it.
constexpr float kTurnReach = 2;
/// Keeps a baseline that is on a rule, but for rounding, from moving to the next.
constexpr float kSnapTolerance = 0.00001f;

int ink_height(const LineMetrics& metrics) {
    return metrics.ink_bottom - metrics.ink_top;
}

/// The height of what stands on the rule, without what may hang across it.
int body_height(const LineMetrics& metrics) {
    return metrics.foot - metrics.ink_top;
}

/// The rows of a glyph that only a strike through a slip inks, above its characters and below them.
std::pair<int, int> strike_rows(const PlacedGlyph& placed) {
    const auto height = static_cast<float>(placed.glyph.height());
    return {round_to<int>(placed.strike.above * height),
            round_to<int>(placed.strike.below * height)};
}

/// The first row of a glyph's characters, which a strike through a slip may reach above.
int head_row(const PlacedGlyph& placed) {
    return placed.ink_top() + strike_rows(placed).first;
}

/// The row below the ink of a glyph's characters, which a strike through a slip may reach below.
int bottom_row(const PlacedGlyph& placed) {
    return placed.ink_bottom() - strike_rows(placed).second;
}

int foot_row(const PlacedGlyph& placed, float gap) {
    const int bottom = bottom_row(placed);
    switch (placed.foot) {
        case Foot::baseline: return std::min(bottom, placed.y);
        case Foot::middle: {
            const int top = head_row(placed);
            return std::max(top + (bottom - top) / 2,
                            bottom - floor_to<int>(kCommaTailShare * gap));
        }
        case Foot::ink: break;
    }
    return bottom;
}

void measure(LineMetrics& metrics, const Line& glyphs) {
    bool first = true;
    metrics.ink_top = metrics.ink_bottom = metrics.foot = 0;
    int drawn_top = 0;
    int drawn_bottom = 0;
    for (const PlacedGlyph& placed : glyphs) {
        if (!placed.glyph.inked) continue;
        const int top = metrics.ruled ? head_row(placed) : placed.ink_top();
        const int bottom = metrics.ruled ? bottom_row(placed) : placed.ink_bottom();
        const int foot = foot_row(placed, metrics.gap);
        if (first || top < metrics.ink_top) metrics.ink_top = top;
        if (first || bottom > metrics.ink_bottom) metrics.ink_bottom = bottom;
        if (first || placed.ink_top() < drawn_top) drawn_top = placed.ink_top();
        if (first || placed.ink_bottom() > drawn_bottom) drawn_bottom = placed.ink_bottom();
        if (first || foot > metrics.foot) metrics.foot = foot;
        first = false;
    }
    metrics.strike_above = metrics.ink_top - drawn_top;
    metrics.strike_below = drawn_bottom - metrics.ink_bottom;
}

/// Scales a glyph and puts its first row at `top`, from the baseline.
void scale_glyph(PlacedGlyph& placed, float scale, int top, bool hard) {
    glyph::Glyph& glyph = placed.glyph;
    glyph.fit_within(scale * static_cast<float>(glyph.width()),
                     std::max(scale * static_cast<float>(glyph.height()), 1.0f), hard);
    placed.y = top - glyph.top;
}

void shrink_to_page(LineMetrics& metrics, Line& glyphs) {
    const float usable = std::max(metrics.bottom_limit - metrics.top_limit, 1.0f);
    const auto height = static_cast<float>(ink_height(metrics));
    if (height <= usable) return;
    const float scale = usable / height;
    for (PlacedGlyph& placed : glyphs) {
        const auto offset = static_cast<float>(placed.ink_top() - metrics.ink_top);
        scale_glyph(placed, scale, floor_to<int>(offset * scale), metrics.hard);
    }
}

void lift_above_rule(LineMetrics& metrics, Line& glyphs, float font_size) {
    const float spare = metrics.pitch - static_cast<float>(ink_height(metrics));
    const float clearance = std::min(std::floor(spare * kGuidedClearanceShare),
                                     std::round(kGuidedGapShare * font_size));
    metrics.gap = std::max(metrics.gap, clearance);
    metrics.guided = true;
    const int lift = std::max(metrics.ink_bottom + saturate_cast<int>(metrics.gap), 0);
    for (PlacedGlyph& placed : glyphs) {
        placed.y -= lift;
    }
}

/// Squeezes the chosen glyphs, whose body lies `height` rows down from `top`, to `squeezed` rows
/// down from `new_top`.
void squeeze(Line& glyphs, const std::vector<bool>& chosen, int top, int height, int squeezed,
             int new_top, bool hard) {
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        PlacedGlyph& placed = glyphs[index];
        glyph::Glyph& glyph = placed.glyph;
        if (!glyph.inked || !chosen[index]) continue;
        const std::int64_t offset = placed.ink_top() - top;
        const std::int64_t first = offset * squeezed / height;
        const std::int64_t end = ((offset + glyph.height()) * squeezed + height - 1) / height;
        if (end - first != glyph.height()) {
            glyph.resample(glyph.bitmap.width, static_cast<std::uint32_t>(end - first), hard);
        }
        placed.y = new_top + static_cast<int>(first) - glyph.top;
    }
}

/// Moves the body of the line into the band from `band_top` to `band_bottom` (rows from the
/// baseline), squeezing it if it is a little too tall, or if it is no taller than `tallest`.
void squeeze_into_band(LineMetrics& metrics, Line& glyphs, int band_top, int band_bottom,
                       float tallest) {
    const int band = band_bottom - band_top;
    const int height = body_height(metrics);
    if (height < 1 || band < 1) return;
    const auto body = static_cast<float>(height);
    if (body > kMaxSqueeze * static_cast<float>(band) && body > tallest) return;
    if (metrics.ink_top >= band_top && metrics.foot <= band_bottom) return;

    const int squeezed = std::min(height, band);
    const int new_top = std::clamp(metrics.ink_top, band_top, band_bottom - squeezed);
    const std::vector<bool> all(glyphs.size(), true);
    squeeze(glyphs, all, metrics.ink_top, height, squeezed, new_top, metrics.hard);
}

/// Puts a line inside its row with its body the gap above the rule below it, as a student writes on
/// the line and keeps a fraction's denominator or a subscript off it; only descenders and commas'
/// tails reach lower. Above it stays twice the gap, since a formula's pen strokes spread further,
/// and the gap below the ink of the line above, whose descenders hang into the row. A body no
/// taller than `tallest` is squeezed into it however much it must be. False, with nothing moved,
/// when the line is too tall for the row.
bool fit_into_row(LineMetrics& metrics, Line& glyphs, float above, float tallest = 0) {
    const int band_bottom = -saturate_cast<int>(metrics.gap);
    const int band_top = floor_to<int>(std::max(2 * metrics.gap - metrics.pitch, above));
    squeeze_into_band(metrics, glyphs, band_top, band_bottom, tallest);
    measure(metrics, glyphs);
    metrics.guided = metrics.ink_top >= band_top && metrics.foot <= band_bottom;
    return metrics.guided;
}

bool spans_rows(const LineMetrics& metrics, const PlacedGlyph& placed) {
    return placed.glyph.inked &&
           foot_row(placed, metrics.gap) - head_row(placed) > floor_to<int>(metrics.pitch);
}

/// The columns of the longest run of ink in a row of a glyph, if it reaches across half the glyph:
/// in a group such as "= fraction，" the fraction's bar, over and under which its parts lie, while
/// the sign before it and the comma after it stand beside it.
std::optional<std::pair<std::int64_t, std::int64_t>> bar_columns(const InkCoverage& bitmap) {
    std::pair<std::int64_t, std::int64_t> longest;
    for (std::int64_t row = 0; row < bitmap.height; ++row) {
        std::int64_t start = 0;
        for (std::int64_t column = 0; column <= bitmap.width; ++column) {
            if (column < bitmap.width && bitmap.at(column, row) >= kFaintInk) continue;
            if (column - start > longest.second - longest.first) longest = {start, column};
            start = column + 1;
        }
    }
    if (2 * (longest.second - longest.first) < bitmap.width) return std::nullopt;
    return longest;
}

/// The sign that leads a group taller than a row, such as "= fraction" in homework: the columns of
/// its ink, up to the paper that parts it from what follows or the fraction's bar, and the rows of
/// the glyph that they ink; and the column after the bar, beyond which only such marks as a comma
/// stand.
struct GroupSign {
    std::int64_t end = 0;
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    std::int64_t bar_end = 0;
};

std::optional<GroupSign> group_sign(const LineMetrics& metrics, const PlacedGlyph& placed) {
    if (!placed.relation || !spans_rows(metrics, placed)) return std::nullopt;
    const InkCoverage& bitmap = placed.glyph.bitmap;
    const auto bar = bar_columns(bitmap);
    if (!bar) return std::nullopt;
    const auto inked = [&](std::int64_t column, std::int64_t row) {
        return bitmap.at(column, row) >= kFaintInk;
    };
    GroupSign sign{.top = bitmap.height, .bottom = 0, .bar_end = bar->second};
    bool started = false;
    for (; sign.end < bar->first; ++sign.end) {
        bool any = false;
        for (std::int64_t row = 0; row < bitmap.height; ++row) {
            if (!inked(sign.end, row)) continue;
            any = true;
            sign.top = std::min(sign.top, row);
            sign.bottom = std::max(sign.bottom, row + 1);
        }
        if (started && !any) break;
        started = started || any;
    }
    if (sign.top >= sign.bottom) return std::nullopt;
    return sign;
}

/// Moves the pieces no taller than a row of a line that spans rows, such as "A =" beside a matrix,
/// onto the nearer of the two rules around their foot: centred on the matrix they would lie across
/// the rule between the rows that it spans. They go no higher than the line's ink, so that the line
/// fills the same rows. Subscripts or superscripts among them may take them a little beyond the
/// band, as they take a line beyond its row: then they are squeezed into it as such a line is. The
/// signs that `beside` marks keep their place beside the formula, and the rest stand on the rule
/// under them, as "x =" stands at a fraction's bar; unless that would take them above the row in
/// which the line's ink starts, when the signs go with them.
void stand_small_pieces_on_rule(const LineMetrics& metrics, Line& glyphs,
                                const std::vector<bool>& beside) {
    const int gap = saturate_cast<int>(metrics.gap);
    const int band = row_band(metrics.pitch, metrics.gap);
    std::vector<bool> small(glyphs.size());
    int top = std::numeric_limits<int>::max();
    int foot = std::numeric_limits<int>::min();
    bool scripted = false;
    int sign_foot = std::numeric_limits<int>::min();
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PlacedGlyph& placed = glyphs[index];
        if (beside[index]) sign_foot = std::max(sign_foot, placed.ink_bottom());
        if (const std::optional<GroupSign> sign = group_sign(metrics, placed)) {
            sign_foot = std::max(sign_foot, placed.ink_top() + static_cast<int>(sign->bottom));
        }
        small[index] = !beside[index] && placed.glyph.inked &&
                       foot_row(placed, metrics.gap) - head_row(placed) <= band;
        if (!small[index]) continue;
        top = std::min(top, head_row(placed));
        foot = std::max(foot, foot_row(placed, metrics.gap));
        scripted = scripted || placed.scripted;
    }
    if (top > foot) return;
    if (foot - top > band) {
        const auto height = static_cast<float>(foot - top);
        if (!scripted || height > kMaxSqueeze * static_cast<float>(band)) return;
        // About their middle, so that they keep to the rule that they were nearer.
        const int squeezed_top = top + (foot - top - band) / 2;
        squeeze(glyphs, small, top, foot - top, band, squeezed_top, metrics.hard);
        top = squeezed_top;
        foot = squeezed_top + band;
    }
    // Rules lie at whole pitches above the baseline; the first is at or below the body's foot.
    const auto rule = [&](int index) {
        return -round_to<int>(static_cast<float>(index) * metrics.pitch);
    };
    if (sign_foot != std::numeric_limits<int>::min()) {
        const int under = rule(floor_to<int>(static_cast<float>(-sign_foot) / metrics.pitch));
        const int shift = under - (foot + gap);
        // Within the row that the line's ink starts in, twice the gap below its rule.
        const int row_top =
            rule(ceil_to<int>(static_cast<float>(-metrics.ink_top) / metrics.pitch)) + 2 * gap;
        if (top + shift >= std::min(metrics.ink_top, row_top)) {
            for (std::size_t index = 0; index < glyphs.size(); ++index) {
                if (small[index]) glyphs[index].y += shift;
            }
            return;
        }
        for (std::size_t index = 0; index < glyphs.size(); ++index) {
            small[index] = small[index] || beside[index];
        }
    }
    const int index = floor_to<int>(static_cast<float>(-(foot + gap)) / metrics.pitch);
    const int below = rule(index);
    const int above = rule(index + 1);
    if (top > above) return;
    const int up = foot + gap - above;
    const int down = below - (foot + gap);
    const int shift = up <= down && top - up >= metrics.ink_top ? -up : down;
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        if (small[index]) glyphs[index].y += shift;
    }
}

/// Moves each piece of a line that spans rows which is no taller than a row but too tall for the
/// gaps above and below it, such as a box around a formula, into the middle of the row that holds
/// its middle, squeezed to keep the gap from either rule if it must be: across a rule it would
/// look written over it. A piece that the line's ink starts with stays, as it fixes the rows that
/// the line fills.
void centre_row_high_pieces(const LineMetrics& metrics, Line& glyphs) {
    const int gap = saturate_cast<int>(metrics.gap);
    const int pitch = floor_to<int>(metrics.pitch);
    const int band = row_band(metrics.pitch, metrics.gap);
    const int row = pitch - 2 * gap;
    const auto rule = [&](int index) {
        return -round_to<int>(static_cast<float>(index) * metrics.pitch);
    };
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        PlacedGlyph& placed = glyphs[index];
        const int top = head_row(placed);
        const int foot = foot_row(placed, metrics.gap);
        const int height = foot - top;
        if (!placed.glyph.inked || height <= band || height > pitch || top <= metrics.ink_top) {
            continue;
        }
        const int middle = floor_to<int>(static_cast<float>(-(top + foot)) / 2 / metrics.pitch);
        const int below = rule(middle);
        const int above = rule(middle + 1);
        if (top >= above && foot <= below) continue;
        const int squeezed = std::min(height, row);
        const int new_top = above + (pitch - squeezed) / 2;
        if (new_top < metrics.ink_top) continue;
        std::vector<bool> chosen(glyphs.size());
        chosen[index] = true;
        squeeze(glyphs, chosen, top, height, squeezed, new_top, metrics.hard);
    }
}

/// Writes a glyph smaller by `scale` with the first row of its characters at `top`, keeping its
/// left edge, and brings what follows it on the line nearer by the width that it gave up.
void shrink_piece(Line& glyphs, std::size_t index, float scale, int top, bool hard) {
    glyph::Glyph& glyph = glyphs[index].glyph;
    const auto scaled = [&](int side) {
        return std::max(round_to<int>(static_cast<float>(side) * scale), 1);
    };
    const int width = scaled(glyph.width());
    const int narrower = glyph.width() - width;
    glyph.resample(static_cast<std::uint32_t>(width),
                   static_cast<std::uint32_t>(scaled(glyph.height())), hard);
    glyph.advance = std::max(glyph.advance - static_cast<float>(narrower), 1.0f);
    glyphs[index].y = top - glyph.top - strike_rows(glyphs[index]).first;
    for (std::size_t after = index + 1; after < glyphs.size(); ++after) {
        glyphs[after].x -= narrower;
    }
}

/// Writes a line that reaches over more than a row inside one row, as a student writes a fraction
/// or a box that is a little taller than a row smaller, or both when they stand at other heights,
/// such as a fraction beside a box with subscripts. What is taller than the band is written smaller
/// about the line, and keeps `reach` more from the rule above, as the hand shifts its strokes. The
/// rest keeps its size: the relation sign before it the place of its middle among the others, so
/// that "=" stays beside a fraction's bar, and the words and letters stand on the rule, which they
/// would otherwise leave as far as the fraction's denominator hangs below them. False, with nothing
/// moved, when nothing is taller than the band or the line would have to shrink below
/// `kLeastRowScale` of its height: a matrix or a drawing spans rows.
bool fit_pieces_into_row(LineMetrics& metrics, Line& glyphs, int reach) {
    const int gap = saturate_cast<int>(metrics.gap);
    const int band = row_band(metrics.pitch, metrics.gap);
    const int bottom = -gap;
    const int band_top = bottom - band;
    struct Piece {
        std::size_t index = 0;
        int top = 0;
        int height = 0;
        bool tall = false;
    };
    std::vector<Piece> pieces;
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PlacedGlyph& placed = glyphs[index];
        if (!placed.glyph.inked) continue;
        const int top = head_row(placed);
        const int height = foot_row(placed, metrics.gap) - top;
        pieces.push_back({index, top, height, height > band});
    }
    if (std::ranges::none_of(pieces, &Piece::tall)) return false;
    // The relation signs right before a tall piece keep their place beside it; the other pieces no
    // taller than the band stand on its foot.
    std::vector<bool> standing(glyphs.size(), false);
    for (std::size_t at = 0; at < pieces.size(); ++at) {
        const bool sign =
            glyphs[pieces[at].index].relation && at + 1 < pieces.size() && pieces[at + 1].tall;
        standing[pieces[at].index] = !pieces[at].tall && !sign;
    }

    // Each piece's top at the scale, from the line's.
    const auto origin = static_cast<float>(metrics.ink_top);
    const auto placed_top = [&](const Piece& piece, float scale) {
        const auto top = static_cast<float>(piece.top) - origin;
        if (piece.tall) return round_to<int>(top * scale);
        const float middle = top + 0.5f * static_cast<float>(piece.height);
        return round_to<int>(middle * scale - 0.5f * static_cast<float>(piece.height));
    };
    const auto placed_height = [&](const Piece& piece, float scale) {
        return piece.tall ? std::max(round_to<int>(static_cast<float>(piece.height) * scale), 1)
                          : piece.height;
    };
    for (float scale = 1; scale >= kLeastRowScale; scale -= kRowScaleStep) {
        int least = std::numeric_limits<int>::min();
        int most = std::numeric_limits<int>::max();
        for (const Piece& piece : pieces) {
            const int top = placed_top(piece, scale);
            least = std::max(least, band_top + (piece.tall ? reach : 0) - top);
            most = std::min(most, bottom - top - placed_height(piece, scale));
        }
        if (least > most) continue;
        for (const Piece& piece : pieces) {
            const int top = most + placed_top(piece, scale);
            if (piece.tall) {
                shrink_piece(glyphs, piece.index, scale, top, metrics.hard);
            } else {
                glyphs[piece.index].y += top - piece.top;
            }
        }
        int foot = std::numeric_limits<int>::min();
        for (const Piece& piece : pieces) {
            if (standing[piece.index]) {
                foot = std::max(foot, foot_row(glyphs[piece.index], metrics.gap));
            }
        }
        for (std::size_t index = 0; index < glyphs.size() && foot < bottom; ++index) {
            if (standing[index]) glyphs[index].y += bottom - foot;
        }
        measure(metrics, glyphs);
        metrics.guided = true;
        return true;
    }
    return false;
}

/// Whether a piece is drawn with strokes across its whole height, which every rule must cross: a
/// table, a circuit or a framed box.
bool is_drawing(const PlacedGlyph& placed) {
    return placed.plain_table || placed.circuit || placed.lined_structure;
}

/// The relation signs right before a formula taller than a row, such as the "=" before a fraction
/// whose parts hold fractions, which stand beside its bar while the words before them stand on
/// their rule.
std::vector<bool> leading_signs(const LineMetrics& metrics, const Line& glyphs) {
    std::vector<bool> signs(glyphs.size(), false);
    bool spans_after = false;
    for (std::size_t index = glyphs.size(); index-- > 0;) {
        const PlacedGlyph& placed = glyphs[index];
        if (!placed.glyph.inked) continue;
        signs[index] = placed.relation && spans_after;
        spans_after = spans_rows(metrics, placed);
    }
    return signs;
}

/// How far ink from row `top` down to before `bottom` must move up to take it off a rule that would
/// run through it, or 0.
int rise_off_rule(const LineMetrics& metrics, int top, int bottom) {
    top -= kRuleReach;
    bottom += kRuleReach - 1;
    for (int index = std::max(floor_to<int>(static_cast<float>(-bottom) / metrics.pitch), 0);;
         ++index) {
        const int rule = -round_to<int>(static_cast<float>(index) * metrics.pitch);
        if (rule < top) return 0;
        if (rule <= bottom) return bottom - rule + 1;
    }
}

/// Moves a piece up off a rule that would run through its ink, as the rules keep off the ink of the
/// formula beside it: the numerator and the bar stand on the rule.
void step_off_rule(const LineMetrics& metrics, PlacedGlyph& placed) {
    placed.y -= rise_off_rule(metrics, placed.ink_top(), placed.ink_bottom());
}

/// Moves the sign that leads a group taller than a row up off a rule that would run through it,
/// within the group's glyph, as a sign apart steps off it.
void step_sign_off_rule(const LineMetrics& metrics, PlacedGlyph& placed) {
    const std::optional<GroupSign> sign = group_sign(metrics, placed);
    if (!sign) return;
    const int top = placed.ink_top();
    const int rise = rise_off_rule(metrics, top + static_cast<int>(sign->top),
                                   top + static_cast<int>(sign->bottom));
    if (rise == 0 || rise > sign->top) return;
    InkCoverage& bitmap = placed.glyph.bitmap;
    for (std::int64_t row = sign->top; row < sign->bottom; ++row) {
        for (std::int64_t column = 0; column < sign->end; ++column) {
            bitmap.at(column, row - rise) = std::exchange(bitmap.at(column, row), 0);
        }
    }
}

/// The rows from a line's ink top down to its foot, and a gap either side, that no rule may pass
/// through: the gap above the line and those of a formula taller than a row that hold ink.
struct BarredRows {
    int first = 0;
    std::vector<bool> barred;

    int end() const { return first + static_cast<int>(barred.size()); }
    void bar(int from, int to) {
        for (int row = std::max(from, first); row < std::min(to, end()); ++row) {
            barred[static_cast<std::size_t>(row - first)] = true;
        }
    }
};

/// The rows of the ink of the pieces of a line that span rows, which the rules must miss; none
/// when nothing of the line spans rows, or a drawing does.
std::optional<std::vector<int>> spanning_ink_rows(const LineMetrics& metrics, const Line& glyphs) {
    const int gap = saturate_cast<int>(metrics.gap);
    if (floor_to<int>(metrics.pitch) < 1 || metrics.foot + gap <= metrics.ink_top - gap) {
        return std::nullopt;
    }
    std::vector<int> ink;
    bool spans = false;
    for (const PlacedGlyph& placed : glyphs) {
        if (!spans_rows(metrics, placed)) continue;
        if (is_drawing(placed)) return std::nullopt;
        spans = true;
        const InkCoverage& bitmap = placed.glyph.bitmap;
        // The sign that leads a group keeps off the rules by itself, as a sign apart does, and a
        // comma after it may cross them.
        const std::optional<GroupSign> sign = group_sign(metrics, placed);
        const std::int64_t from = sign ? sign->end : 0;
        const std::int64_t to = sign ? sign->bar_end : bitmap.width;
        for (std::int64_t row = 0; row < bitmap.height; ++row) {
            bool inked = false;
            for (std::int64_t column = from; column < to && !inked; ++column) {
                inked = bitmap.at(column, row) >= kFaintInk;
            }
            if (inked) ink.push_back(placed.ink_top() + static_cast<int>(row));
        }
    }
    if (!spans) return std::nullopt;
    return ink;
}

/// The rows that the rules must miss: the gap above the line, and `reach` either side of `ink`.
BarredRows barred_rows(const LineMetrics& metrics, const std::vector<int>& ink, int reach) {
    const int gap = saturate_cast<int>(metrics.gap);
    const int first = metrics.ink_top - gap;
    const int end = metrics.foot + gap;
    BarredRows rows{first, std::vector<bool>(static_cast<std::size_t>(end - first), false)};
    rows.bar(first, metrics.ink_top);
    // How many of the rows of ink reach each row, counted where their reach starts and ends.
    std::vector<int> reaching(rows.barred.size() + 1, 0);
    for (const int at : ink) {
        const int from = std::max(at - reach, first);
        const int to = std::min(at + reach + 1, end);
        if (from >= to) continue;
        ++reaching[static_cast<std::size_t>(from - first)];
        --reaching[static_cast<std::size_t>(to - first)];
    }
    int count = 0;
    for (std::size_t row = 0; row < rows.barred.size(); ++row) {
        count += reaching[row];
        if (count > 0) rows.barred[row] = true;
    }
    return rows;
}

/// Whether every rule misses the barred rows once the line is lifted by `lift`. Rules lie at whole
/// pitches above the baseline; lifting the line brings them lower in it.
bool clears(const LineMetrics& metrics, const BarredRows& rows, int lift) {
    for (int index = 1;; ++index) {
        const int rule = lift - round_to<int>(static_cast<float>(index) * metrics.pitch);
        if (rule < rows.first) return true;
        if (rule < rows.end() && rows.barred[static_cast<std::size_t>(rule - rows.first)]) {
            return false;
        }
    }
}

/// Of the lifts below a row that clear the rules, the one that leaves the pieces no taller than a
/// row, such as "x =", nearest a rule to stand on, so that they keep their place beside the
/// formula; the least of those that are as near.
std::optional<int> chosen_lift(const LineMetrics& metrics, const Line& glyphs,
                               const std::vector<bool>& signs, const BarredRows& rows) {
    const int gap = saturate_cast<int>(metrics.gap);
    const int pitch = floor_to<int>(metrics.pitch);
    const int band = row_band(metrics.pitch, metrics.gap);
    int small_foot = std::numeric_limits<int>::min();
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PlacedGlyph& placed = glyphs[index];
        const int foot = foot_row(placed, metrics.gap);
        if (placed.glyph.inked && !signs[index] && foot - head_row(placed) <= band) {
            small_foot = std::max(small_foot, foot);
        }
    }
    const auto stray = [&](int lift) {
        if (small_foot == std::numeric_limits<int>::min()) return 0;
        const int below = small_foot + gap - lift;
        const int above = floor_to<int>(static_cast<float>(-below) / metrics.pitch);
        const int rule = -round_to<int>(static_cast<float>(above) * metrics.pitch);
        const int next = -round_to<int>(static_cast<float>(above + 1) * metrics.pitch);
        return std::min(std::abs(rule - below), std::abs(below - next));
    };
    std::optional<int> best;
    for (int lift = 0; lift < pitch; ++lift) {
        if (clears(metrics, rows, lift) && (!best || stray(lift) < stray(*best))) best = lift;
    }
    return best;
}

/// Keeps the hand from turning a rigid piece by more than raises one end `kTurnReach` above the
/// other, each moving about half of it, as the piece turns about its middle.
void steady_turn(PlacedGlyph& placed) {
    placed.max_turn = std::min(placed.max_turn, kTurnReach / std::max(placed.glyph.width(), 1));
}

/// Steadies the turn of the formulas that fill the band of their row, such as "= fraction" in
/// homework, which the hand writes as one piece: turned whole, a wide one would reach the rule
/// above or below it, where the band leaves room only for the hand's shift.
void steady_filling_pieces(const LineMetrics& metrics, Line& glyphs) {
    const int band = row_band(metrics.pitch, metrics.gap);
    for (PlacedGlyph& placed : glyphs) {
        if (placed.glyph.inked && placed.rigid &&
            foot_row(placed, metrics.gap) - head_row(placed) >= band) {
            steady_turn(placed);
        }
    }
}

/// Lifts a line that spans rows by less than a row more where a rule would run through the ink of
/// a formula taller than a row, such as the digits of a fraction whose parts hold fractions, so
/// that every rule passes through rows that it leaves blank: a student writes the numerator and
/// its bar on the line and lets the denominator hang into the row below. Such a formula that
/// leaves no blank rows a row apart keeps its place, as does a drawing, whose strokes cross every
/// rule anyway. The rules keep as much as they can of `shift`, by which the hand shifts strokes,
/// from the ink. The relation sign before such a formula keeps its place beside the formula, off
/// the rules: the result marks those signs.
std::vector<bool> lift_rules_into_gaps(LineMetrics& metrics, Line& glyphs, int shift) {
    std::vector<bool> signs = leading_signs(metrics, glyphs);
    std::optional<int> lift;
    // Half a row either side of a row of ink is a whole row, which holds a rule unless the ink
    // leaves a gap taller than a row: a larger reach would cost a pass each, all but always for
    // nothing, and the shift would set the cost of the line.
    const int most = std::min(shift, floor_to<int>(metrics.pitch / 2));
    const std::optional<std::vector<int>> ink = spanning_ink_rows(metrics, glyphs);
    for (int reach = kRuleReach + most; ink && reach >= kRuleReach && !lift; --reach) {
        lift = chosen_lift(metrics, glyphs, signs, barred_rows(metrics, *ink, reach));
    }
    if (!lift) return std::vector<bool>(glyphs.size(), false);
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        PlacedGlyph& placed = glyphs[index];
        placed.y -= *lift;
        if (signs[index]) step_off_rule(metrics, placed);
        step_sign_off_rule(metrics, placed);
        // Turned, a wide formula's ends would reach the rules that pass beside its parts.
        if (spans_rows(metrics, placed)) steady_turn(placed);
    }
    measure(metrics, glyphs);
    return signs;
}

/// Lifts a line taller than a row until its body ends the gap above the rule below it, so that it
/// fills whole rows above that rule; a table drawn on the rulings stands with its lowest rule on
/// that rule. `reach` is how far the hand may shift a stroke.
void stand_on_rule(LineMetrics& metrics, Line& glyphs, int reach) {
    const auto table = std::ranges::find_if(glyphs, &PlacedGlyph::on_rulings);
    const int lift = table != glyphs.end()
                         ? table->y
                         : std::max(metrics.foot + saturate_cast<int>(metrics.gap), 0);
    for (PlacedGlyph& placed : glyphs) {
        placed.y -= lift;
    }
    measure(metrics, glyphs);
    const std::vector<bool> signs = lift_rules_into_gaps(metrics, glyphs, reach);
    stand_small_pieces_on_rule(metrics, glyphs, signs);
    centre_row_high_pieces(metrics, glyphs);
}

/// Fits a line into the row that it comes to, or when the line above leaves too little of that row,
/// into a whole row, which then is the next; a line taller than a row stands on the rule below it.
/// A body no taller than a row always goes into a whole row, since standing on the rule would bring
/// its top closer to the rule above than a formula's pen may come, or across it; so does a line a
/// little taller than that.
void fit_into_rows(LineMetrics& metrics, Line& glyphs, const LineAbove& line_above, int reach) {
    if (std::ranges::any_of(glyphs, &PlacedGlyph::on_rulings))
        return stand_on_rule(metrics, glyphs, reach);
    const float above = line_above.ink_bottom - metrics.snapped(line_above.baseline) + metrics.gap;
    if (fit_into_row(metrics, glyphs, above)) return;
    if (fit_into_row(metrics, glyphs, -std::numeric_limits<float>::infinity(), metrics.pitch)) {
        return;
    }
    if (fit_pieces_into_row(metrics, glyphs, reach)) return;
    stand_on_rule(metrics, glyphs, reach);
}

/// How far the line must shrink to fit the page with this baseline; 1 for not at all.
float allowed_scale(const LineMetrics& metrics, float baseline) {
    float scale = 1;
    if (metrics.ink_bottom > 0) {
        const float room = metrics.bottom_limit - baseline - 1;
        scale = std::min(scale, room / static_cast<float>(metrics.ink_bottom));
    }
    if (metrics.ink_top < 0) {
        const float room = baseline - metrics.top_limit - 1;
        scale = std::min(scale, room / static_cast<float>(-metrics.ink_top));
    }
    return scale;
}

bool overlaps(const PlacedGlyph& placed, std::int64_t top, std::span<const std::uint32_t> profile,
              bool hard) {
    const InkCoverage& bitmap = placed.glyph.bitmap;
    std::uint64_t total = 0;
    std::uint64_t overlapping = 0;
    for (std::int64_t row = 0; row < bitmap.height; ++row) {
        for (std::int64_t column = 0; column < bitmap.width; ++column) {
            const std::uint8_t value = bitmap.at(column, row);
            const unsigned ink = hard ? value >= InkCoverage::kSolid : value;
            const std::int64_t x = placed.ink_left() + column;
            total += ink;
            if (x < 0 || x >= std::ssize(profile)) continue;
            if (profile[x] > 0 && top + row < profile[x]) overlapping += ink;
        }
    }
    return total > 0 && 3 * overlapping >= total;
}

bool is_ruled(const Parameters& config) {
    const bool generated_rules = (config.underlined || config.paper_pattern) && config.width;
    return config.background_ruled || generated_rules;
}

float foot_gap(const Parameters& config) {
    return std::max(std::round(kGapShare * config.font_size), kMinGap);
}

}  // namespace

Rows standing_rows(const Parameters& config) {
    if (!is_ruled(config) || config.guided_rows) return {};
    const float gap = foot_gap(config);
    return {.pitch = config.line_spacing,
            .gap = gap,
            .clearance = gap + std::ceil(kShiftReach * config.perturb_y_sigma)};
}

bool LineMetrics::overflows(float baseline) const {
    if (!ruled) return static_cast<float>(ink_bottom) + baseline > bottom_limit;
    const auto lowest = static_cast<float>(ink_bottom + strike_below);
    return !(baseline < bottom_limit) || static_cast<float>(foot) + baseline > bottom_limit ||
           lowest + baseline > hang_limit;
}

float LineMetrics::snapped(float baseline) const {
    if (!ruled) return baseline;
    const float rule = std::ceil((baseline - top_limit) / pitch - kSnapTolerance);
    return top_limit + std::max(1.0f, rule) * pitch;
}

LineMetrics line_metrics(Line& glyphs, const Parameters& config, float bottom_limit, bool hard,
                         const LineAbove& above) {
    LineMetrics metrics{
        .top_limit = config.top_margin,
        .bottom_limit = bottom_limit,
        .hang_limit =
            bottom_limit + config.bottom_margin - std::ceil(kShiftReach * config.perturb_y_sigma),
        .gap = foot_gap(config),
        .pitch = config.line_spacing,
        .ruled = is_ruled(config),
        .hard = hard,
    };
    measure(metrics, glyphs);
    shrink_to_page(metrics, glyphs);
    measure(metrics, glyphs);

    const bool guidable = std::ranges::all_of(glyphs, &PlacedGlyph::plain_characters) ||
                          (glyphs.size() == 1 && glyphs.front().circuit);
    const bool lifted = config.guided_rows && guidable;
    if (lifted) {
        lift_above_rule(metrics, glyphs, config.font_size);
    } else if (metrics.ruled || config.guided_rows) {
        fit_into_rows(metrics, glyphs, above, ceil_to<int>(kShiftReach * config.perturb_y_sigma));
        if (metrics.ruled) steady_filling_pieces(metrics, glyphs);
    }
    measure(metrics, glyphs);
    // On guided rows the whole ink stands above the rule, descenders too.
    if (lifted) metrics.foot = metrics.ink_bottom;
    return metrics;
}

float fit_line_to_page(LineMetrics& metrics, Line& glyphs) {
    if (!metrics.ruled) return metrics.bottom_limit - static_cast<float>(metrics.ink_bottom);

    float best_baseline = metrics.top_limit + metrics.pitch;
    float best_scale = 0;
    for (std::uint64_t rule = 1;; ++rule) {
        const float baseline = metrics.top_limit + static_cast<float>(rule) * metrics.pitch;
        if (baseline >= metrics.bottom_limit) break;
        if (const float scale = allowed_scale(metrics, baseline); scale > best_scale) {
            best_baseline = baseline;
            best_scale = scale;
        }
    }
    // With no room at any rule, writing into the margin beats shrinking the line to nothing.
    if (best_scale == 0 || best_scale == 1) return best_baseline;

    for (PlacedGlyph& placed : glyphs) {
        const int top = round_to<int>(static_cast<float>(placed.ink_top()) * best_scale);
        scale_glyph(placed, best_scale, top, metrics.hard);
    }
    measure(metrics, glyphs);
    return best_baseline;
}

bool overlaps_profile(const Line& glyphs, float baseline, std::span<const std::uint32_t> profile,
                      bool hard) {
    const std::int64_t row = round_to<int>(baseline);
    return std::ranges::any_of(glyphs, [&](const PlacedGlyph& placed) {
        return placed.glyph.inked && overlaps(placed, row + placed.ink_top(), profile, hard);
    });
}

void fit_guided_band(const LineMetrics& metrics, std::span<fine_edit::FineGlyphImage> images,
                     float baseline) {
    if (images.empty()) return;
    int ink_top = std::numeric_limits<int>::max();
    int ink_bottom = std::numeric_limits<int>::min();
    for (const fine_edit::FineGlyphImage& image : images) {
        const int bottom = image.y + static_cast<int>(image.coverage.height);
        ink_top = std::min(ink_top, image.y + fine::kImageMargin);
        ink_bottom = std::max(ink_bottom, bottom - fine::kImageMargin);
    }
    const int need =
        ceil_to<int>(baseline - metrics.pitch + metrics.gap) - (ink_top + metrics.strike_above);
    const int hang = metrics.ink_bottom + metrics.strike_below - metrics.foot;
    const int room = floor_to<int>(baseline - metrics.gap) - (ink_bottom - hang);
    const int shift = std::min(std::max(need, 0), room);
    for (fine_edit::FineGlyphImage& image : images) {
        image.y += shift;
    }
}

}  // namespace talvine::render::line
