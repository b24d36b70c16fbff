#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/page_state.hpp"
#include "core/render/units.hpp"

namespace talvine::render {

struct ComposedUnit {
    glyph::Glyph glyph;
    std::optional<FinePieces> pieces = {};
    /// More than one plain character: it is inked as a whole, and the pen moves past all of it.
    bool structure = false;
    StrikeReach strike = {};
    /// After a slip on grid paper, how far from the pen the middles of the crossed-out character
    /// and of the written one stand, a square apart.
    std::optional<std::array<float, 2>> slip_middles = {};
};

/// Turns units into glyphs as a hand does: each a little different in size, and now and then after
/// a wrong character that is crossed out.
class Composer {
public:
    /// The wrong characters are taken from `job_text`. All arguments must outlive the composer.
    Composer(PageState& page, glyph::GlyphContext& glyphs, std::string_view job_text)
        : page_(page), glyphs_(glyphs), job_text_(job_text) {}

    Result<ComposedUnit> compose_unit(const Unit& unit, std::size_t unit_index);

    /// Draws items at the plain font size, for measuring. Makes no random draw.
    Result<glyph::Glyph> sample(text::ItemSpan items, std::size_t unit_index);

    /// The wrong character that the hand writes before the unit, if it slips.
    std::optional<char32_t> choose_decoy(const Unit& unit);
    /// The wrong character crossed out, and the written one after it.
    Result<glyph::Glyph> strike_through(glyph::Glyph decoy, glyph::Glyph written);

private:
    struct CrossedOut {
        glyph::Glyph glyph;
        std::optional<std::array<float, 2>> middles = {};
    };
    Result<CrossedOut> cross_out(glyph::Glyph decoy, glyph::Glyph written);
    Result<ComposedUnit> draw(const Unit& unit, std::size_t unit_index, float size);

    PageState& page_;
    glyph::GlyphContext& glyphs_;
    std::string_view job_text_;
    std::optional<std::u32string> decoys_;
};

}  // namespace talvine::render
