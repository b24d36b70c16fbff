#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/text/import_device.hpp"

namespace talvine::pdf {

/// The gap, in font sizes, beyond which two texts on one baseline may belong to different columns.
inline constexpr double kColumnGap = 1.5;

/// Glyphs that follow one another on one baseline.
struct TextSegment {
    std::string text;
    /// In the frame of the baseline.
    Box box;
    double size = 0;        ///< Of the first glyph.
    std::size_t group = 0;  ///< Numbers the baselines of the page.
    std::int32_t angle = 0;

    /// Whether it is long enough to be a line of a column rather than a label or a number.
    [[nodiscard]] bool is_substantial() const;
};

/// Joins a page's glyphs into segments. Small raised and lowered runs become "^{…}" and "_{…}"
/// after the character that they belong to.
std::vector<TextSegment> build_segments(std::vector<PdfGlyph> glyphs);

/// Whether CJK characters meet where two texts, neither empty, are joined: those take no space.
bool joins_cjk(std::string_view before, std::string_view after);

}  // namespace talvine::pdf
