/*
 * Reads small records from JSON and compares either their stored form or the exact error. Each
 * describe overload ties a type to its JSON shape, and the Tag argument selects it. Most cases go
 * through a parsed json::Value, while read_text works on the text itself and so can add a line and
 * column to its errors. The types are chosen so that together they cover integer limits, defaults,
 * nulls, embedding and both kinds of variant.
 */
#include "base/json/record.hpp"

#include <gtest/gtest.h>

#include "base/json/value.hpp"

namespace talvine {
namespace {

enum class Nib { Fine, Broad };

struct Dot {
    std::int8_t x = 0;
};

using Mark = std::variant<std::uint32_t, Nib>;
using Figure = std::variant<Dot, std::string>;

struct Pen {
    std::uint8_t size = 0;
    // 1.5 is exact in binary, so the default prints alike as float and as double.
    float flow = 1.5F;
    std::optional<Nib> nib;
    std::vector<std::array<int, 2>> path;
    std::optional<std::size_t> uses;
};

struct Case {
    std::optional<std::string> label;
    Pen pen;
};

struct Desk {
    std::optional<Mark> mark;
    std::optional<Figure> figure;
    std::map<std::string, json::Value> notes;
};

auto describe(json::Tag<Nib>) {
    return json::enumeration<Nib>("Nib", {{Nib::Fine, "fine"}, {Nib::Broad, "broad"}});
}

auto describe(json::Tag<Dot>) {
    return json::record("Dot", json::required("x", &Dot::x));
}
// Nothing in the JSON names the alternative: 2 is read as the number and "fine" as a Nib, while
// 2.0 fits neither.
auto describe(json::Tag<Mark>) {
    return json::untagged<Mark>("Mark");
}
// Names follow the order of the variant's alternatives, so "Word" stands for the string.
auto describe(json::Tag<Figure>) {
    return json::tagged<Figure>("Figure", {"Dot", "Word"});
}

// The order of the fields is also their order in the array form and in the stored text. An
// optional field may be missing from an object but not from an array, whereas a defaulted one may
// be missing from both.
auto describe(json::Tag<Pen>) {
    return json::record("Pen", json::required("size", &Pen::size, {.doc = "Pixels.", .min = 1}),
                        json::defaulted("flow", &Pen::flow), json::optional("nib", &Pen::nib),
                        json::defaulted("path", &Pen::path, {.max_len = 7, .omit_default = true}),
                        json::defaulted("uses", &Pen::uses, {.usize = true}));
}

// A label may be absent but not null. The pen's fields lie beside it in the same object, not under
// a key of their own.
auto describe(json::Tag<Case>) {
    return json::record("Case", json::optional("label", &Case::label, {.refuse_null = true}),
                        json::embedded(&Case::pen));
}

auto describe(json::Tag<Desk>) {
    return json::record("Desk", json::optional("mark", &Desk::mark),
                        json::optional("figure", &Desk::figure),
                        json::defaulted("notes", &Desk::notes))
        .skipping_unknown_keys();
}

using Cases = std::initializer_list<std::pair<std::string_view, std::string_view>>;

/// The stored form of what was read, or the error.
template <class T>
std::string outcome(const Result<T>& result) {
    // Values and errors share one string, so a table can expect either.
    return result ? json::to_text(*result) : result.error().message;
}

template <class T>
void expect_from_value(Cases cases) {
    for (const auto& [text, expected] : cases) {
        // A parsed value holds its keys sorted, so with several faults the first key in that order
        // is reported, not the first in the text.
        EXPECT_EQ(outcome(json::read<T>(json::parse(text).value())), expected) << text;
    }
}

TEST(JsonRecord, ObjectArrayAndTextReadAlike) {
    constexpr std::string_view stored =
        R"({"size":3,"flow":56.1,"nib":"broad","path":[[1,-2]],"uses":9})";
    // {"broad":null} is the long way to write "broad"; both are stored as the short one.
    expect_from_value<Pen>({{stored, stored}, {R"([3,56.1,{"broad":null},[[1,-2]],9])", stored}});
    EXPECT_EQ(outcome(json::read_text<Pen>(stored)), stored);
    // As a value the float is widened to double, which shows what 56.1 really holds; the stored
    // text keeps the shortest form that a float needs.
    EXPECT_EQ(json::dump(json::to_value(*json::read_text<Pen>(stored))),
              R"({"flow":56.099998474121094,"nib":"broad","path":[[1,-2]],"size":3,"uses":9})");
}

TEST(JsonRecord, AbsentFieldsTakeTheirDefaults) {
    // An empty path is left out because of omit_default, while the empty nib and uses are written
    // as null.
    constexpr std::string_view stored = R"({"size":3,"flow":1.5,"nib":null,"uses":null})";
    expect_from_value<Pen>({{R"({"size":3})", stored}, {"[3,1.5,null]", stored}});
}

TEST(JsonRecord, BadValuesGiveExactMessages) {
    // In "[3]" the flow at index 1 takes its default, but nib at index 2 may not be missing, hence
    // length 2. Elements are read before surplus ones are counted, so the null size in the last
    // case is reported instead of the length. 1e20 is beyond 64 bits and is therefore described as
    // floating point.
    expect_from_value<Pen>({
        {"{}", "missing field `size`"},
        {"null", "invalid type: null, expected struct Pen"},
        {R"({"size":300})", "invalid value: integer `300`, expected u8"},
        {R"({"size":-1})", "invalid value: integer `-1`, expected u8"},
        {R"({"size":3.0})", "invalid type: floating point `3.0`, expected u8"},
        {R"({"size":1e20})", "invalid type: floating point `100000000000000000000.0`, expected u8"},
        {R"({"size":-1.5e-7})", "invalid type: floating point `-0.00000015`, expected u8"},
        {R"({"size":"a\"\n"})", R"(invalid type: string "a\"\n", expected u8)"},
        {R"({"uses":true})", "invalid type: boolean `true`, expected usize"},
        {R"({"flow":null})", "invalid type: null, expected f32"},
        {R"({"size":[],"flow":{}})", "invalid type: map, expected f32"},
        {R"({"size":[],"Size":1})",
         "unknown field `Size`, expected one of `size`, `flow`, `nib`, `path`, `uses`"},
        {R"({"path":{}})", "invalid type: map, expected a sequence"},
        {R"({"path":[[1]]})", "invalid length 1, expected an array of length 2"},
        {R"({"path":[[1,2,3]]})", "invalid length 3, expected fewer elements in array"},
        {R"({"nib":"Fine"})", "unknown variant `Fine`, expected `fine` or `broad`"},
        {R"({"nib":{"fine":1}})", "invalid type: integer `1`, expected unit"},
        {R"({"nib":{}})", "invalid value: map, expected map with a single key"},
        {R"({"nib":[]})", "invalid type: sequence, expected string or map"},
        {"[3]", "invalid length 2, expected struct Pen with 5 elements"},
        {"[3,1,null,[],1,0]", "invalid length 6, expected fewer elements in array"},
        {"[null,1,null,[],1,0]", "invalid type: null, expected u8"},
    });
}

TEST(JsonRecord, TextErrorsEndWithTheirPlace) {
    // Columns count from 1 and point at the last character read: 300 ends at column 11, and the
    // repeated key at column 6 of its line, before its value is looked at. Here fields are read in
    // the order of the text, so the bad size comes before the bad flow.
    for (const auto& [text, expected] : Cases{
             {"{\"size\":1,\n\"size\":2}", "duplicate field `size` at line 2 column 6"},
             {R"({"flow":1})", "missing field `size` at line 1 column 10"},
             {R"({"size":300,"flow":""})",
              "invalid value: integer `300`, expected u8 at line 1 column 11"},
             {R"({"nib":1})", "expected value at line 1 column 8"},
         }) {
        EXPECT_EQ(outcome(json::read_text<Pen>(text)), expected);
    }
}

TEST(JsonRecord, EmbeddedRecordsShareTheObject) {
    // The label's error comes before that of flow, which sorts earlier, and an unknown key is
    // reported only once the embedded pen has been read. An array is refused altogether, unlike
    // for Pen.
    expect_from_value<Case>({
        {R"({"size":1,"label":"a"})",
         R"({"label":"a","size":1,"flow":1.5,"nib":null,"uses":null})"},
        {R"({"label":null,"flow":""})", "invalid type: null, expected a string"},
        {R"({"extra":1,"size":""})", R"(invalid type: string "", expected u8)"},
        {R"({"extra":1,"size":1})", "unknown field `extra`"},
        {"[]", "invalid type: sequence, expected struct Case"},
    });
}

TEST(JsonRecord, ChoicesAndSkippedKeys) {
    // The unknown key "other" is skipped, but Dot itself still refuses "y". A bare "Dot" is a
    // known name without its contents, so it fails differently from the unknown "Arc".
    expect_from_value<Desk>({
        {R"({"mark":2,"figure":{"Dot":[-4]},"other":[{}]})",
         R"({"mark":2,"figure":{"Dot":{"x":-4}},"notes":{}})"},
        {R"({"mark":"fine","notes":{"a":[1.0]}})",
         R"({"mark":"fine","figure":null,"notes":{"a":[1.0]}})"},
        {R"({"mark":2.0})", "data did not match any variant of untagged enum Mark"},
        {R"({"figure":"Dot"})", "invalid type: unit variant, expected struct variant"},
        {R"({"figure":"Arc"})", "unknown variant `Arc`, expected `Dot` or `Word`"},
        {R"({"figure":{"Dot":[]}})",
         "invalid length 0, expected struct variant Figure::Dot with 1 element"},
        {R"({"figure":{"Dot":{"y":1}}})", "unknown field `y`, expected `x`"},
        {R"({"notes":[]})", "invalid type: sequence, expected a map"},
    });
}

TEST(JsonRecord, EnumeratorsConvertToAndFromText) {
    // Conversion uses the described names, so the enumerator's own spelling "Fine" is not found.
    EXPECT_EQ(json::name_of(Nib::Broad), "broad");
    EXPECT_EQ(json::enum_from<Nib>("fine"), Nib::Fine);
    EXPECT_FALSE(json::enum_from<Nib>("Fine"));
}

TEST(JsonRecord, YieldsItsSchema) {
    // The expected text is parsed and dumped again, so its layout does not matter. Only size is
    // required; its minimum of 1 comes from the description and its maximum of 255 from the
    // field's type. The path shows no default, as it is omitted when empty.
    EXPECT_EQ(json::dump(json::schema<Pen>()), json::dump(json::parse(R"({
        "$schema": "https://json-schema.org/draft/2020-12/schema",
        "$defs": {"Nib": {"type": "string", "enum": ["fine", "broad"]}},
        "type": "object", "additionalProperties": false, "required": ["size"],
        "properties": {
            "size": {"type": "integer", "format": "uint8", "minimum": 1, "maximum": 255,
                     "description": "Pixels."},
            "flow": {"type": "number", "format": "float", "default": 1.5},
            "nib": {"anyOf": [{"$ref": "#/$defs/Nib"}, {"type": "null"}]},
            "path": {"type": "array", "maxItems": 7, "items": {
                "type": "array", "minItems": 2, "maxItems": 2,
                "items": {"type": "integer", "format": "int32"}}},
            "uses": {"type": ["integer", "null"], "format": "uint", "minimum": 0, "default": null}
        }})")
                                                              .value()));
}

}  // namespace
}  // namespace talvine
