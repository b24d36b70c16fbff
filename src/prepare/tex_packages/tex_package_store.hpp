#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "prepare/tex_packages/tex_package_json.hpp"

namespace talvine::prepare {

class CompiledTexPackages;

/// The built-in packages, the user's own, and which of them are enabled. The order of enabling
/// matters: a later package overrides the commands of an earlier one. Not thread-safe.
class TexPackageStore {
public:
    /// No custom packages, and the default built-ins enabled.
    TexPackageStore();

    /// The built-in packages, then the custom ones in the order of installation.
    std::vector<TexPackage> allPackages() const;
    /// The enabled packages, in the order of enabling.
    std::vector<TexPackage> activePackages() const;
    std::vector<std::string> enabledIds() const { return enabled_; }
    /// The active packages compiled; cached until the store changes.
    std::shared_ptr<const CompiledTexPackages> compiled() const;

    /// Returns whether anything changed. Enabling puts the package last.
    bool setEnabled(std::string_view id, bool enabled);
    /// Installs or replaces a package unless one of the returned diagnostics is an error.
    TexDiagnostics upsertCustomPackage(const TexPackage& package,
                                       std::optional<bool> enabled = std::nullopt);
    /// Returns whether there was such a custom package.
    bool deleteCustomPackage(std::string_view id);
    void resetToDefaults();

    /// Installs and enables the valid packages of a package file, and returns them as stored.
    TexPackageImport importJson(std::string_view text);
    /// The package file for these ids: one package alone, any other number as a bundle.
    std::string exportJson(std::span<const std::string> ids) const;

    /// The preference value: the custom packages and the enabled ids.
    std::string toStorageJson() const;
    /// A value that cannot be read changes nothing.
    void restoreStorageJson(std::string_view text);

    TexPackageSnapshot captureSnapshot() const;
    /// Enables exactly what a draft's snapshot enables, installing the packages that are new here.
    Result<void> applyDocumentSnapshot(const json::Value& value);

private:
    const TexPackage* find(std::string_view id) const;
    const TexPackage& install(TexPackage package, std::optional<bool> enabled);
    void restoreSnapshot(const TexPackageSnapshot& snapshot);

    std::vector<TexPackage> custom_;
    /// Distinct, and each the id of a known package.
    std::vector<std::string> enabled_;
    mutable std::shared_ptr<const CompiledTexPackages> compiledCache_;
};

}  // namespace talvine::prepare
