#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.hpp"
#include "base/result.hpp"
#include "mcp/inputs/tex_package_tools.hpp"

/// What the tools ask of the text-preparation `script`. Packages are opaque here: only the script
/// makes and reads them.
namespace talvine::mcp::markdown {

/// The packages of a new draft, and its first section prepared with them.
struct PackageSelection {
    std::string prepared;
    /// The snapshot that the draft keeps.
    std::vector<json::Value> packages;
    std::vector<std::string> warnings;
    std::uint64_t warning_count = 0;
};

/// Prepares a section with a draft's saved snapshot.
Result<std::string> prepare_section(std::string_view script, std::string_view source,
                                    const std::vector<json::Value>& snapshot);

/// No `choices` selects the default packages; an empty list selects none.
Result<PackageSelection> select_packages(
    std::string_view script, std::string_view source,
    const std::optional<std::vector<TexPackageChoice>>& choices);

/// The text of the user's package file, read anew each time.
Result<std::string> custom_catalog();

/// The stored text of the snapshot; none when it is empty.
Result<std::optional<std::string>> package_snapshot_json(const PackageSelection& selection);

/// The "id" of each package that has one.
std::vector<std::string> collect_ids(const std::vector<json::Value>& packages);

/// The reply of `list_tex_packages`.
Result<json::Value> list_tex_packages(std::string_view script, const ListTexPackages& request);

}  // namespace talvine::mcp::markdown
