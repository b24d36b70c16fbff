/*
 * Lays out texts that run over several pages and checks what happens at the foot of one page and
 * the head of the next: how full pages are, what moves overleaf together and how rows are spaced
 * there. Most tests put a varying number of filler lines before the content of interest, so that
 * it slides across the page end, then find each item again by matching glyph ids with indices of
 * the parsed text. Some also keep flags that prove the sweep really met the case in question,
 * since a change of font size or margins could otherwise leave the checks with nothing to test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/strings.hpp"
#include "base/utf.hpp"
#include "core/render/fine_raster.hpp"
#include "core/render/fixture.hpp"
#include "core/render/homework.hpp"
#include "core/text/parse.hpp"
#include "support/render/ink_measures.hpp"
#include "support/render/styles.hpp"

namespace talvine::render {
namespace {

using namespace test;
using fine_edit::FineGlyphImage;

constexpr std::array kHands = {fonts::kDefaultFont, fonts::kHomeworkFont,
                               fonts::kBoldRegularScriptFont, fonts::kHurriedFont,
                               fonts::kWideCoverageFont};

// Each copy is followed by a blank, which keeps the last word of one apart from the first word of
// the next.
std::string repeated(std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
        result += ' ';
    }
    return result;
}

/// The baselines that a page writes on.
std::set<int> written_rows(const Glyphs& page) {
    // A set drops the repeats of glyphs that share a row and sorts the rows from top to bottom,
    // the order in which they are later paired with the rulings.
    std::set<int> rows;
    for (const FineGlyphImage& glyph : page) {
        rows.insert(glyph.baseline);
    }
    return rows;
}

/// The rows of the underlines of an empty sheet, each from its first pixel to its last, seen in
/// the middle of the page.
std::vector<std::pair<int, int>> underlines(const Parameters& params) {
    // Without text, the black pixels met in the middle column belong to the sheet itself and not
    // to writing.
    const RgbaImage sheet = page_images(sample_job("", params)).at(0);
    std::vector<std::pair<int, int>> lines;
    bool on_line = false;
    for (std::uint32_t y = 0; y < sheet.height; ++y) {
        const bool black = sheet.at(sheet.width / 2, y) == kOpaqueBlack;
        // A black row after a row that is not black opens a new line, and each further black row
        // moves its end down. Black rows 100, 101 and 102 give the one pair {100, 102}.
        if (black && !on_line) lines.emplace_back(y, y);
        if (black) lines.back().second = static_cast<int>(y);
        on_line = black;
    }
    return lines;
}

struct Sheet {
    std::string name;
    Parameters params;
};

// Each variant is copied from its base before being changed, so apart from the settings assigned
// here it keeps those of the base.
std::vector<Sheet> lined_sheets() {
    const Parameters desktop = application_defaults();
    Parameters desktop_ruled = desktop;
    desktop_ruled.underlined = false;
    desktop_ruled.background_ruled = true;
    Parameters desktop_grid = desktop;
    desktop_grid.paper_pattern = PaperPattern::grid;
    Parameters desktop_homework = desktop;
    desktop_homework.layout_style = LayoutStyle::homework;
    Parameters assistant = assistant_style();
    assistant.underlined = true;
    Parameters homework = assistant_homework();
    homework.underlined = true;
    return {{"desktop, underlined", desktop},     {"desktop, ruled", desktop_ruled},
            {"desktop, grid", desktop_grid},      {"desktop homework", desktop_homework},
            {"assistant, underlined", assistant}, {"assistant's homework", homework}};
}

// The fullest page sets the number of rows that all but the last must reach. On underlined sheets
// the rows must also match the drawn rulings one to one, which catches a layout that leaves the
// same row empty on every page.
TEST(PageEnds, EveryPageButTheLastWritesOnEveryRuledRowAndNoInkLeavesTheSheet) {
    const std::string english = repeated(kFullEnglishPage, 3);
    const std::string chinese = repeated(kFullPage, 3);
    const std::string mixed = repeated(std::string(kFullEnglishPage) + std::string(kFullPage), 2);
    for (const auto& [sheet, params] : lined_sheets()) {
        // Empty for sheets that are not underlined; those are only compared with their own fullest
        // page.
        const auto rulings =
            params.underlined ? underlines(params) : std::vector<std::pair<int, int>>{};
        for (const std::string_view hand : kHands) {
            for (const std::string* text : {&english, &chinese, &mixed}) {
                const std::string where =
                    sheet + ", " + std::string(hand) + ", " + text->substr(0, 12);
                const std::vector<Glyphs> pages = page_glyphs(*text, params, hand);
                // With a single page, the loop over all pages but the last would check nothing and
                // the test would pass idly.
                ASSERT_GE(pages.size(), 2) << where;
                std::size_t fullest = 0;
                // The last page counts here too: if it held more rows than the earlier ones, those
                // would be reported as not full.
                for (const Glyphs& page : pages) {
                    fullest = std::max(fullest, written_rows(page).size());
                    for (const FineGlyphImage& glyph : page) {
                        EXPECT_LE(ink_bottom(glyph), static_cast<int>(*params.height)) << where;
                    }
                }
                for (std::size_t index = 0; index + 1 < pages.size(); ++index) {
                    const std::set<int> rows = written_rows(pages[index]);
                    EXPECT_EQ(rows.size(), fullest) << where << ", page " << index + 1;
                    if (rulings.empty()) continue;
                    // Each ruling of the sheet is written on, and nothing else.
                    ASSERT_EQ(rows.size(), rulings.size()) << where << ", page " << index + 1;
                    // Rows and rulings both run downwards and the assertion above made their
                    // numbers equal, so stepping the iterator once per row cannot pass the end. A
                    // baseline may lie anywhere within the thickness of its ruling: for {100,
                    // 102}, row 101 passes and 103 does not.
                    auto ruling = rulings.begin();
                    for (const int row : rows) {
                        EXPECT_GE(row, ruling->first) << where;
                        EXPECT_LE(row, ruling->second) << where;
                        ++ruling;
                    }
                }
            }
        }
    }
}

/// The first rule of a page, as the layout style sets the margins.
int first_rule(const Parameters& params) {
    // The homework style works out its own margins and spacing, so the values in params would give
    // the wrong row for it.
    const Parameters config = params.layout_style == LayoutStyle::homework
                                  ? homework::layout_config(params, *params.width, *params.height)
                                  : params;
    // The first rule lies one line spacing below the top margin: a margin of 100 and a spacing of
    // 80 put it at 180.
    return round_to<int>(config.top_margin + config.line_spacing);
}

// Finds the first item with this character, so the character must not occur earlier in the text.
// If it is absent, the result is the number of items, an index that belongs to none of them.
std::size_t item_of(const std::string& text, char32_t c) {
    const text::ItemList items = text::parse_with_literals(text);
    const auto found = std::ranges::find_if(
        items, [&](const text::TextItem& item) { return item.character() == c; });
    return static_cast<std::size_t>(found - items.begin());
}

struct Block {
    std::string name;
    std::string text;
};

// Each block is tried below each chain of headings with 8 to 18 filler lines before them, on every
// paper. Wherever the page ends, all the headings must be on the page where the block begins.
TEST(PageEnds, HeadingsGoOverleafWithWhatTheyHeadAndEveryPageStartsOnItsFirstRow) {
    const Block blocks[] = {
        {"table", "⟦ ── ; | 时间t | 1 | 2 | 3 | 4 | ; ── ; | 路程s | 5 | 20 | 45 | 80 | ; ── ⟧"},
        {"formula", "x = (−b ± √(b^{2} − 4ac))/(2a)"},
        {"picture", inline_picture(labelled_frame())},
    };
    // Each a paragraph of its own, directly before the next; the last directly before the block.
    const std::vector<std::string> chains[] = {
        {"三、表格"},
        {"如图所示："},
        {"三、实验", "（一）数据"},
        {"三、实验", "（一）数据", "如下所示："},
    };
    Parameters homework = application_defaults();
    homework.layout_style = LayoutStyle::homework;
    const std::pair<std::string, Parameters> papers[] = {
        {"desktop", application_defaults()},
        {"desktop homework", homework},
        {"assistant", assistant_style()},
        {"assistant's homework", assistant_homework()},
    };
    for (const auto& [paper, params] : papers) {
        for (const Block& block : blocks) {
            for (const std::vector<std::string>& chain : chains) {
                // Becomes true once the chain is seen to open a later page, so that the sweep is
                // known to have forced a turn.
                bool chain_turned = false;
                for (int lines = 8; lines <= 18; ++lines) {
                    // One-line paragraphs that end a sentence, which head nothing.
                    std::string text;
                    for (int line = 0; line < lines; ++line) {
                        // The count is written in Arabic digits, so the Chinese numerals that open
                        // some headings do not occur in the filler, and item_of finds the heading
                        // itself.
                        text += "这是第" + std::to_string(line + 1) + "行字。\n";
                    }
                    std::vector<std::size_t> heading_items;
                    for (const std::string& heading : chain)
                        text += heading + "\n";
                    text += block.text + "\n后文。";
                    // Looked up only once the text is complete, by the first character of each
                    // heading.
                    for (const std::string& heading : chain) {
                        heading_items.push_back(item_of(text, to_utf32(heading).front()));
                    }
                    // Steps from the first character of the last heading over its length and its
                    // line break. For "三、表格" that is 4 + 1, so the block begins 5 items after it.
                    // The length must be counted in code points, as bytes would overshoot.
                    const std::size_t block_item =
                        heading_items.back() + to_utf32(chain.back()).size() + 1;
                    // The item just past the block and its line break; the block's items lie from
                    // block_item up to but not including this one.
                    const std::size_t after = item_of(text, U'后');
                    const std::string where = paper + ", " + block.name + ", " + chain.front() +
                                              " and " + std::to_string(chain.size() - 1) +
                                              " more, " + std::to_string(lines);
                    const std::vector<Glyphs> pages = page_glyphs(text, params);
                    std::vector<std::optional<std::size_t>> heading_pages(chain.size());
                    std::optional<std::size_t> block_page;
                    for (std::size_t index = 0; index < pages.size(); ++index) {
                        if (index > 0) {
                            // Starting from the largest int makes a page without glyphs fail the
                            // check below.
                            int top = std::numeric_limits<int>::max();
                            for (const FineGlyphImage& glyph : pages[index]) {
                                // A glyph image starts kImageMargin above its content, so the
                                // margin is added to get the content's top edge.
                                top = std::min(top, glyph.y + fine::kImageMargin);
                            }
                            EXPECT_LT(top, first_rule(params))
                                << where << ": page " << index + 1 << " starts below its first row";
                        }
                        for (const FineGlyphImage& glyph : pages[index]) {
                            // Glyphs that are part of an illustration are counted under the item
                            // of that illustration and the rest under their own id.
                            const std::size_t item = glyph.illustration.value_or(glyph.id);
                            for (std::size_t heading = 0; heading < chain.size(); ++heading) {
                                if (item == heading_items[heading] && !heading_pages[heading]) {
                                    heading_pages[heading] = index;
                                }
                            }
                            // Keeps the first page that shows anything of the block, so a block
                            // that runs on to another page is judged by its beginning.
                            if (item >= block_item && item < after && !block_page) {
                                block_page = index;
                            }
                        }
                    }
                    ASSERT_TRUE(block_page) << where;
                    for (std::size_t heading = 0; heading < chain.size(); ++heading) {
                        ASSERT_TRUE(heading_pages[heading]) << where;
                        EXPECT_EQ(*heading_pages[heading], *block_page)
                            << where << ": " << chain[heading] << " stays behind";
                    }
                    const std::size_t first_page = *heading_pages.front();
                    // Counts only if the first heading is the very first glyph of a page after the
                    // first. A chain that merely sits further down a later page proves no turn.
                    chain_turned =
                        chain_turned ||
                        (first_page > 0 && pages[first_page].front().id == heading_items.front());
                }
                // Some count of lines before them brought the headings to the foot of the page.
                EXPECT_TRUE(chain_turned) << paper << ", " << block.name << ", " << chain.front()
                                          << " and " << chain.size() - 1 << " more";
            }
        }
    }
}

// Eight questions of three rows each follow 0 to 7 filler lines. A question below other writing
// must leave one blank row above it, and one that opens a page must stand on the first row,
// without a blank row carried over.
TEST(PageEnds, AQuestionOverleafStandsARowBelowTheAnswerBeforeIt) {
    // The answers below use 九, which is not among these labels, so the first match for a label is
    // its own question.
    const std::u32string labels = U"一二三四五六七八";
    std::vector<Sheet> sheets;
    for (const auto& [name, base] : {std::pair{"desktop", application_defaults()},
                                     std::pair{"assistant", assistant_homework()}}) {
        Parameters params = base;
        params.layout_style = LayoutStyle::homework;
        params.underlined = true;
        // The sheet takes a copy of params, which can then be changed for the grid variant.
        sheets.push_back({std::string(name) + " homework", params});
        params.underlined = false;
        params.paper_pattern = PaperPattern::grid;
        sheets.push_back({std::string(name) + " homework, grid", params});
    }
    for (const auto& [sheet, params] : sheets) {
        // Supplies the line spacing that the homework layout really uses, by which the distances
        // between rows are measured.
        const Parameters config = homework::layout_config(params, *params.width, *params.height);
        bool began_page = false;
        bool straddled = false;
        bool under_turned = false;
        // Lines before the questions bring each ending of an answer to the foot of a page.
        for (int lines = 0; lines < 8; ++lines) {
            std::string text;
            for (int line = 0; line < lines; ++line) {
                text += "这是第" + std::to_string(line + 1) + "行字。\n";
            }
            // Each question and its answer take three rows.
            for (const char32_t label : labels) {
                text += to_utf8(label) + "、计算下面的式子。\n解：原式等于九。\n所以答案是九。\n";
            }
            const std::vector<Glyphs> pages = page_glyphs(text, params);
            const std::string where = sheet + ", " + std::to_string(lines) + " lines before";
            std::optional<std::size_t> last_page;
            bool last_began_page = false;
            for (const char32_t label : labels) {
                const std::size_t id = item_of(text, label);
                std::optional<std::size_t> page;
                std::optional<int> row;
                // Stops at the first page that holds the question's label, leaving both its page
                // and its baseline set.
                for (std::size_t index = 0; index < pages.size() && !page; ++index) {
                    for (const FineGlyphImage& glyph : pages[index]) {
                        if (glyph.id != id) continue;
                        page = index;
                        row = glyph.baseline;
                    }
                }
                ASSERT_TRUE(page) << where << ": question " << to_utf8(label) << " is missing";
                // The lowest baseline on the question's page among glyphs that come before it in
                // the text. It stays empty exactly when the question has nothing before it there,
                // which means that it opens the page.
                std::optional<int> row_before;
                for (const FineGlyphImage& glyph : pages[*page]) {
                    if (glyph.id < id)
                        row_before = std::max(row_before.value_or(0), glyph.baseline);
                }
                // The first question has no answer before it, only filler or nothing, so the
                // spacing rule is not checked for it.
                if (label != labels.front()) {
                    const std::string question = where + ", question " + to_utf8(label);
                    if (!row_before) {
                        began_page = true;
                        // Half a spacing of leeway allows for uneven baselines yet excludes the
                        // second row: with the first rule at 180 and a spacing of 80 the limit is
                        // 220, while the second row lies at 260.
                        EXPECT_LT(*row, first_rule(params) + config.line_spacing / 2)
                            << question << " starts below its page's first row";
                    } else {
                        // There is writing above the question although the previous question is on
                        // another page, so the answer in between ran over the page's foot.
                        straddled = straddled || last_page != page;
                        under_turned = under_turned || last_began_page;
                        // The distance is rounded to whole rows, which absorbs small shifts of the
                        // baselines. With a spacing of 80, rows 158 apart give 2, one blank row
                        // between them; rows 80 apart give 1 and fail.
                        EXPECT_EQ(round_to<int>(static_cast<float>(*row - *row_before) /
                                                config.line_spacing),
                                  2)
                            << question << " on page " << *page + 1
                            << " is not one blank row below the answer before it";
                    }
                }
                // Both are set for the first question too, as the next one reads them. A question
                // that opens the first page is not counted as turned.
                last_page = page;
                last_began_page = !row_before && *page > 0;
            }
        }
        // Some count of lines brought a question to the head of a page, an answer over a page's
        // foot, and a question under the answer of one that went overleaf.
        EXPECT_TRUE(began_page) << sheet;
        EXPECT_TRUE(straddled) << sheet;
        EXPECT_TRUE(under_turned) << sheet;
    }
}

// Short lines without a full stop could be taken for headings of the table and be carried overleaf
// together. The same list is laid out with and without full stops, and its items must fall on the
// same pages both times.
TEST(PageEnds, AListOfShortLinesBeforeATableTurnsAsSentencesWould) {
    const std::string table =
        "⟦ ── ; | 时间t | 1 | 2 | 3 | 4 | ; ── ; | 路程s | 5 | 20 | 45 | 80 | ; ── ⟧";
    const std::u32string items = U"甲乙丙丁";
    for (const Parameters& params : {application_defaults(), assistant_homework()}) {
        for (int lines = 8; lines <= 18; ++lines) {
            // The page of each item of the list, its items ending sentences or not.
            std::array<std::vector<std::size_t>, 2> item_pages;
            for (const bool sentences : {false, true}) {
                std::string text;
                for (int line = 0; line < lines; ++line) {
                    text += "这是第" + std::to_string(line + 1) + "行字。\n";
                }
                for (const char32_t item : items) {
                    text += to_utf8(item);
                    // The last item stays bare in both versions, so the line directly before the
                    // table is the same and only the three above it differ.
                    text += sentences && item != items.back() ? "。\n" : "\n";
                }
                text += table + "\n后文。";
                const std::vector<Glyphs> pages = page_glyphs(text, params);
                for (const char32_t item : items) {
                    // Looked up anew for each version, because the added full stops shift the
                    // indices of later items.
                    const std::size_t id = item_of(text, item);
                    for (std::size_t index = 0; index < pages.size(); ++index) {
                        if (std::ranges::any_of(
                                pages[index], [&](const auto& glyph) { return glyph.id == id; })) {
                            item_pages[sentences].push_back(index);
                        }
                    }
                }
            }
            EXPECT_EQ(item_pages[0], item_pages[1]) << lines << " lines before the list";
        }
    }
}

// A picture too tall for the page has to shrink to the room that its headings leave. The test
// checks that no heading is parted from it and that nothing reaches into the bottom margin.
TEST(PageEnds, HeadingsStayWithAPictureThatFillsAPageDrawnSmallerBelowThem) {
    // Forty times as tall as it is wide, so that its height is what limits its size on the page.
    RgbaImage tall(100, 4000, kOpaqueBlack);
    fill_box(tall, 3, 3, 94, 3994, kOpaqueWhite);
    // The headings begin a page, come below a few lines, or reach the foot of the page, where
    // one of them may overflow by itself.
    std::vector<std::string> befores = {"一。\n---\n"};
    // The step is 7 once and then 1, giving 1, 8, 9 and so on up to 18 lines: one case well above
    // the foot of the page, then every count around it.
    for (int lines = 1; lines <= 18; lines += lines < 8 ? 7 : 1) {
        std::string before;
        for (int line = 0; line < lines; ++line) {
            before += "这是第" + std::to_string(line + 1) + "行字。\n";
        }
        befores.push_back(before);
    }
    for (const std::string& before : befores) {
        for (const std::string headings : {"如图所示：\n", "三、实验\n（一）数据\n如图所示：\n"}) {
            const std::string text = before + headings + inline_picture(tall) + "\n后文。";
            // Counted back from the closing text: the item before 后 is the line break and the one
            // before that is the picture.
            const std::size_t picture = item_of(text, U'后') - 2;
            const std::string where =
                before.substr(0, 12) + ", " + std::to_string(before.size()) + " bytes, " + headings;
            for (const Parameters& params :
                 {assistant_style(), assistant_homework(), application_defaults()}) {
                const std::vector<Glyphs> pages = page_glyphs(text, params);
                // Gives the first page that shows the item, or pages.end() if none does.
                const auto on_page = [&](std::size_t id) {
                    return std::ranges::find_if(pages, [&](const Glyphs& page) {
                        return std::ranges::any_of(page, [&](const FineGlyphImage& glyph) {
                            return glyph.illustration.value_or(glyph.id) == id;
                        });
                    });
                };
                const auto picture_page = on_page(picture);
                ASSERT_NE(picture_page, pages.end()) << where;
                for (const std::string_view heading : split(headings, "\n")) {
                    // The headings end in a line break, and an empty piece after it has no first
                    // character to look up.
                    if (heading.empty()) continue;
                    const std::size_t id = item_of(text, to_utf32(heading).front());
                    // A heading that was not drawn gives pages.size() as its index, which differs
                    // from the picture's page, so it fails here as well.
                    EXPECT_EQ(on_page(id) - pages.begin(), picture_page - pages.begin())
                        << where << ": " << heading << " stays apart from the picture";
                }
                for (const Glyphs& page : pages) {
                    for (const FineGlyphImage& glyph : page) {
                        // The image extends kImageMargin below its content, which is taken off to
                        // get the content's bottom edge.
                        const int bottom =
                            glyph.y + static_cast<int>(glyph.coverage.height) - fine::kImageMargin;
                        // Stricter than staying on the sheet: with a height of 1000 and a bottom
                        // margin of 100, nothing may reach below 900.
                        EXPECT_LE(bottom, static_cast<int>(*params.height - params.bottom_margin))
                            << where;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace talvine::render
