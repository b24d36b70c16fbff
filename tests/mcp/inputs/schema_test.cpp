/*
 * Checks the JSON schemas that the tools publish for their arguments. One test compares the names
 * of the shared definitions, one picks out single parts by JSON pointer, and one looks at the raw
 * text of a description. Descriptions are stripped before parts are compared, so that wording can
 * change without touching the expected schemas.
 */
#include <gtest/gtest.h>

#include "mcp/inputs/draft_tools.hpp"
#include "mcp/inputs/experience_tools.hpp"
#include "mcp/inputs/font_tools.hpp"
#include "mcp/inputs/glyph_tools.hpp"
#include "mcp/inputs/page_tools.hpp"
#include "mcp/inputs/reading.hpp"
#include "mcp/inputs/rsi_tools.hpp"
#include "mcp/inputs/tuning_tools.hpp"

namespace talvine::mcp {
namespace {

using namespace inputs;
using json::schema;

/// The keys of an object, separated by spaces.
std::string keys(const json::Value& object) {
    // The names follow the iteration order of the object, which is alphabetical in the lists
    // expected below.
    std::string list;
    for (const auto& entry : object.items()) {
        list += (list.empty() ? "" : " ") + entry.key();
    }
    return list;
}

// Works on its own copy and calls itself for each child of an object or array, so nested
// descriptions go as well. It removes the key wherever it occurs, which would include a property
// that is itself called "description".
json::Value without_descriptions(json::Value value) {
    if (value.is_object()) {
        value.erase("description");
    }
    if (value.is_structured()) {
        for (json::Value& child : value) {
            child = without_descriptions(child);
        }
    }
    return value;
}

// Finds both a type that is used but not defined and one that is defined without need. List refers
// to no other type, so its list of names is empty. A new nested type has to be added here in its
// alphabetical place.
TEST(ToolSchemas, DefineExactlyTheTypesTheyUse) {
    const std::pair<json::Value, std::string_view> cases[] = {
        {schema<List>(), ""},
        {schema<Read>(), "FeedbackOrigin LastPage ReadView ReviewPage"},
        {schema<Save>(),
         "CustomTexPackage Guide MathWritingStyle Paper PaperMode PaperScene Style "
         "TexPackageChoice"},
        {schema<FontList>(), "FontSample FontSource"},
        {schema<Nudge>(), "NaturalLine Shape"},
        {schema<Preview>(), "Anchor Gradient PreviewView"},
        {schema<experience::Record>(), "Rule SourceReview"},
        {schema<rsi::policy::Publish>(), "EditTool Rules"},
    };
    for (const auto& [published, names] : cases) {
        EXPECT_EQ(keys(json::member(published, "$defs")), names);
    }
}

// Shows the different ways of publishing an optional field. A plain type adds "null" to its
// `type`, while a referenced one is wrapped in `anyOf` with a null type. Of the two optional
// fields of FontList, `source` also publishes a null default and `sample` does not. In Style,
// `seed` has no default because each reading fills it in anew, and `font` and `font_size` publish
// none either. Limits appear here but are not enforced by reading.
TEST(ToolSchemas, PublishDefaultsAndBounds) {
    struct Case {
        json::Value published;
        std::string pointer;
        std::string_view expected;
    };
    const Case cases[] = {
        {schema<Save>(), "/properties/tex_packages",
         R"({"type":["array","null"],"items":{"$ref":"#/$defs/TexPackageChoice"},"maxItems":32})"},
        {schema<Save>(), "/$defs/TexPackageChoice",
         R"({"anyOf":[{"type":"string","minLength":1,"maxLength":64},
                      {"$ref":"#/$defs/CustomTexPackage"}]})"},
        {schema<Save>(), "/$defs/Style",
         R"({"type":"object","additionalProperties":false,"properties":{
             "font":{"type":"string"},
             "paper":{"$ref":"#/$defs/Paper","default":"plain"},
             "ink":{"type":"string","default":"#302c30"},
             "ink_thickness":{"type":["number","null"],"format":"double","minimum":-2,"maximum":2},
             "transparent_background":{"type":"boolean","default":false},
             "font_size":{"type":"integer","format":"uint8","minimum":0,"maximum":255},
             "homework":{"type":"boolean","default":false},
             "relaxed_handwriting":{"type":["boolean","null"]},
             "math_writing_style":{"$ref":"#/$defs/MathWritingStyle","default":"neat"},
             "illustration_uses_pen":{"type":["boolean","null"]},
             "seed":{"type":"integer","format":"uint32","minimum":0}}})"},
        {schema<FontList>(), "/properties/source",
         R"({"anyOf":[{"$ref":"#/$defs/FontSource"},{"type":"null"}],"default":null})"},
        {schema<FontList>(), "/properties/sample",
         R"({"anyOf":[{"$ref":"#/$defs/FontSample"},{"type":"null"}]})"},
        {schema<Tune>(), "/properties/changes",
         R"({"type":"object","additionalProperties":true,"default":{}})"},
        {schema<Nudge>(), "/required",
         R"(["draft_id","expected_revision","section","page","ids"])"},
        {schema<Export>(), "/$defs/Anchor/properties/sigma_px",
         R"({"type":"number","format":"double","minimum":0,"maximum":2})"},
        {schema<experience::Validate>(), "/$defs/Kind",
         R"({"oneOf":[{"type":"string","const":"positive"},{"type":"string","const":"boundary"}]})"},
    };
    for (const auto& [published, pointer, expected] : cases) {
        // A pointer that leads nowhere throws, so a renamed property fails the test. The expected
        // text is parsed and dumped again, which makes its line breaks and indentation irrelevant.
        EXPECT_EQ(
            json::dump(without_descriptions(published.at(json::Value::json_pointer(pointer)))),
            json::dump(test::json_of(expected)));
    }
}

TEST(ToolSchemas, DescriptionsKeepLineBreaksAndBackslashes) {
    const auto text = schema<Save>()["properties"]["markdown"]["description"].get<std::string>();
    // Looks for a real line break followed by a single backslash and "begin". Were the text
    // unescaped once too often, the `\b` would turn into a backspace and the example would be
    // useless to a reader.
    EXPECT_NE(text.find("for example:\n\\begin{circuitikz}[flowchart]\n"), std::string::npos);
    EXPECT_EQ(std::ranges::count(text, '\n'), 10);
}

}  // namespace
}  // namespace talvine::mcp
