/*
 * Measures the gaps between words and between letters in rendered English, and pins the rendering
 * of a Chinese text by digest. written_words turns glyph records into words, each a list of ink
 * spans on one baseline, from which the tests take the gaps. One test compares each word gap with
 * the letters beside it, the next compares the extremes over all seeds. The last one hashes pages
 * through page_digest and compares them with stored values.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/sha256.hpp"
#include "core/render/fine_raster.hpp"
#include "core/render/fixture.hpp"
#include "core/text/parse.hpp"
#include "core/text/prepare.hpp"
#include "support/render/styles.hpp"

namespace talvine::render {
namespace {

using namespace test;
using fine_edit::FineGlyphImage;

/// About a page of plain English, in the hand's default size and in the assistant's.
constexpr std::string_view kProse =
    "The blue light of the morning came slowly over the hills, and the river below the bridge "
    "was still as glass. Nobody in the village had seen the old mill turn for years, yet every "
    "child knew the story of the miller who ground his flour by night. When the wind rose from "
    "the west, the roof would creak and the wheel would shiver, as if it remembered the water "
    "that once ran through it. My grandmother said that a house keeps the voices of those who "
    "lived in it, and that a patient listener may hear them on a quiet evening. I never heard "
    "them myself, but I often sat by the window with a book on my knees, and watched the swallows "
    "dip over the pond until the light was gone. It is strange how a small place can hold so "
    "much: a lane, a wall, a gate that sticks in winter, and a bench where two friends talk "
    "about nothing at all for an hour.";

/// English with dialogue, whose quotation marks stand beside the words they open and close.
constexpr std::string_view kDialogue =
    "The fog had not lifted by the time the ferry reached the island, and the harbour lay grey "
    "and quiet under it. Margaret stood at the rail with her daughter, watching the ropes thrown "
    "across the narrow strip of water. \"It always looks like this in the mist,\" she said. "
    "\"Will you remember the way to the house, or shall I take your hand again?\"\n"
    "Her daughter laughed and shook her head. \"I know the way,\" she said. \"Past the chapel, "
    "and then left, and then along the wall until the gate that sticks.\" They walked up from "
    "the pier together. The puddles in the road were full of a pale light, and the girl skipped "
    "over them one after another, counting aloud. Phillip, the man who kept the shop beside the "
    "chapel, was sweeping his step as they passed. \"Back again?\" he asked. \"I thought you had "
    "had enough of our weather last summer.\" \"Tell me the story about the miller again,\" "
    "the girl said. \"The one who ground his flour by night, and sang to the water so that it "
    "would keep running.\"";

/// The ink of one glyph, in page columns, leaving out the faintest edge.
struct InkSpan {
    // The limits start the wrong way round, so that the first visible pixel replaces both.
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
};

InkSpan ink_span(const FineGlyphImage& glyph) {
    constexpr std::uint8_t kVisible = 64;
    InkSpan span;
    const InkCoverage& ink = glyph.coverage;
    for (std::uint32_t y = 0; y < ink.height; ++y) {
        for (std::uint32_t x = 0; x < ink.width; ++x) {
            if (ink.at(x, y) < kVisible) continue;
            span.left = std::min(span.left, glyph.x + static_cast<int>(x));
            // The right end is one past the last inked column, so that left minus right counts the
            // blank columns between two glyphs: ink ending in column 9 has its right at 10, and a
            // neighbour starting at 14 leaves a gap of 4.
            span.right = std::max(span.right, glyph.x + static_cast<int>(x) + 1);
        }
    }
    return span;
}

struct Word {
    std::vector<InkSpan> letters;
    int baseline = 0;
    std::string text;

    // Needs at least one letter, as the minimum of an empty range is undefined. written_words
    // keeps to this by adding a letter right after it opens a word. The minimum runs over all
    // letters because a later one may reach further left than the first.
    int left() const { return std::ranges::min(letters, {}, &InkSpan::left).left; }
    int right() const { return std::ranges::max(letters, {}, &InkSpan::right).right; }
    int widest_letter_gap() const {
        // Starting from the lowest value lets overlapping letters report their negative gap, where
        // a start from 0 would hide it. A word of one letter returns this value, which never wins
        // when the callers take a maximum.
        int widest = std::numeric_limits<int>::min();
        for (std::size_t i = 1; i < letters.size(); ++i) {
            widest = std::max(widest, letters[i].left - letters[i - 1].right);
        }
        return widest;
    }
};

/// The hand of a style that names none: homework has one of its own.
std::string_view hand_of(const Parameters& params) {
    return params.layout_style == LayoutStyle::homework ? fonts::kHomeworkFont
                                                        : fonts::kDefaultFont;
}

/// The words of every line, as the ink of their glyphs lies on the page.
std::vector<Word> written_words(std::string_view source, const Parameters& params) {
    // Prepared with the same spacing setting as the page, since glyph ids are looked up in these
    // items and another setting could shift them.
    const text::ItemList items = text::parse_with_literals(
        text::prepare_with_literals(source, {.english_spacing = params.english_spacing}));
    std::vector<Word> words;
    std::uint32_t next_id = 0;
    for (const Glyphs& page : page_glyphs(std::string(source), params, hand_of(params))) {
        for (const FineGlyphImage& glyph : page) {
            // A blank leaves no glyph, so a jump in the ids marks the space. In "The blue" the
            // letters of the first word have ids 0 to 2 and the space has 3; at the b, id 4 meets
            // an expected 3 and opens a new word.
            const bool blank_before = glyph.id != next_id;
            next_id = glyph.id + 1;
            // A new baseline also opens a word, so the parts of a word carried over to the next
            // line are measured apart and no gap is taken across the break.
            if (words.empty() || blank_before || glyph.baseline != words.back().baseline) {
                words.push_back({.baseline = glyph.baseline});
            }
            words.back().letters.push_back(ink_span(glyph));
            // Only the failure messages read this text, so a question mark will do for an item
            // that is no character.
            words.back().text += static_cast<char>(items.at(glyph.id).character().value_or('?'));
        }
    }
    return words;
}

/// Word gaps that are no wider than the widest gap between letters beside them, plus a margin.
std::vector<std::string> words_run_together(const Parameters& params) {
    std::vector<std::string> faults;
    const std::vector<Word> words = written_words(kProse, params);
    for (std::size_t i = 1; i < words.size(); ++i) {
        const Word& before = words[i - 1];
        const Word& after = words[i];
        // Words on different lines have no gap between them to measure.
        if (before.baseline != after.baseline) continue;
        const int gap = after.left() - before.right();
        const int letters = std::max(before.widest_letter_gap(), after.widest_letter_gap());
        // The margin grows with the writing. At size 50, with a widest letter gap of 4, a word gap
        // of 8 is reported and one of 9 passes. Between two words of one letter each the bound is
        // so low that nothing is reported.
        if (gap < letters + 0.1f * params.font_size) {
            faults.push_back(fmt::format("seed {}: \"{} {}\" word gap {} letter gap {}",
                                         params.seed, before.text, after.text, gap, letters));
        }
    }
    return faults;
}

TEST(WordSpacing, WordsStandApartFromTheirLetters) {
    for (Parameters params : {assistant_style(), assistant_homework(), application_defaults(),
                              application_defaults_at(36), application_defaults_at(50)}) {
        for (const bool english_spacing : {false, true}) {
            // Set before the words are written, because both the parsing and the rendering in
            // written_words read it.
            params.english_spacing = english_spacing;
            for (std::uint64_t seed = 1; seed <= 8; ++seed) {
                params.seed = seed;
                for (const std::string& fault : words_run_together(params)) {
                    ADD_FAILURE() << "size " << params.font_size << ", English spacing "
                                  << english_spacing << ", " << fault;
                }
            }
        }
    }
}

TEST(WordSpacing, NoGapInsideAWordComesNearTheLeastGapBetweenWords) {
    for (Parameters params : {assistant_style(), assistant_homework(), application_defaults()}) {
        // Both extremes start afresh for each style but run on through its eight seeds, so a wide
        // letter gap on one page is held against a narrow word gap on another. That asks more than
        // comparing neighbours: a reader could tell the two kinds of gap apart by one threshold.
        int widest_inside = std::numeric_limits<int>::min();
        int least_between = std::numeric_limits<int>::max();
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            params.seed = seed;
            // The line break keeps the dialogue apart from the prose, and its quotation marks
            // bring in gaps beside punctuation, which count as gaps inside a word.
            const std::vector<Word> words =
                written_words(std::string(kProse) + "\n" + std::string(kDialogue), params);
            for (std::size_t i = 0; i < words.size(); ++i) {
                widest_inside = std::max(widest_inside, words[i].widest_letter_gap());
                if (i > 0 && words[i - 1].baseline == words[i].baseline) {
                    least_between = std::min(least_between, words[i].left() - words[i - 1].right());
                }
            }
        }
        // With a widest inner gap of 6 at size 50, the least gap between words has to be 11 or
        // more.
        EXPECT_LE(static_cast<float>(widest_inside) + 0.1f * params.font_size,
                  static_cast<float>(least_between))
            << "size " << params.font_size << ", widest gap inside a word " << widest_inside
            << ", least gap between words " << least_between;
    }
}

/// The digest of every page's pixels, or of every glyph record's place and ink.
std::string page_digest(std::string_view text, const Parameters& params) {
    Sha256 digest;
    if (params.fine_edit) {
        for (const Glyphs& page : page_glyphs(std::string(text), params)) {
            for (const FineGlyphImage& glyph : page) {
                // The spaces and the semicolon keep neighbouring numbers from running together:
                // without them, 1 and 23 would hash the same as 12 and 3.
                digest.update(fmt::format("{} {} {};", glyph.id, glyph.x, glyph.y));
                digest.update(glyph.coverage.bytes());
            }
        }
    } else {
        // Pages are fed in order into one digest, so a change on any page changes the result,
        // which does not tell which page it was.
        for (const RgbaImage& page : page_images(sample_job(std::string(text), params))) {
            digest.update(page.bytes());
        }
    }
    return digest.finish_hex();
}

// The comparison is exact, so a change of one pixel fails a case, whether it was intended or not.
// Work on English spacing must leave these pages as they are.
TEST(WordSpacing, ChinesePagesAreWrittenAsBefore) {
    constexpr std::string_view kChinese =
        "曲曲折折的荷塘上面，弥望的是田田的叶子。叶子出水很高，像亭亭的舞女的裙。层层的叶子中间，"
        "零星地点缀着些白花，有袅娜地开着的，有羞涩地打着朵儿的；正如一粒粒的明珠，又如碧天里的星星"
        "。"
        "微风过处，送来缕缕清香，仿佛远处高楼上渺茫的歌声似的。\n这时候叶子与花也有一丝的颤动，"
        "像闪电般，霎时传过荷塘的那边去了。";
    Parameters grid = assistant_style();
    // With fine_edit on, this case is hashed from its glyph records instead of from page images.
    grid.grid_layout = grid.fine_edit = true;
    Parameters indented = application_defaults();
    indented.first_line_indent = true;
    // Some slips are let in here, so this digest also depends on which characters are struck and
    // what is written in their place.
    indented.strikethrough_probability = 0.05f;
    Parameters homework = assistant_style();
    homework.layout_style = LayoutStyle::homework;
    const std::pair<Parameters, std::string_view> cases[] = {
        {application_defaults(),
         "6d9457ca28fb0a05967b8cf394f4165da80dc9f345450d09fb02745f1a6b0efd"},
        {assistant_style(), "9f30115cbb9b3c3f7bb3384747c30fb76b73027a06215506ef72eb49473317c7"},
        {grid, "f5eaf5f7265464caf867db325119e1f523d8b076cfc4e7d142b59d2762496ad4"},
        {indented, "2f4834179f58780823fd365e707dddb064de68a91412744e7b7138443d321247"},
        {homework, "95553f9a4ea7b6ae864bb523c8a47cdeba6a7d48220776546c97a99e6c2149ed"},
    };
    for (const auto& [params, digest] : cases) {
        EXPECT_EQ(page_digest(kChinese, params), digest) << params.font_size;
    }
}

}  // namespace
}  // namespace talvine::render
