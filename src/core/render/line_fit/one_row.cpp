#include "core/render/line_fit/one_row.hpp"

#include <algorithm>
#include <limits>

#include "core/render/glyph/context.hpp"
#include "core/render/line_fit/measure.hpp"

namespace talvine::render::line {
namespace {

constexpr float kRowScaleStep = 1.0f / 128;

/// A piece of a line that is taller than the band, or no taller, with its body's rows.
struct Piece {
    std::size_t index = 0;
    int top = 0;
    int height = 0;
    bool tall = false;
};

std::vector<Piece> pieces_of(const LineMetrics& metrics, const Line& glyphs, const Row& row) {
    std::vector<Piece> pieces;
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const PlacedGlyph& placed = glyphs[index];
        if (!placed.glyph.inked) continue;
        const int height = body_rows(placed, metrics.gap);
        pieces.push_back({index, head_row(placed), height, height > row.band});
    }
    return pieces;
}

/// The relation signs right before a tall piece keep their place beside it; the other pieces no
/// taller than the band stand on the rule.
std::vector<bool> standing_pieces(const Line& glyphs, const std::vector<Piece>& pieces) {
    std::vector<bool> standing(glyphs.size(), false);
    for (std::size_t at = 0; at < pieces.size(); ++at) {
        const bool sign =
            glyphs[pieces[at].index].relation && at + 1 < pieces.size() && pieces[at + 1].tall;
        standing[pieces[at].index] = !pieces[at].tall && !sign;
    }
    return standing;
}

/// Writes a piece smaller by `scale` with the first row of its characters at `top`, keeping its
/// left edge, and brings what follows it on the line nearer by the width that it gave up.
void shrink_piece(Plan& plan, const Line& glyphs, std::size_t index, float scale, int top) {
    const PlacedGlyph& placed = glyphs[index];
    const glyph::Glyph& glyph = placed.glyph;
    const auto scaled = [&](int side) {
        return std::max(round_to<int>(static_cast<float>(side) * scale), 1);
    };
    const int width = scaled(glyph.width());
    const int height = scaled(glyph.height());
    const int narrower = glyph.width() - width;
    Move& move = plan[index];
    move.size = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    move.advance = std::max(glyph.advance - static_cast<float>(narrower), 1.0f);
    move.top = top - round_to<int>(placed.strike.above * static_cast<float>(height));
    for (std::size_t after = index + 1; after < glyphs.size(); ++after) {
        plan[after].left += narrower;
    }
}

}  // namespace

Band Band::under(const Row& row, float above) {
    // The row in which twice the gap below the rule over the row falls. Where the pitch is not
    // whole pixels that is the row above `Row::top`, which starts wholly below that edge: a line
    // put into the row it comes to may start in it, as lines on such paper always have.
    const int edge = floor_to<int>(static_cast<float>(2 * row.gap) - row.pitch);
    return {.top = std::max(edge, floor_to<int>(above)), .bottom = row.bottom};
}

std::optional<Plan> into_band(const LineMetrics& metrics, const Line& glyphs, const Band& band,
                              float tallest) {
    const int rows = band.bottom - band.top;
    const int height = body_height(metrics);
    if (height < 1 || rows < 1) return std::nullopt;
    const auto body = static_cast<float>(height);
    if (body > kMaxSqueeze * static_cast<float>(rows) && body > tallest) return std::nullopt;
    if (band.holds(metrics)) return std::nullopt;

    const int squeezed = std::min(height, rows);
    const int new_top = std::clamp(metrics.ink_top, band.top, band.bottom - squeezed);
    Plan plan = stay(glyphs);
    squeeze(plan, glyphs, std::vector<bool>(glyphs.size(), true), metrics.ink_top, height, squeezed,
            new_top);
    return plan;
}

std::optional<Plan> pieces_into_row(const LineMetrics& metrics, const Line& glyphs, const Row& row,
                                    int reach) {
    const std::vector<Piece> pieces = pieces_of(metrics, glyphs, row);
    if (std::ranges::none_of(pieces, &Piece::tall)) return std::nullopt;
    const std::vector<bool> standing = standing_pieces(glyphs, pieces);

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
    for (float scale = 1; scale >= glyph::kLeastRowScale; scale -= kRowScaleStep) {
        int least = std::numeric_limits<int>::min();
        int most = std::numeric_limits<int>::max();
        for (const Piece& piece : pieces) {
            const int top = placed_top(piece, scale);
            least = std::max(least, row.top + (piece.tall ? reach : 0) - top);
            most = std::min(most, row.bottom - top - placed_height(piece, scale));
        }
        if (least > most) continue;
        Plan plan = stay(glyphs);
        int foot = std::numeric_limits<int>::min();
        for (const Piece& piece : pieces) {
            const int top = most + placed_top(piece, scale);
            if (piece.tall) {
                shrink_piece(plan, glyphs, piece.index, scale, top);
                continue;
            }
            plan[piece.index].down = top - piece.top;
            if (standing[piece.index]) {
                foot = std::max(foot, foot_row(glyphs[piece.index], metrics.gap) + top - piece.top);
            }
        }
        for (std::size_t index = 0; index < glyphs.size() && foot < row.bottom; ++index) {
            if (standing[index]) plan[index].down += row.bottom - foot;
        }
        return plan;
    }
    return std::nullopt;
}

}  // namespace talvine::render::line
