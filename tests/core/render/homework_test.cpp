/*
 * Checks three steps of homework layout on their own: splitting parsed text into units that stay
 * together, recognising the label that opens a question, and widening the margins of a large page.
 * The first two go through parse_with_literals, so their cases are written as source text, markup
 * included.
 */
#include "core/render/homework.hpp"

#include <gtest/gtest.h>

#include "base/utf.hpp"
#include "core/text/parse.hpp"

namespace talvine::render::homework {
namespace {

/// The groups between bars; an item that is not a character shows as a square.
std::string grouped(std::string_view source) {
    const text::ItemList items = text::parse_with_literals(source);
    std::string result;
    // A unit's first is the index of its first item, so the unit at index 0 gets no bar before it.
    for (const Unit& group : split_units(items, false)) {
        if (group.first > 0) result += '|';
        for (const text::TextItem& item : group.items) {
            append_utf8(result, item.character().value_or(U'□'));
        }
    }
    return result;
}

TEST(Homework, GroupsWhatMustNotBeSplit) {
    // A run of letters holds together up to 24: the next two letters start a new unit, while a
    // closing bracket may still follow the 24. Units also stop at 64 items, as with one character
    // and 63 of the 64 marks.
    const std::string letters(24, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {"ab12²=3，答：是", "ab12□|=3，|答：|是"},
        {"x = 3", "x| |= 3"},
        {"= = 3", "= =| |3"},
        {"= \n3", "= |□|3"},
        {"(a(b))（1）[x", "(a(b))|（1）|[|x"},
        {"(" + letters + ")", "(|" + letters + ")"},
        {letters + "bc", letters + "|bc"},
        {"一" + std::string(64, '!'), "一" + std::string(63, '!') + "|!"},
        {">>>，a ²", "□|，|a| |□"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(grouped(source), expected);
    }
}

TEST(Homework, RecognisesQuestionLabels) {
    // The first number counts the items of the label with the spaces around it: " 十二、" gives 4.
    // The second is the 40 passed in below for bracketed labels, and 0 for the others. An empty
    // expectation means no label, as where a digit follows the point in "3.14".
    const std::pair<std::string_view, QuestionLabel> cases[] = {
        {"1. 解", {3, 0, true, false}},
        {" 十二、", {4, 0, true, false}},
        {"（2）解", {3, 40, false, false}},
        {"(a)", {3, 40, false, false}},
        {"a) x", {3, 40, false, false}},
        {" - item", {3, 0, false, false}},
        {"第3题", {0, 0, true, true}},
        {"第12345678901题", {}},
        {"3.14", {}},
        {"(1) +(2)", {}},
        {"(ab)", {}},
        {"-x", {}},
        {"½. a", {}},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(question_number(text::parse_with_literals(source), 40), expected) << source;
    }
}

TEST(Homework, WidensMarginsWhereThereIsRoom) {
    Parameters params;
    const Parameters roomy = layout_config(params, 2480, 3508);
    EXPECT_NEAR(roomy.right_margin, 192.92f, 0.01f);
    EXPECT_EQ(roomy.top_margin, 250);
    EXPECT_EQ(layout_config(params, 590, 1299), params);
    // The same size was widened above, so here the flag alone keeps the parameters unchanged.
    params.guided_rows = true;
    EXPECT_EQ(layout_config(params, 2480, 3508), params);
}

}  // namespace
}  // namespace talvine::render::homework
