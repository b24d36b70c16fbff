/*
 * Checks the JSON reader and writer mostly as text in, text out. The helper parses a string and
 * dumps the result, or hands back the error message, so one table can hold inputs beside printed
 * forms or beside faults with their positions. The nesting and value-count tests probe two limits
 * from both sides. The remaining tests call the writers and accessors directly, for what a round
 * trip would not show.
 */
#include "base/json/value.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <limits>

namespace talvine::json {
namespace {

using namespace std::string_literals;

// A failure comes back as its bare message, so only the wording tells it from printed JSON.
std::string reprint(std::string_view text) {
    const Result<Value> value = parse(text);
    return value ? dump(*value) : value.error().message;
}

// Keys come out sorted and the last duplicate wins. A fraction or exponent makes a number real, so
// 1e3 prints as 1000.0. One past the largest unsigned 64-bit integer becomes a double.
TEST(JsonValue, ValidTextIsReprintedCanonically) {
    const std::pair<std::string, std::string> cases[] = {
        {" \t\r\n[ 1 , true , null , [ ] , { } ] ", "[1,true,null,[],{}]"},
        {R"({"b":1,"a":2,"b":3})", R"({"a":2,"b":3})"},
        {"[3.0,1e3,-0,0.1,1e-999]", "[3.0,1000.0,0,0.1,0.0]"},
        {"[18446744073709551615,-9223372036854775808]",
         "[18446744073709551615,-9223372036854775808]"},
        {"18446744073709551616", "1.8446744073709552e+19"},
        {R"("\u4e2d\ud83d\ude00\/\"\\\n\u0000\u001F")", R"("中😀/\"\\\n\u0000\u001f")"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(reprint(text), expected);
    }
}

// Columns start at 1, while empty input reports column 0. The s suffix keeps the NUL and what
// follows it in the text, so the NUL itself is the trailing character.
TEST(JsonValue, SyntaxErrorsNameLineAndColumn) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"{}\n x", "trailing characters at line 2 column 2"},
        {"1\0x"s, "trailing characters at line 1 column 2"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[,1]", "expected value at line 1 column 2"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
        {"01", "invalid number at line 1 column 2"},
        {"1.e3", "invalid number at line 1 column 3"},
        {"1e999", "number out of range at line 1 column 5"},
        {R"("\x")", "invalid escape at line 1 column 3"},
        {R"("\u12)", "invalid escape at line 1 column 5"},
        {R"("\ud83d")", "lone surrogate in hex escape at line 1 column 7"},
        {"\"a\tb\"", "control character found while parsing a string at line 1 column 3"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(reprint(text), expected);
    }
}

TEST(JsonValue, NestingStopsAfter128Levels) {
    const auto nested = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    // 128 levels pass, and the much deeper text is refused at its 129th bracket, whatever follows.
    EXPECT_EQ(reprint(nested(128)), nested(128));
    EXPECT_EQ(reprint(nested(1'000'000)), "recursion limit exceeded at line 1 column 129");
}

TEST(JsonValue, ACountOfValuesStopsTheParseAtTheFirstValueOverIt) {
    struct Case {
        std::string text;
        // The exact number of values in the text, containers included: [0,{}] holds three.
        std::size_t values;
        // Where the last value starts, which is the one refused when the limit is one lower.
        std::string_view first_over;
    };
    // Keys are not values; a string is one, however long.
    const Case cases[] = {
        {"0", 1, "line 1 column 1"},
        {" [ ] ", 1, "line 1 column 2"},
        {"[0,{}]", 3, "line 1 column 4"},
        {"{\"a\":[1,\n2],\"b\":\"x\"}", 5, "line 2 column 8"},
        {"[\"" + std::string(1 << 20, 'x') + "\"]", 2, "line 1 column 2"},
    };
    for (const auto& [text, values, first_over] : cases) {
        EXPECT_TRUE(parse(text, values)) << text;
        const Result<Value> over = parse(text, values - 1);
        ASSERT_FALSE(over) << text;
        EXPECT_EQ(over.error().message,
                  fmt::format("more than {} values at {}", values - 1, first_over));
    }
}

TEST(JsonValue, WhatJsonCannotHoldIsReplacedOnWriting) {
    EXPECT_EQ(dump(Value::array({"a\xffz", std::numeric_limits<double>::quiet_NaN()})),
              "[\"a\uFFFDz\",null]");
}

TEST(JsonValue, OrderedValuesKeepTheirKeyOrderWhenIndented) {
    EXPECT_EQ(dump_pretty(*parse_ordered(R"({"z":[1,{}],"a":[]})")),
              "{\n  \"z\": [\n    1,\n    {}\n  ],\n  \"a\": []\n}");
}

TEST(JsonValue, IntegersAndRealsAreToldApart) {
    const Value value = *parse(R"({"whole":1,"real":1.0,"negative":-1})");
    EXPECT_EQ(as_i64(member(value, "whole")), 1);
    EXPECT_EQ(as_f64(member(value, "whole")), 1.0);
    EXPECT_FALSE(as_i64(member(value, "real")));
    EXPECT_FALSE(as_u64(member(value, "negative")));
    // Looking up a member of a number yields null, so lookups can be chained without checks.
    EXPECT_TRUE(member(member(value, "whole"), "absent").is_null());
    EXPECT_TRUE(identical(*parse(R"({"a":[1]})"), Value{{"a", {1}}}));
    // 1 and 1.0 differ here, although as_f64 reads a whole 1 as 1.0.
    EXPECT_FALSE(identical(*parse(R"({"a":[1]})"), *parse(R"({"a":[1.0]})")));
}

}  // namespace
}  // namespace talvine::json
