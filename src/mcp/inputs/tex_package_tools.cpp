/*
 * Describes the arguments for listing TeX packages and for choosing them. A choice is either a
 * bare string, the ID of a built-in package, or an object with a `custom` key, so the shape of the
 * JSON alone tells the two apart. The length limits come from constants in the header.
 */
#include "mcp/inputs/tex_package_tools.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::markdown {

json::Record<ListTexPackages> describe(json::Tag<ListTexPackages>) {
    return json::record(
        "ListTexPackages",
        json::defaulted(
            "query", &ListTexPackages::query,
            {.doc = "Filter by topic words (all must match, such as \"laplace transform\"), part "
                    "of an ID, or one TeX command (such as cearrow). A command hit returns only "
                    "command matches. Use the returned command spelling and example.",
             .max_len = kMaxQueryLength}),
        json::defaulted(
            "include_custom", &ListTexPackages::include_custom,
            {.doc = "Set true only when the user asks to use their configured custom packages. "
                    "With a command query, returns its argument syntax as well as package IDs."}));
}

json::Record<CustomTexPackage> describe(json::Tag<CustomTexPackage>) {
    return json::record("CustomTexPackage",
                        json::required("custom", &CustomTexPackage::custom,
                                       {.min_len = 1, .max_len = kMaxPackageIdLength}));
}

json::Choice<TexPackageChoice> describe(json::Tag<TexPackageChoice>) {
    const json::FieldOptions built_in{.doc = "A built-in package ID such as talvine.ee-signals.",
                                      .min_len = 1,
                                      .max_len = kMaxPackageIdLength};
    // No lengths are given here because this alternative is an object; the record of
    // `CustomTexPackage` limits the ID inside it.
    const json::FieldOptions custom{
        .doc = "A custom ID from the user-configured TALVINE_MCP_TEX_PACKAGE_FILE."};
    // The options stand in the order of the variant's alternatives, string first, so reordering
    // one list means reordering the other.
    return json::untagged<TexPackageChoice>("TexPackageChoice", {built_in, custom});
}

}  // namespace talvine::mcp::markdown
