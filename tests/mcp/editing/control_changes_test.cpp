#include "mcp/editing/control_changes.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mcp/error.hpp"
#include "support/results.hpp"

namespace talvine::mcp::controls {
namespace {

json::Value parsed(std::string_view text) {
    return test::must(json::parse(text));
}

/// The control map after `changes`, or the refusal.
std::string merged(std::string_view changes, std::string_view stored = "{}") {
    const std::string fonts[] = {"hand.ttf"};
    const auto result = resolve_changes(parsed(changes)).and_then([&](const json::Value& flat) {
        return validate_changes(parsed(stored), flat, fonts);
    });
    return result ? json::dump(*result) : error_text(result.error());
}

TEST(ControlChanges, GroupsAreFlattened) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"ink":"#302c30"})", R"({"ink":"#302c30"})"},
        {R"({"ink":{"ink_opacity":80},"seed":7})", R"({"ink_opacity":80,"seed":7})"},
        {R"({"ink":{}})", "Empty control group ink"},
        {R"({"layout":{"font_size":30},"font_size":31})", "Duplicate control font_size"},
        {R"({"camera":{"font_size":30}})", "Unknown control font_size in group camera"},
        {R"({"camera":5})", "Unknown control camera; use describe_controls"},
        {"{}", "Supply at least one control"},
    };
    for (const auto& [changes, expected] : cases)
        EXPECT_EQ(merged(changes), expected);
}

TEST(ControlChanges, ValuesMustFitTheirCatalogueEntry) {
    const auto focus = [](std::string_view to) {
        return R"({"from":{"x":0.5,"y":0.5,"sigma_px":0},"to":)" + std::string(to) + "}";
    };
    struct Case {
        std::string control;
        std::string fitting;
        std::vector<std::string> unfit;
    };
    const Case cases[] = {
        {"monospaced", "true", {"1", R"("true")"}},
        {"latin_font_scale", "100", {"100.0", "49", "151"}},
        {"font_size", "30.5", {R"("30")", "0", "true"}},
        {"ink_thickness", "-1.7", {"0.15", "2.1"}},
        {"camera_make", R"("A b")", {R"("  ")", R"("é")", '"' + std::string(97, 'a') + '"'}},
        {"math_writing_style", R"("loose")", {R"("Loose")"}},
        {"ink", R"("#AbCdEf")", {R"("#FFF")", "5"}},
        {"font", R"("hand.ttf")", {R"("other.ttf")"}},
        {"photo_ink_focus",
         focus(R"({"x":1,"y":1,"sigma_px":2})"),
         {focus(R"({"x":0.5,"y":0.5,"sigma_px":1})"), focus(R"({"x":1,"y":1,"sigma_px":2.5})")}},
    };
    for (const auto& [control, fitting, unfit] : cases) {
        const std::string opening = "{\"" + control + "\":";
        EXPECT_EQ(merged(opening + fitting + "}"), json::dump(parsed(opening + fitting + "}")));
        for (const std::string& value : unfit) {
            EXPECT_THAT(merged(opening + value + "}"),
                        testing::StartsWith("Invalid " + control + "; expected {"));
        }
    }
}

TEST(ControlChanges, NullRemovesAControlAndAnEqualNumberKeepsIt) {
    EXPECT_EQ(merged(R"({"font_size":30.0,"seed":null})", R"({"font_size":30,"seed":1})"),
              R"({"font_size":30})");
}

TEST(ControlChanges, OnlyInkAndCameraLeaveTheLayoutAlone) {
    const json::Value before = parsed(R"({"ink_opacity":80,"seed":1})");
    EXPECT_FALSE(changes_layout(before, parsed(R"({"camera_iso":100,"seed":1})")));
    EXPECT_TRUE(changes_layout(before, parsed(R"({"ink_opacity":80,"seed":2})")));
    EXPECT_TRUE(changes_layout(before, parsed(R"({"ink_opacity":80})")));
}

}  // namespace
}  // namespace talvine::mcp::controls
