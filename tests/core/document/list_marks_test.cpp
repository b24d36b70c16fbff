#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf.hpp"
#include "core/document/fixtures.hpp"
#include "core/render/fixture.hpp"
#include "core/render/glyph/glyph.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::test {
namespace {

float solid_stroke_width(const fine_edit::FineGlyphImage& glyph) {
    return render::glyph::stroke_width(glyph.coverage, InkCoverage::kSolid).value_or(0);
}

/// The larger side of the box around the glyph's solid ink.
std::int64_t solid_extent(const InkCoverage& coverage) {
    std::int64_t left = coverage.width, right = -1, top = coverage.height, bottom = -1;
    for (std::int64_t y = 0; y < coverage.height; ++y) {
        for (std::int64_t x = 0; x < coverage.width; ++x) {
            if (coverage.at(x, y) < InkCoverage::kSolid) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return std::max({right - left + 1, bottom - top + 1, std::int64_t{0}});
}

TEST(DocumentLists, AreMarkedInTheWeightOfTheWriting) {
    SKIP_WITHOUT_CORPUS();
    struct Case {
        std::string_view document;
        char16_t mark;
        std::size_t least_marks;
    };
    const Case cases[] = {
        {"p27-unstr-list-item-example.pdf", u'●', 20},
        {"d11-pandoc-lists.docx", u'•', 6},
    };
    // Large enough to hold a list item on a line.
    Parameters params = small_page();
    params.width = 1600;
    params.height = 2000;
    params.strikethrough_probability = 0;
    for (const Case& c : cases) {
        const std::string bytes = slurp(corpus_dir() / "documents" / c.document);
        const std::string text =
            must(document::import_text(c.document, as_bytes(bytes), kDocumentLimits)).text;
        const std::u16string units = to_utf16(text);
        std::vector<float> marks;
        std::vector<float> writing;
        for (const Glyphs& page : page_glyphs(text, params)) {
            for (const fine_edit::FineGlyphImage& glyph : page) {
                if (!glyph.source_range) continue;
                const auto [start, end] = *glyph.source_range;
                const bool mark = end == start + 1 && units[start] == c.mark;
                if (mark) {
                    EXPECT_LT(solid_extent(glyph.coverage), 0.3 * params.font_size) << c.document;
                }
                (mark ? marks : writing).push_back(solid_stroke_width(glyph));
            }
        }
        ASSERT_GE(marks.size(), c.least_marks) << c.document;
        ASSERT_FALSE(writing.empty());
        std::ranges::nth_element(writing, writing.begin() + writing.size() / 2);
        const float weight = writing[writing.size() / 2];
        for (const float mark : marks) {
            EXPECT_GT(mark, 0.75F * weight) << c.document;
            EXPECT_LT(mark, 1.75F * weight) << c.document;
        }
    }
}

}  // namespace
}  // namespace talvine::test
