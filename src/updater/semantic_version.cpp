/*
 * Parses version texts and decides which of two is newer. Parsing cuts the text from its end:
 * first the build part, then the pre-release, and what remains must be the numbers. The build part
 * is checked for form but not kept, so it has no influence on the order.
 */
#include "updater/semantic_version.hpp"

#include <algorithm>

#include "base/number_text.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"

namespace talvine::updater {
namespace {

bool isIdentifier(std::string_view text) {
    return !text.empty() &&
           std::ranges::all_of(text, [](char c) { return is_ascii_alphanumeric(c) || c == '-'; });
}

/// Takes the dot-separated identifiers behind `mark` off the end of `text`. Nothing when they are
/// malformed.
std::optional<std::vector<std::string_view>> takeIdentifiers(std::string_view& text,
                                                             std::string_view mark) {
    const auto halves = split_once(text, mark);
    // No mark is not an error: the text stays whole and the list is empty. Nothing is returned
    // only for a malformed part such as "rc_1".
    if (!halves) return std::vector<std::string_view>();
    text = halves->first;
    auto identifiers = split(halves->second, ".");
    if (!std::ranges::all_of(identifiers, isIdentifier)) return std::nullopt;
    return identifiers;
}

}  // namespace

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
    // Compared as numbers from the left, so 1.10.0 follows 1.9.3.
    if (numbers != other.numbers) return numbers <=> other.numbers;
    // A final release follows its pre-releases.
    if (preRelease.empty() || other.preRelease.empty()) {
        // False sorts before true: for 1.2.0 against 1.2.0-rc.1 this compares true with false and
        // yields greater. Two final releases are equal.
        return preRelease.empty() <=> other.preRelease.empty();
    }
    return preRelease <=> other.preRelease;
}

std::string_view withoutVersionPrefix(std::string_view text) {
    return strip_prefix(text, "v").value_or(text);
}

std::optional<SemanticVersion> parseAppVersion(std::string_view text) {
    text = withoutVersionPrefix(text);
    // The build part must go first, as it may contain a hyphen. In "1.4.0+linux-x64" a cut at "-"
    // would take "x64" for a pre-release.
    const auto build = takeIdentifiers(text, "+");
    const auto preRelease = takeIdentifiers(text, "-");
    const auto numbers = split(text, ".");

    SemanticVersion version;
    if (!build || !preRelease || numbers.size() != version.numbers.size()) return std::nullopt;
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        const auto number = parse_integer<std::uint64_t>(numbers[index]);
        if (!number) return std::nullopt;
        version.numbers[index] = *number;
    }
    for (const std::string_view identifier : *preRelease) {
        // Kept as a number so that rc.2 comes before rc.10; as text, "10" would sort before "2".
        if (const auto number = parse_integer<std::uint64_t>(identifier)) {
            version.preRelease.emplace_back(*number);
        } else {
            version.preRelease.emplace_back(std::string(identifier));
        }
    }
    return version;
}

bool isNewerVersion(std::string_view candidate, std::string_view installed) {
    const auto offered = parseAppVersion(candidate);
    const auto present = parseAppVersion(installed);
    // If either text cannot be parsed the answer is no, so an update is refused rather than
    // guessed at. Equal versions are not newer either.
    return offered && present && *offered > *present;
}

}  // namespace talvine::updater
