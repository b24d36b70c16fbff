#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "core/fine_edit/glyph_image.hpp"
#include "core/parameters.hpp"
#include "core/render/placed_glyph.hpp"

/// The vertical geometry of one line: how tall it is and how it fits the page and its rules. The
/// fit runs in passes, each of which looks at the line as it stands and says what it would do to
/// each glyph (`Plan`); the plan is applied and the line measured again before the next pass looks.
namespace talvine::render::line {

struct LineMetrics {
    float top_limit = 0;
    float bottom_limit = 0;
    /// How low what hangs below the body of a line on the last rule may reach, descenders and
    /// strikes: to the sheet's edge, less what the hand may still shift it by.
    float hang_limit = 0;
    /// The least distance between the ink of two lines.
    float gap = 0;
    float pitch = 0;
    /// The extent of the ink, from the baseline; both 0 for a blank line. On ruled paper it leaves
    /// out the ends of a strike through a slip, which may cross the rules as descenders do.
    int ink_top = 0;
    int ink_bottom = 0;
    /// How far those ends reach above and below it.
    int strike_above = 0;
    int strike_below = 0;
    /// The lowest row of the line's body; descenders, commas' tails and strikes may reach lower.
    int foot = 0;
    /// Baselines sit on the paper's rules.
    bool ruled = false;
    bool hard = false;
    /// The ink was fitted between the rules of its row, lifted clear of the rule below it or put
    /// into one row, where the ink's jitter must leave it (`fit_guided_band`).
    bool guided = false;

    /// The highest baseline that keeps the ink below `limit`.
    float baseline_below(float limit) const { return limit - static_cast<float>(ink_top); }
    /// On ruled paper a line stands on a rule above the bottom margin, and what hangs below its
    /// body may reach into the margin; elsewhere the whole ink stays above it.
    bool overflows(float baseline) const;
    /// On ruled paper the first rule at or below `baseline`, else `baseline` itself.
    float snapped(float baseline) const;
};

/// Where the line drawn last on the page left off.
struct LineAbove {
    /// The lowest row of its ink; the top margin on a fresh page.
    float ink_bottom = -std::numeric_limits<float>::infinity();
    /// The first baseline that the next line may take.
    float baseline = 0;
};

/// The rows of ruled paper on which a line taller than a row stands: the pitch, 0 on other paper
/// or on guided rows, and the paper between the line's foot and its rule.
struct Rows {
    float pitch = 0;
    float gap = 0;
    /// The gap and what the hand may shift a rigid drawing by, which the pieces of a drawing that
    /// are written between its rules keep from them.
    float clearance = 0;
};
Rows standing_rows(const Parameters& config);

/// Measures a line, first scaling it to the page's height and fitting it between the rules.
LineMetrics line_metrics(Line& glyphs, const Parameters& config, float bottom_limit, bool hard,
                         const LineAbove& above = {});

/// The baseline for a line that overflows a page of its own. On ruled paper it is the rule at
/// which the line has to shrink least, and the line is shrunk.
float fit_line_to_page(LineMetrics& metrics, Line& glyphs);

/// Whether a third of some glyph's ink would lie above the lowest ink of a table in its columns.
bool overlaps_profile(const Line& glyphs, float baseline, std::span<const std::uint32_t> profile,
                      bool hard);

/// Moves the inked images of a guided line, which inking has jittered, back between its rules.
void fit_guided_band(const LineMetrics& metrics, std::span<fine_edit::FineGlyphImage> images,
                     float baseline);

}  // namespace talvine::render::line
