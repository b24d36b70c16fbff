#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvine::updater {

/// A version as semantic versioning orders it; a build part is read and has no bearing.
struct SemanticVersion {
    /// Numbers sort before words.
    using Identifier = std::variant<std::uint64_t, std::string>;

    std::array<std::uint64_t, 3> numbers{};
    std::vector<Identifier> preRelease;

    bool operator==(const SemanticVersion&) const = default;
    std::strong_ordering operator<=>(const SemanticVersion& other) const;
};

/// "1.4.0" for "v1.4.0".
std::string_view withoutVersionPrefix(std::string_view text);

/// Reads "major.minor.patch[-pre-release][+build]" behind an optional "v".
std::optional<SemanticVersion> parseAppVersion(std::string_view text);

/// False when either text is no version.
bool isNewerVersion(std::string_view candidate, std::string_view installed);

}  // namespace talvine::updater
