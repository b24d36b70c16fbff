/*
 * Checks the conversions between prepared text and what a user sees or types: code spans shown
 * between backticks, images folded into short markers, and the ending of a letter. Several tests
 * hand expectRewrites a small conversion and a table of sources with their results. The code tests
 * also run backwards, since what the editor shows must encode to the same prepared text, and the
 * image test uses one IllustrationMap for folding and unfolding.
 */
#include "prepare/helpers.hpp"
#include "prepare/markdown/editor_literal_text.hpp"
#include "prepare/markdown/illustrations.hpp"
#include "prepare/markdown/letter.hpp"

namespace talvine::prepare {
namespace {

TEST(EditorLiteralText, ShowsCodeBetweenBackticksAndReadsItBack) {
    // The visible form is also encoded back, so a row fails when showing the code loses something.
    const auto shown = [](Utf16View prepared) {
        const Utf16 visible = EditorLiteralText(Utf16(prepared)).text();
        EXPECT_EQ(to_utf8(EditorLiteralText::encode(visible)), to_utf8(prepared));
        return visible;
    };
    const std::string circuit = "\\begin{circuitikz}&amp;\\end{circuitikz} ";
    // A U+2063 inside code is doubled in the span and shown once. Code with a backtick gets a
    // longer fence and one space of padding on either side. A backtick or &amp; in the text around
    // code is escaped, or reading back would take it for something else; inside the circuitikz
    // environment &amp; stays as it is.
    expectRewrites(shown, {
                              {"x " + literal("a\u2063\u2063") + " y", "x `a\u2063` y"},
                              {literal("a\nb"), "```\na\nb\n```"},
                              {literal("`a") + " " + literal(" b "), "`` `a `` ``  b  ``"},
                              {"` &amp; & " + literal("a"), "&#96; &amp;amp; & ``a``"},
                              {circuit + literal("a"), circuit + "`a`"},
                          });
    // Without a literal span nothing is escaped, even where the text has backticks.
    EXPECT_EQ(EditorLiteralText(u"`a` &amp;").text(), u"`a` &amp;");
    EXPECT_FALSE(EditorLiteralText(u"`a`").hasCode());
}

TEST(EditorLiteralText, EncodesWhatTheUserTypes) {
    // The ~~~py fence is indented by two spaces, so up to two come off its lines: three before a
    // leave one, one before b leaves none. An unclosed fence stays text, and the code below it is
    // still read.
    expectRewrites([](Utf16View text) { return EditorLiteralText::encode(Utf16(text)); },
                   {
                       {"`a\nb` `", literal("a b") + " `"},
                       {"  ~~~py\n   a\n b\n~~~~\nc", literal(" a\nb") + "\nc"},
                       {"a\n```\n```\nb", "a\n\nb"},
                       {"~~~\n`a`", "~~~\n" + literal("a")},
                   });
}

TEST(EditorLiteralText, MapsOffsetsToThePreparedText) {
    using Offsets = std::vector<std::size_t>;
    const auto offsets = [](const EditorLiteralText& text, bool selectionEnd) {
        Offsets all;
        for (std::size_t offset = 0; offset <= text.text().size(); ++offset) {
            all.push_back(text.sourceOffset(offset, selectionEnd));
        }
        return all;
    };
    const EditorLiteralText adjacent(to_utf16("x" + literal("\u2063\u2063a") + literal("b") + "y"));
    ASSERT_EQ(adjacent.text(), u"x`\u2063ab`y");
    // Visible offset 4 lies between a and b, where two spans meet: a selection's start maps to 10,
    // at b, and its end to 6, right after a.
    EXPECT_EQ(offsets(adjacent, false), (Offsets{0, 1, 3, 5, 10, 11, 13, 14}));
    EXPECT_EQ(offsets(adjacent, true), (Offsets{0, 1, 3, 5, 6, 11, 13, 14}));

    const auto typed = EditorLiteralText::fromVisible(u"&#96;`a`b");
    // Offsets 1 to 4 fall inside &#96;, which is one prepared character, so a start goes back to 0
    // and an end on to 1.
    EXPECT_EQ(offsets(typed, false), (Offsets{0, 0, 0, 0, 0, 1, 3, 4, 6, 7}));
    EXPECT_EQ(offsets(typed, true), (Offsets{0, 1, 1, 1, 1, 1, 3, 4, 6, 7}));
}

TEST(Illustrations, ImagesCollapseToMarkersAndExpandAgain) {
    const std::string uri = "data:image/png;base64,QUJD";
    IllustrationMap images;
    const auto collapse = [&](Utf16View text) { return collapseImages(text, images); };
    // The text already uses number 1, so the new image becomes 2. The second copy has the same
    // data once the newline is gone, and shares that number.
    expectRewrites(collapse,
                   {{"![插图 1] ![a|b|30%](data:image/png;base64,QU\nJD) ![](" + uri + ")",
                     "![插图 1] ![插图 2|30%] ![插图 2]"}});
    expectUnchanged(collapse, {"`![](" + uri + ")`", literal("![](" + uri + ")"),
                               "![](" + uri + "?)", "![](" + uri});
    EXPECT_EQ(images.entries(), (std::vector<IllustrationMap::Entry>{{"2", uri}}));

    // An expanded image is put on a line of its own. Number 3 has no entry, so its marker stays.
    expectRewrites([&](Utf16View text) { return expandImages(text, images); },
                   {
                       {"a ![插图#2|30%] b", "a \n![插图#2|30%](" + uri + ")\n b"},
                       {"![x](img:2) ![x](img:3) `![插图 2]`",
                        "\n![x](" + uri + ")\n ![x](img:3) `![插图 2]`"},
                   });
}

TEST(Illustrations, MarkersCarryAClampedScale) {
    std::string found;
    // A marker without a scale counts as 50%, and 5% is raised to 10%. The one in backticks and
    // the one with a link of another kind are passed over.
    for (const IllustrationMarker& marker :
         illustrationMarkers(u"`![插图 1]` ![插图 3] ![插图 2|5%] ![a|120%](img_4) ![插图 5](x)")) {
        found += std::to_string(marker.start) + to_utf8(marker.resized(marker.scale));
    }
    EXPECT_EQ(found, "10![插图 3|50%]18![插图 2|10%]29![插图 4|120%]");
}

TEST(Letter, TheEndingIsGuessedFromTheLastLines) {
    const auto parts = [](Utf16View text) {
        const LetterParts letter = extractLetterEnding(text);
        return concat(letter.body, u"|", letter.signature, u"|", letter.date);
    };
    // Lines marked with >>> become signature and date whatever they say, while a text of a single
    // line stays body.
    expectRewrites(
        parts,
        {
            {" \n", "||"},
            {"正文。\n\n小明\n", "正文。|小明|"},
            {"此致\r\n敬礼\r\n小明\r\n2024 年 5 月 1 日", "此致\n敬礼|小明|2024 年 5 月 1 日"},
            {"甲乙\n你的朋友\n\nAnn Lee\n五月廿一日", "甲乙|你的朋友\nAnn Lee|五月廿一日"},
            {"a\n>>> b,\n >>> soon", "a|b,|soon"},
            {"Best wishes,", "Best wishes,||"},
            {"你好", "你好||"},
        });
}

TEST(Letter, ParagraphsAreIndentedAndTheEndingSetRight) {
    // A >>> that is already there is not doubled, blank lines go, and the first line, the rule and
    // the >>> line of the body get no indent.
    EXPECT_EQ(
        to_utf8(formatLetter(u"\n妈妈：\r\n\n 你好：\n---\n>>>附", u">>> 儿子\n\n小明", u"5月1日")),
        "妈妈：\n\u3000\u3000你好：\n---\n>>>附\n>>>儿子\n>>>小明\n>>>5月1日");
}

}  // namespace
}  // namespace talvine::prepare
