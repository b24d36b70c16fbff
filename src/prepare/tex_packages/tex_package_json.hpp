#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fwd.hpp"
#include "base/result.hpp"
#include "prepare/tex_packages/tex_package.hpp"
#include "prepare/tex_packages/tex_package_diagnostic.hpp"

// The JSON form of packages: the same in files, preferences and drafts.
namespace talvine::prepare {

/// Reads one package. A null counts as an absent key and unknown keys are ignored.
Result<TexPackage> texPackageFromJson(const json::Value& value);
/// Reads an array of packages; one fault fails the whole.
Result<std::vector<TexPackage>> texPackagesFromJson(const json::Value& value);

json::Ordered toJson(const TexPackage& package);
json::Ordered toJson(std::span<const TexPackage> packages);
/// The package's JSON, indented by two spaces.
std::string toPrettyJson(const TexPackage& package);

/// A selection of packages as a draft carries it: the enabled ids and full copies.
struct TexPackageSnapshot {
    std::vector<std::string> enabledIds;
    std::vector<TexPackage> packages;

    /// A snapshot in which exactly these packages are enabled.
    static TexPackageSnapshot capture(std::vector<TexPackage> packages);
    static Result<TexPackageSnapshot> fromJson(const json::Value& value);
    json::Ordered toJson() const;
};

struct TexPackageImport {
    TexDiagnostics diagnostics;
    /// Those without an error, in file order.
    std::vector<TexPackage> packages;
};

/// Reads a package file: one package, an array, or a bundle under "packages". An element that
/// cannot be read or does not validate does not stop the others.
TexPackageImport parseTexPackageBundleJson(
    std::string_view text, const std::function<TexDiagnostics(const TexPackage&)>& validate);

}  // namespace talvine::prepare
