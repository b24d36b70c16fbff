/*
 * Checks the labels that list items in Word documents get on import. The builders write list
 * definitions and empty paragraphs that refer to them by id, so the imported text is labels and
 * indentation alone, with '|' standing for a line break. Counters belong to one document, so each
 * call of `labels` starts afresh. Number formats are tested directly, without a document.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/document/fixtures.hpp"
#include "core/document/word/numbering.hpp"

namespace talvine::test {
namespace {

std::string level(int index, const char* format, const char* text, const std::string& more = "") {
    // `more` goes first so that it wins over the defaults after it: in the bullet case its suff of
    // "space" precedes "nothing", and the expected labels end in a space.
    return tag("w:lvl w:ilvl='" + std::to_string(index) + "'",
               more + val("w:numFmt", format) + val("w:lvlText", text) + val("w:suff", "nothing"));
}

/// A list with an abstract definition of the same id.
std::string list(const std::string& id, const std::string& levels,
                 const std::string& overrides = "") {
    return tag("w:abstractNum w:abstractNumId='" + id + "'", levels) +
           tag("w:num w:numId='" + id + "'", val("w:abstractNumId", id) + overrides);
}

std::string in_list(const char* id, const std::string& more = "") {
    return tag("w:numPr", val("w:numId", id) + more);
}

/// An empty item of list 1 for each digit, at that level.
std::string items(std::string_view levels) {
    std::string body;
    for (const char digit : levels)
        body += paragraph("", in_list("1", val("w:ilvl", {&digit, 1})));
    return body;
}

std::string labels(const std::string& body, const std::string& lists,
                   const std::string& styles = "") {
    std::string text =
        read_docx(word_package(body, {{"word/numbering.xml", word_part("numbering", lists)},
                                      {"word/styles.xml", word_part("styles", styles)}}));
    std::ranges::replace(text, '\n', '|');
    return text;
}

/// An item of a deeper level stands four spaces further in for each level.
TEST(DocxNumbering, LevelsCountAndRestart) {
    const std::string top = level(0, "upperRoman", "%1.");
    // The levels 0, 1, 1, 0, 1 return to the top once, which shows what restarts. By default the
    // last item is a again, lvlRestart 0 goes on from b to c, and lvlRestart 1 goes back to the
    // start value 3, also c. Under isLgl the Roman parent prints as 1, and %3, deeper than the
    // level itself, stays as text.
    const std::pair<std::string, std::string> cases[] = {
        {level(1, "lowerLetter", "%1.%2"), "I.|    I.a|    I.b|II.|    II.a"},
        {level(1, "lowerLetter", "%2", val("w:lvlRestart", "0")), "I.|    a|    b|II.|    c"},
        {level(1, "lowerLetter", "%2", val("w:lvlRestart", "1") + val("w:start", "3")),
         "I.|    c|    d|II.|    c"},
        {level(1, "lowerLetter", "%1.%2%3", "<w:isLgl/>"), "I.|    1.1%3|    1.2%3|II.|    2.1%3"},
        {level(1, "bullet", "o", val("w:suff", "space")), "I.|    • |    • |II.|    • "},
        {level(1, "none", "%2"), "I.|    |    |II.|    "},
        {"", "I.|||II.|"},
    };
    for (const auto& [second, expected] : cases) {
        EXPECT_EQ(labels(items("01101"), list("1", top + second)), expected) << second;
    }
}

TEST(DocxNumbering, OverridesChangeOnlyTheirOwnList) {
    const std::string lists =
        list("1", level(0, "decimal", "%1.") + level(8, "decimal", "deep"),
             tag("w:lvlOverride w:ilvl='0'", val("w:startOverride", "5")) +
                 tag("w:lvlOverride w:ilvl='1'", level(1, "upperLetter", "(%2)"))) +
        tag("w:num w:numId='2'", val("w:abstractNumId", "1"));
    // List 2 shares the definition but not the overrides, so it starts at 1, and its item does not
    // disturb list 1, which goes from 5 to 6. Level 9 falls back to level 8, the deepest: 8 × 4 =
    // 32 spaces.
    EXPECT_EQ(labels(items("01") + paragraph("", in_list("2")) + items("09"), lists),
              "5.|    (A)|1.|6.|" + std::string(32, ' ') + "deep");
}

TEST(DocxNumbering, StylesNameListsAndLevels) {
    const std::string lists =
        list("1", level(0, "decimal", "%1") + level(1, "decimal", "%1.%2", val("w:pStyle", "H2"))) +
        list("2", val("w:numStyleLink", "Outline")) + list("3", val("w:numStyleLink", "Loop"));
    // H2 inherits its list from H1 and gets its level from the pStyle in level 1, so it prints 1.1
    // though no item of level 0 came before. The reader must also come to an end on a style based
    // on itself, and on list 3, whose style leads back to list 3.
    const std::string styles =
        tag("w:style w:styleId='H1'", tag("w:pPr", in_list("1")) + val("w:basedOn", "H2x")) +
        tag("w:style w:styleId='H2'", val("w:basedOn", "H1")) +
        tag("w:style w:styleId='Self'", val("w:basedOn", "Self")) +
        tag("w:style w:styleId='Outline' w:type='numbering'", tag("w:pPr", in_list("1"))) +
        tag("w:style w:styleId='Loop' w:type='numbering'", tag("w:pPr", in_list("3")));
    // A numId of 0 on the paragraph cancels the list that its style names.
    const std::pair<std::string, std::string> cases[] = {
        {val("w:pStyle", "H1"), "1"},
        {val("w:pStyle", "H2"), "    1.1"},
        {val("w:pStyle", "Self"), ""},
        {val("w:pStyle", "H1") + in_list("0"), ""},
        {in_list("2"), "1"},
        {in_list("3"), ""},
        {in_list("4"), ""},
    };
    for (const auto& [properties, expected] : cases) {
        EXPECT_EQ(labels(paragraph("", properties), lists, styles), expected) << properties;
    }
}

TEST(DocxNumbering, NumberFormats) {
    // There are 26 + 676 = 702 labels of one or two letters, so 703 is aaa. Values outside a
    // format's range, such as 4000 in Roman or -3 in letters, come out in decimal.
    const std::tuple<std::int64_t, const char*, const char*> cases[] = {
        {3999, "upperRoman", "MMMCMXCIX"}, {4000, "upperRoman", "4000"},
        {44, "lowerRoman", "xliv"},        {26, "lowerLetter", "z"},
        {27, "upperLetter", "AA"},         {703, "lowerLetter", "aaa"},
        {7, "decimalZero", "07"},          {0, "decimalZero", "0"},
        {-3, "upperLetter", "-3"},         {3, "chineseCounting", "3"},
    };
    for (const auto& [number, format, expected] : cases) {
        EXPECT_EQ(document::word_numbering::format_number(number, format), expected);
    }
}

}  // namespace
}  // namespace talvine::test
