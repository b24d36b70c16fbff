/*
 * Checks what the validator reports for one package and for a set. Findings are compared as one
 * string of codes, so their order and number count as well. In a set, packages are taken in turn,
 * and a refused one leaves no commands behind for those that follow.
 */
#include "prepare/helpers.hpp"
#include "prepare/tex_packages/tex_package_validator.hpp"

namespace talvine::prepare {
namespace {

using enum TexDrawingPrimitive;

/// Each diagnostic as its code, followed by its detail if it has one.
std::string summary(const TexDiagnostics& diagnostics) {
    std::string text;
    for (const TexPackageDiagnostic& each : diagnostics) {
        text += (text.empty() ? "" : ", ") + each.code + (each.detail ? " " + *each.detail : "");
    }
    return text;
}

TexPackage package(std::vector<TexMacroRule> macros, std::vector<TexDrawingRule> drawings = {},
                   std::string id = "p") {
    return {.id = id, .name = "P", .macros = macros, .drawings = drawings};
}

TexPackage withPattern(const std::string& pattern) {
    return {.id = "p", .name = "P", .transforms = {{"t", pattern}}};
}

TEST(PackageValidator, ReportsEveryFaultInOrder) {
    // Limits are tested on both sides: an id may have 64 characters, not 65. The 128 emoji are 512
    // bytes of UTF-8 but 256 UTF-16 units and pass, so a pattern is not measured in bytes. A
    // default argument counts as a reference, which is how `\b` leads back to `\a`; commands
    // inside `\text` or `\ce` do not.
    const std::pair<TexPackage, std::string> cases[] = {
        {package({}, {}, repeated("a", 64)), ""},
        {package({}, {}, repeated("a", 65)), "invalid_id"},
        {{.schemaVersion = 2, .id = ".a", .name = "\u3000"},
         "schema_version, invalid_id, empty_name"},
        {package({{"a1"}, {"b", 10}, {"c", 0, ""}}), "invalid_command, invalid_args, invalid_args"},
        {package({{"a"}}, {{"\\a", 0, {}, arrow, "->"}}), "duplicate_command"},
        {package({{"a", 1, "#5", "# #1 #2 #0 #11"}}),
         "invalid_placeholder, invalid_placeholder, invalid_placeholder"},
        {package({}, {{"a", 0, {}, arrow, "-->"}, {"b", 1, {}, arrow, "#2"}}),
         "invalid_arrow, invalid_placeholder"},
        {package({}, {{"a", 0, {}, stack}}), "empty_body, empty_stack"},
        {withPattern("("), "invalid_regex"},
        {withPattern(repeated("😀", 128)), ""},
        {withPattern(repeated("a", 257)), "invalid_regex"},
        {package({{"a", 0, {}, "\\b"}, {"b", 1, "\\a"}}), R"(macro_cycle \a -> \b -> \a)"},
        {package({{"a", 0, {}, R"(\text{\a}\ce{\a})"}}), ""},
    };
    for (const auto& [candidate, expected] : cases) {
        EXPECT_EQ(summary(validateTexPackage(candidate)), expected);
    }
}

TEST(PackageValidator, ASetSkipsThePackageThatClosesACycle) {
    // `cyclic` would close the loop from `\a` to `\b` and back, so it is skipped. `last` defines
    // the same `\b` but also replaces `\a` with a drawing, which breaks the loop, so it is
    // accepted with a conflict report.
    const TexPackage packages[] = {
        package({{"a", 0, {}, "\\b"}}, {}, "first"),
        package({{"b", 0, {}, "\\a"}}, {}, "cyclic"),
        package({{"a", 99}}, {}, "invalid"),
        package({{"b", 0, {}, "\\a"}}, {{"a", 0, {}, arrow, "->"}}, "last"),
    };
    std::string accepted;
    // The callback runs for accepted packages only, in their order.
    const TexDiagnostics diagnostics =
        validatePackageSet(packages, [&](const TexPackage& each) { accepted += each.id + " "; });
    EXPECT_EQ(accepted, "first last ");
    EXPECT_EQ(summary(diagnostics),
              R"(macro_cycle \a -> \b -> \a, invalid_args, command_conflict)");
    EXPECT_EQ(diagnostics.front().packageId, "cyclic");
    EXPECT_EQ(diagnostics.back().message, R"(last overrides first for \a)");
}

}  // namespace
}  // namespace talvine::prepare
