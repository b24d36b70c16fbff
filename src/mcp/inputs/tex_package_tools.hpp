#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "base/json/fwd.hpp"

namespace talvine::mcp::markdown {

/// The arguments of `list_tex_packages`.
struct ListTexPackages {
    std::string query;
    bool include_custom = false;
};

/// A package of the user's package file, by its ID.
struct CustomTexPackage {
    std::string custom;

    bool operator==(const CustomTexPackage&) const = default;
};

/// The ID of a built-in package, or a custom package.
using TexPackageChoice = std::variant<std::string, CustomTexPackage>;

/// Published as characters in the schemas, and enforced as bytes by the tools.
inline constexpr std::size_t kMaxPackageIdLength = 64;
inline constexpr std::size_t kMaxQueryLength = 64;

json::Record<ListTexPackages> describe(json::Tag<ListTexPackages>);
json::Record<CustomTexPackage> describe(json::Tag<CustomTexPackage>);
json::Choice<TexPackageChoice> describe(json::Tag<TexPackageChoice>);

}  // namespace talvine::mcp::markdown
