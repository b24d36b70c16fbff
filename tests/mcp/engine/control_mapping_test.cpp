/*
 * Checks how a draft's style, its optional custom paper and the controls of one call merge into
 * render parameters. Both tests go through map_section_3, which holds the style and the section
 * number fixed while each table row varies the paper and the controls. One table lists the fields
 * expected from accepted input, the other the start of each refusal.
 */
#include "mcp/engine/control_mapping.hpp"

#include <gtest/gtest.h>

#include "base/json/record.hpp"
#include "mcp/refusal.hpp"
#include "support/results.hpp"

namespace talvine::mcp::controls {
namespace {

using test::must;

constexpr auto kNoPaper = std::nullopt;

PaperLayout sheet(bool ruled) {
    return {.width = 900, .height = 1200, .ruled = ruled, .line_spacing = 45, .left = 80};
}

// The section number shows in the seed, which grows by one for each section after the first: 100
// becomes 102 here, and a seed control of 7 becomes 9.
Result<Parameters> map_section_3(const std::optional<PaperLayout>& paper, const char* controls) {
    const drafts::DraftSettings settings{
        .style = {.paper = inputs::Paper::Ruled, .ink = "#010203", .font_size = 50, .seed = 100},
        .paper_layout = paper};
    return effective_parameters(settings, 3, must(json::parse(controls)));
}

// The style's font size of 50 becomes 32 on the ruled sheet with its spacing of 45, unless a
// control names a size.
TEST(ControlMapping, ControlsWinOverThePaperAndThatOverTheStyle) {
    const struct {
        std::optional<PaperLayout> paper;
        const char* controls;
        const char* expected;
    } cases[] = {
        {kNoPaper, "{}",
         R"({"font_size":50, "line_spacing":83, "seed":102, "width":794, "underlined":true,
             "fill":[1,2,3,255], "ink_layers":false, "preview":false})"},
        {sheet(true), "{}",
         R"({"font_size":32, "line_spacing":45, "left_margin":80, "width":null,
             "background_ruled":true})"},
        {sheet(false), R"({"line_spacing":60})", R"({"font_size":50, "background_ruled":false})"},
        {sheet(true), R"({"font_size":40, "left_margin":10})",
         R"({"font_size":40, "left_margin":10})"},
        {kNoPaper, R"({"seed":7, "font":"x.ttf"})", R"({"seed":9})"},
        {kNoPaper, R"({"ink":"#AbCdEf", "ink_alpha":128})", R"({"fill":[171,205,239,128]})"},
        {kNoPaper, R"({"paper":"grid"})", R"({"paper_pattern":"grid", "underlined":false})"},
        {kNoPaper, R"({"ink_opacity":99})", R"({"ink_layers":true})"},
        {kNoPaper, R"({"ink_thickness":-0.1})", R"({"ink_layers":true})"},
    };
    for (const auto& [paper, controls, expected] : cases) {
        const json::Value fields = json::to_value(must(map_section_3(paper, controls)));
        const json::Value wanted = must(json::parse(expected));
        // Only the fields that a case names are compared, so a row says nothing about the others.
        for (const auto& [name, value] : wanted.items()) {
            EXPECT_EQ(fields.at(name), value) << name << " after " << controls;
        }
    }
}

// The first row has two bad values and pins which is reported. "#30 2c3" has the right length, so
// its digits must be checked too. A photo_ink_light of 0 still counts as supplied.
TEST(ControlMapping, RefusesValuesThatAreMalformedOrDoNotSuitThePaper) {
    const struct {
        std::optional<PaperLayout> paper;
        const char* controls;
        const char* start;
    } cases[] = {
        {kNoPaper, R"({"ink":5, "seed":-1})", "Invalid ink"},
        {kNoPaper, R"({"ink":"#30 2c3"})", "ink must be #RRGGBB"},
        {kNoPaper, R"({"seed":1.5})", "Invalid seed"},
        {kNoPaper, R"({"ink_alpha":-1})", "invalid value"},
        {kNoPaper, R"({"width":5000, "height":5000})", "image_limit"},
        {sheet(true), R"({"paper":"plain"})", "Preset paper requires"},
        {sheet(true), R"({"height":900})", "Custom paper uses"},
        {sheet(true), R"({"photo_ink_light":0})", "Photo ink lighting and focus require"},
    };
    for (const auto& [paper, controls, start] : cases) {
        const std::string text = test::refusal(map_section_3(paper, controls));
        EXPECT_TRUE(text.starts_with(start)) << controls << ": " << text;
    }
}

}  // namespace
}  // namespace talvine::mcp::controls
