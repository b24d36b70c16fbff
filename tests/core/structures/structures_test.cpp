/*
 * Draws tables, frames, arrows, circuits and flowcharts, then judges them by counting runs of ink
 * along a pixel row, by comparing glyph boxes or by the refusal message. Most tests go through
 * draw, which sets every varying input itself, so that a picture depends on its arguments alone;
 * circuit source first passes through diagram. Where exact coordinates matter, the stroke builders
 * are called directly.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "core/fonts/shipped_fonts.hpp"
#include "core/render/glyph/layout.hpp"
#include "core/render/glyph/pen/sample.hpp"
#include "core/render/glyph/structures/circuit/flowchart.hpp"
#include "core/render/glyph/structures/frame.hpp"
#include "core/render/glyph/structures/matrix.hpp"
#include "core/text/parse.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"
#include "support/temp_dir.hpp"

namespace talvine::render::glyph {
namespace {

using test::must;
using test::outcome;
using text::Rule;
using text::TableKind;

/// The generation of the drawing rules and the style.
struct Hand {
    std::uint8_t selected_level = 0;
    bool loose = false;
    /// 0 keeps the pen measured on the font.
    float pen_factor = 0;
};

/// Each has code of its own for delimiters and frames.
constexpr Hand kHands[] = {{}, {19}, {19, true}};

Result<Glyph> draw(const text::ItemList& items, float size = 40, std::uint64_t seed = 1,
                   Hand hand = {}) {
    // The font is read and parsed once for all calls. The context below is built anew each time,
    // so no seed or hand leaks from one drawing into the next.
    static const fonts::FontSet fonts(must(
        fonts::parse_font(as_bytes(test::slurp(test::font_assets_dir() / fonts::kDefaultFont)))));
    GlyphContext context = must(pen::sample::build_glyph_context(fonts, Parameters{}));
    context.seed = seed;
    context.bow_factor = 1;
    context.math_loose = hand.loose;
    context.set_selected_level(hand.selected_level);
    if (hand.pen_factor > 0) context.pen_factor = hand.pen_factor;
    return render_unit(context, items, size, 0);
}

// Parses the body of a circuit and keeps the circuit item alone. A body that the parser refuses
// comes back as text, leaves no item here, and is reported by the size check.
text::ItemList diagram(std::string_view body) {
    // The doubled braces become single ones. The body is an argument, so braces of its own are not
    // read as format fields.
    text::ItemList items =
        text::parse_with_literals(fmt::format("\\begin{{circuitikz}}{}\\end{{circuitikz}}", body));
    std::erase_if(items, [](const text::TextItem& item) { return !item.is<text::Circuit>(); });
    EXPECT_EQ(items.size(), 1u) << body;
    return items;
}

// Rules stand on the edges of cells, one more than there are cells: 2 rows and 3 columns have 3
// row rules and 4 column rules.
text::Table empty_table(TableKind kind, std::size_t rows, std::size_t columns) {
    return {std::vector(rows, std::vector<text::ItemList>(columns)),
            std::vector(columns + 1, Rule::None), std::vector(rows + 1, Rule::None), kind};
}

/// How many separate runs of ink a row crosses.
int strokes_across(const Glyph& glyph, int row) {
    int runs = 0;
    bool inside = false;
    for (std::uint8_t coverage : glyph.bitmap.row(row)) {
        // Adds one only on stepping from blank into ink, so it has to run before the flag is
        // updated.
        runs += !inside && coverage > 0;
        inside = coverage > 0;
    }
    return runs;
}

TEST(TableGlyph, EachKindHasItsOwnRulesAndDelimiters) {
    // The cells are empty, so the strokes are all structure: four vertical lines around three
    // plain columns, one delimiter on either side of a matrix, two on either side for double bars,
    // and a single brace for cases.
    for (const auto& [kind, lines] : {std::pair{TableKind::Plain, 4},
                                      {TableKind::ParenMatrix, 2},
                                      {TableKind::BracketMatrix, 2},
                                      {TableKind::BraceMatrix, 2},
                                      {TableKind::BarMatrix, 2},
                                      {TableKind::DoubleBarMatrix, 4},
                                      {TableKind::Cases, 1}}) {
        for (const Hand hand : kHands) {
            const Glyph glyph = must(draw({empty_table(kind, 2, 3)}, 80, 1, hand));
            // A quarter of the way down lies inside the first of the two rows, away from the
            // horizontal lines at the top, middle and bottom.
            EXPECT_EQ(strokes_across(glyph, glyph.height() / 4), lines) << static_cast<int>(kind);
        }
    }
    // This kind has no delimiters, so empty cells leave no ink at all.
    EXPECT_FALSE(must(draw({empty_table(TableKind::Matrix, 2, 3)})).inked);
}

TEST(TableGlyph, MalformedAndOversizedTablesAreRefused) {
    text::Table ragged = empty_table(TableKind::Plain, 2, 2);
    // The second row now has one cell where the first has two.
    ragged.rows[1].pop_back();
    for (const text::Table& table : {ragged, empty_table(TableKind::Plain, 33, 1), text::Table{}}) {
        EXPECT_EQ(outcome(draw({table})), "invalid_layout: 表格行列结构无效");
    }
    // 32 rows pass the structure check that 33 fail, so here it is the pixel budget that refuses.
    EXPECT_EQ(outcome(draw({empty_table(TableKind::Plain, 32, 1)}, 200)),
              "invalid_layout: 数学结构超过安全栅格化预算");

    // Both dimensions are within bounds, but the 1024 cells each hold a glyph, and together these
    // exceed the memory budget.
    text::Table heavy = empty_table(TableKind::Plain, 32, 32);
    heavy.rows.assign(32, std::vector(32, text::ItemList{text::Char{U'国'}}));
    EXPECT_EQ(outcome(draw({heavy}, 250)), "invalid_layout: 表格子结构超过内存预算");
}

TEST(MatrixDelimiters, TheRightOneMirrorsTheLeft) {
    // The content of width 50 has a margin of 9 on both sides, 68 in all, so the left bar at 3 is
    // mirrored to 68 - 3 = 65.
    const auto bars = table::matrix::delimiter_strokes(TableKind::BarMatrix, 50, 30, 24);
    EXPECT_EQ(bars.offset, 9);
    ASSERT_EQ(bars.strokes.size(), 2u);
    EXPECT_EQ(bars.strokes[0].points, (std::vector<PixelPoint>{{3, 0}, {3, 30}}));
    EXPECT_EQ(bars.strokes[1].points, (std::vector<PixelPoint>{{65, 0}, {65, 30}}));
}

TEST(Frame, ASketchedFrameClosesOnItsShiftedCorners) {
    const Polylines frame = source::sketched_frame_polylines({0, 0, 100, 50}, 40, 1.2F, 2,
                                                             {1, 3, -5}, text::BoxStyle::Solid);
    ASSERT_EQ(frame.size(), 1u);
    // Four sides of 12 steps each, plus the point that closes the outline: 4 * 12 + 1 = 49. The
    // corners are therefore at 0, 12, 24, 36 and 48.
    ASSERT_EQ(frame[0].size(), 49u);
    // Each corner is less than one pixel away from that of the plain 100 by 50 box, and the last
    // repeats the first, so the outline has no gap.
    const Point corners[] = {
        {0, -0.8971F}, {99.5F, 0.6459F}, {100.175F, 49.6232F}, {-0.25F, 50.1615F}, {0, -0.8971F}};
    for (std::size_t i = 0; i < std::size(corners); ++i) {
        EXPECT_LT(length(frame[0][12 * i] - corners[i]), 0.001F) << i;
    }
}

TEST(Frame, ADoubleBoxHasTwoOutlinesWhateverThePen) {
    // The content is a space, so the ink on the middle row comes from the outlines only.
    const text::Box blank{{text::Char{U' '}}, text::BoxStyle::Double};
    // The font's own pen, and the finest and broadest that a font can give.
    for (const float pen : {0.0F, 0.009F, 0.065F}) {
        for (const float size : {16.0F, 40.0F, 80.0F, 124.0F}) {
            // A copy, since the pen is changed for each drawing.
            for (Hand hand : kHands) {
                hand.pen_factor = pen;
                const Glyph box = must(draw({blank}, size, 1, hand));
                // Two outlines on the left and two on the right. Outlines that ran together under
                // a broad pen would give 2.
                EXPECT_EQ(strokes_across(box, box.height() / 2), 4)
                    << pen << " " << size << " " << int{hand.selected_level};
            }
        }
    }
}

TEST(Constructs, LabelsStandClearOfTheBodyAndStretchAnArrow) {
    // Wide enough that the arrow has to grow to span it.
    const text::ItemList label(8, text::Char{U'm'});
    const Glyph bare = must(draw({text::Arrow{}}));
    const Glyph above = must(draw({text::Arrow{.above = label}}));
    const Glyph below = must(draw({text::Arrow{.below = label}}));
    EXPECT_GT(above.width(), 2 * bare.width());
    // The row is worked out in the coordinates shared by both glyphs and then moved into the
    // bitmap: with tops at -10 and -40, row -12 becomes 28. It has to be blank between label and
    // arrow.
    EXPECT_EQ(strokes_across(above, bare.top - 2 - above.top), 0);
    EXPECT_EQ(strokes_across(below, bare.bottom() + 1 - below.top), 0);

    const text::Char sum{U'∑'};
    const Glyph stack = must(draw({text::Stack{.body = {sum}, .below = label}}));
    // The label hangs below the body without moving it, so the top stays where the bare sum has
    // it.
    EXPECT_EQ(stack.top, must(draw({sum})).top);
    EXPECT_GT(stack.bottom(), must(draw({sum})).bottom());
}

TEST(Circuit, EveryElementHasASymbolOfItsOwn) {
    std::vector<Glyph> seen;
    for (const char* kind : {"short", "R", "C", "battery1", "L", "D", "led", "V", "I", "sV",
                             "switch", "closing switch", "opening switch"}) {
        // The same wire, size and seed are used for each kind, so two equal glyphs can only mean
        // that two kinds share a drawing.
        const Glyph glyph = must(draw(diagram(fmt::format(R"(\draw (0,0) to[{}] (2,0);)", kind))));
        EXPECT_EQ(std::ranges::count(seen, glyph), 0) << kind;
        seen.push_back(glyph);
    }
}

TEST(Circuit, TheSeedAloneDecidesTheWobble) {
    const auto items = diagram(R"(\draw (0,0) to[R, l=$R$] (3,0) to[V] (3,3) -- (0,3) -- (0,0);)");
    EXPECT_EQ(must(draw(items)), must(draw(items)));
    // Only the seed differs from the line above.
    EXPECT_NE(must(draw(items)), must(draw(items, 40, 2)));
}

TEST(Circuit, ACurrentIsMarkedBesideItsWireNotAboveTheLabels) {
    const Glyph labelled = must(draw(diagram(R"(\draw (0,0) to[R=$R$] (4,0);)")));
    for (const char* current : {"i>^", "i<^", "i>"}) {
        const Glyph glyph =
            must(draw(diagram(fmt::format(R"(\draw (0,0) to[R=$R$, {}=$I$] (4,0);)", current))));
        // At size 40, a current stacked above the label would add far more than these four pixels.
        EXPECT_LE(glyph.height(), labelled.height() + 4) << current;
    }
}

TEST(CircuitPen, LinesHitJunctionsAndStayOutOfRingsAndMarksKeepTheirLines) {
    // At 100 pixels per unit, the junction at (1, 0) lies at pixel (100, 0).
    circuit::CircuitPen pen(Rng(7), 100, 0.13F, 1);
    pen.add_junction({1, 0});
    // The wire runs past the junction without ending there, so it needs a point of its own to meet
    // the junction exactly.
    pen.line({0, 0}, {3, 0});
    // An arrow beside the wire, which is clipped with it.
    pen.begin_mark();
    pen.arrow({2, 0.3F}, {3, 0.3F});
    pen.end_mark();
    pen.terminal({3, 0}, true);

    bool hits_junction = false;
    // Finishing consumes the pen; nothing may be drawn with it afterwards.
    const circuit::CircuitPen::Strokes strokes = std::move(pen).finish();
    // The two lists run in parallel: the mark at an index belongs to the line at that index.
    ASSERT_EQ(strokes.marks.size(), strokes.lines.size());
    for (std::size_t index = 0; index < strokes.lines.size(); ++index) {
        for (PixelPoint point : strokes.lines[index].points) {
            hits_junction |= point == PixelPoint{100, 0};
            // The ring is centred on pixel (300, 0). No point may come within 4 pixels of it, the
            // end of the wire included.
            EXPECT_GT(std::hypot(point.x - 300, point.y), 4);
            // The wire and the ring are the drawing; the arrow, above it, is mark 1.
            EXPECT_EQ(strokes.marks[index], point.y < -15 ? 1U : 0U) << point.x << ", " << point.y;
        }
    }
    EXPECT_TRUE(hits_junction);
}

TEST(Flowchart, ConnectorsEndOnTheOutlineOfEachShape) {
    // The connector leaves at 45 degrees from a shape of half-size 1. It meets the rectangle at
    // (1, 1), the diamond where x + y = 1, and the circle at 1 / √2.
    for (const auto& [shape, reach] : {std::pair{text::NodeOption::Rectangle, 1.0F},
                                       {text::NodeOption::Diamond, 0.5F},
                                       {text::NodeOption::Circle, 0.7071F}}) {
        const circuit::FlowchartShape shapes[] = {{{0, 0}, 1, 1, shape}};
        const auto wire = must(circuit::clip_connector({.from = {0, 0}, .to = {4, 4}}, shapes));
        EXPECT_NEAR(wire.from.x, reach, 0.001F);
        // No shape stands at this end, so it is not cut back.
        EXPECT_EQ(wire.to, (text::CircuitPoint{4, 4}));
    }
}

TEST(Flowchart, NodesThatCollideAreRefused) {
    // Both nodes belong to the point (0,0), so their centres coincide.
    EXPECT_EQ(outcome(draw(diagram(R"([flowchart]\draw (0,0) node[circle]{a} node[diamond]{b};)"))),
              "invalid_layout: 流程图的节点中心不能重合");
    // The centres are apart, but by only 0.1, which leaves no usable line between the two
    // outlines.
    EXPECT_EQ(outcome(draw(diagram(
                  R"([flowchart]\draw (0,0) node[circle]{a} -- (0.1,0) node[circle]{b};)"))),
              "invalid_layout: 流程图连线太短，请增大相邻节点或折点的间距");
}

TEST(Circuit, LabelsShareOneMemoryBudget) {
    std::string body = R"(\draw (0,0) -- (1,0))";
    // Forty one-character labels at one point, which at size 2000 use up the budget that they
    // share.
    for (int i = 0; i < 40; ++i) {
        body += " node{国}";
    }
    EXPECT_EQ(outcome(draw(diagram(body + ";"), 2000)), "invalid_layout: 数学子结构超过内存预算");
}

}  // namespace
}  // namespace talvine::render::glyph
