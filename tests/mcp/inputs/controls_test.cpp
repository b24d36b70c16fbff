/*
 * Checks the catalog of controls against the render parameters, and the reading and writing of
 * those parameters as a flat map. The catalog tests walk its groups or look up single entries and
 * compare their JSON text. The map tests start from a Parameters value, change its JSON form and
 * read it back. A control added or removed shows up in the counts on both sides.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/parameters.hpp"
#include "mcp/inputs/control_catalog.hpp"
#include "mcp/inputs/reading.hpp"

namespace talvine::mcp::controls {
namespace {

using test::json_of;

// Works on a copy, so erasing the description leaves the catalog as it was. The name must be in
// the catalog, since the lookup gives null for others, as it does for `layout`.
std::string entry_text(std::string_view control) {
    json::Value entry = *find_control(control);
    entry.erase("description");
    return json::dump(entry);
}

TEST(ControlCatalog, ItsControlsAreRenderParametersExceptFour) {
    const json::Value parameters = json::to_value(Parameters{});
    std::set<std::string> names;
    std::set<std::string> unmapped;
    std::size_t described = 0;
    for (const json::Value& group : catalog()) {
        for (const auto& [name, entry] : group.items()) {
            names.insert(name);
            // Adds 0 or 1 for each entry. Unlike the sets, this sum would count a control twice if
            // two groups held it.
            described += entry.count("description");
            if (!parameters.contains(name)) {
                unmapped.insert(name);
            }
        }
    }
    EXPECT_EQ(catalog().size(), 6U);
    EXPECT_EQ(names.size(), 45U);
    EXPECT_EQ(described, 16U);
    EXPECT_EQ(unmapped, (std::set<std::string>{"font", "ink", "ink_alpha", "paper"}));
}

// A bound such as 2 must not be printed as 2.0, while a step of 0.1 keeps its fraction.
TEST(ControlCatalog, WholeBoundsHaveNoFraction) {
    EXPECT_EQ(entry_text("ink_thickness"),
              R"({"max":2,"min":-2,"step":0.1,"type":"number","unit":"px"})");
    EXPECT_EQ(entry_text("perturb_theta_sigma"),
              R"({"max":3.14,"min":0,"type":"number","unit":"rad"})");
}

TEST(ControlCatalog, TheLatinFontMayBeNull) {
    EXPECT_EQ(entry_text("latin_font"),
              R"({"default":null,"type":"choice","values":)"
              R"([null,"handlee","caveat","indie_flower","kalam","shadows_into_light"]})");
}

// Groups and controls are looked up separately, so "ink" may name both. The prefix of a name does
// not decide its group: `ink_depth_sigma` belongs to "variation". An unknown group answers false.
TEST(ControlCatalog, InkIsBothAGroupAndAControl) {
    EXPECT_EQ(find_group("ink")->size(), 9U);
    EXPECT_EQ(entry_text("ink"), R"({"type":"color"})");
    EXPECT_TRUE(is_in_group("ink_depth_sigma", "variation"));
    EXPECT_FALSE(is_in_group("ink_depth_sigma", "ink"));
    EXPECT_FALSE(is_in_group("ink", "nowhere"));
    EXPECT_EQ(find_control("layout"), nullptr);
}

TEST(ControlMap, ReadsBackWhatWasWrittenAndIgnoresOtherNames) {
    Parameters written;
    written.camera.camera_iso = 400;
    written.latin_font = LatinFont::kalam;
    written.guided_rows = true;
    written.photo_ink_focus = Gradient{{0, 0, 0}, {1, 1, 2}};
    written.fine_edits = Adjustments{"key", {{.id = 3, .dx = -1}}};
    json::Value map = json::to_value(written);
    EXPECT_EQ(map.size(), 53U);
    // Neither name is a render parameter, so the result must still equal what was written.
    map.update(json_of(R"({"paper":"grid","ink":"#000000"})"));
    EXPECT_EQ(test::must(json::read<Parameters>(map)), written);
}

// Takes one key at a time out of a complete map and counts the failed readings. Giving a field a
// default, or taking one away, changes the 32.
TEST(ControlMap, ThirtyTwoNamesAreRequired) {
    const json::Value complete = json::to_value(Parameters{});
    int required = 0;
    for (const auto& entry : complete.items()) {
        json::Value map = complete;
        map.erase(entry.key());
        const Result<Parameters> read = json::read<Parameters>(map);
        required += read ? 0 : 1;
    }
    EXPECT_EQ(required, 32);
    EXPECT_EQ(test::verdict<Parameters>(R"({"camera_iso":70000})"), "missing field `font_size`");
}

}  // namespace
}  // namespace talvine::mcp::controls
