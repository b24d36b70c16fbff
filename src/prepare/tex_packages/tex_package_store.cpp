/*
 * Keeps the user's packages, the ordered list of enabled ids and a lazily compiled form of the
 * active packages. Ids enter the enabled list through setEnabled, which refuses unknown ones.
 * Imports, stored preferences and drafts all reach the custom packages through install. Steps that
 * change the active packages drop the cache, and compiled rebuilds it at the next call.
 */
#include "prepare/tex_packages/tex_package_store.hpp"

#include <algorithm>

#include "base/json/value.hpp"
#include "base/strings.hpp"
#include "prepare/tex_packages/compiled_tex_packages.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"
#include "prepare/tex_packages/tex_package_validator.hpp"

namespace talvine::prepare {

TexPackageStore::TexPackageStore() {
    resetToDefaults();
}

const TexPackage* TexPackageStore::find(std::string_view id) const {
    const auto custom = std::ranges::find(custom_, id, &TexPackage::id);
    return custom == custom_.end() ? findBuiltInTexPackage(id) : &*custom;
}

std::vector<TexPackage> TexPackageStore::allPackages() const {
    std::vector<TexPackage> packages = builtInTexPackages();
    packages.insert(packages.end(), custom_.begin(), custom_.end());
    return packages;
}

std::vector<TexPackage> TexPackageStore::activePackages() const {
    std::vector<TexPackage> packages;
    for (const std::string& id : enabled_) {
        // Dereferenced unchecked: this relies on enabled_ holding ids of known packages only.
        packages.push_back(*find(id));
    }
    return packages;
}

std::shared_ptr<const CompiledTexPackages> TexPackageStore::compiled() const {
    if (!compiledCache_) {
        compiledCache_ =
            std::make_shared<CompiledTexPackages>(CompiledTexPackages::compile(activePackages()));
    }
    // Callers share ownership, so a later reset leaves the compiled set they hold intact.
    return compiledCache_;
}

bool TexPackageStore::setEnabled(std::string_view id, bool enabled) {
    const auto position = std::ranges::find(enabled_, id);
    // An unknown id and a state already reached both count as no change, so enabling an enabled
    // package does not move it to the end.
    if (!find(id) || enabled == (position != enabled_.end())) return false;
    if (enabled) {
        enabled_.emplace_back(id);
    } else {
        enabled_.erase(position);
    }
    compiledCache_.reset();
    return true;
}

const TexPackage& TexPackageStore::install(TexPackage package, std::optional<bool> enabled) {
    package.builtIn = false;
    const auto existing = std::ranges::find(custom_, package.id, &TexPackage::id);
    // A replaced package keeps its place in custom_. The returned reference is good until custom_
    // next changes.
    TexPackage& stored = existing == custom_.end() ? custom_.emplace_back() : *existing;
    stored = std::move(package);
    if (enabled) setEnabled(stored.id, *enabled);
    // Needed even after setEnabled, which leaves the cache alone when the package was already
    // enabled, although its contents have just changed.
    compiledCache_.reset();
    return stored;
}

TexDiagnostics TexPackageStore::upsertCustomPackage(const TexPackage& package,
                                                    std::optional<bool> enabled) {
    TexDiagnostics diagnostics = validateCustomTexPackage(package);
    if (!hasError(diagnostics)) install(package, enabled);
    return diagnostics;
}

bool TexPackageStore::deleteCustomPackage(std::string_view id) {
    const auto custom = std::ranges::find(custom_, id, &TexPackage::id);
    if (custom == custom_.end()) return false;
    // Has to come before the erase, while find still knows the id; setEnabled refuses an unknown
    // id, which would then stay in enabled_. A package that was not enabled is not in the compiled
    // set, so the cache can stay.
    setEnabled(id, false);
    custom_.erase(custom);
    return true;
}

void TexPackageStore::resetToDefaults() {
    custom_.clear();
    enabled_.clear();
    compiledCache_.reset();
    for (const TexPackage& package : builtInTexPackages()) {
        setEnabled(package.id, package.defaultEnabled);
    }
}

TexPackageImport TexPackageStore::importJson(std::string_view text) {
    TexPackageImport imported = parseTexPackageBundleJson(text, validateCustomTexPackage);
    for (TexPackage& package : imported.packages) {
        package = install(package, true);
    }
    return imported;
}

std::string TexPackageStore::exportJson(std::span<const std::string> ids) const {
    std::vector<TexPackage> packages = allPackages();
    // The ids act as a filter: packages come out in store order, not in the order asked for, and
    // no match gives a bundle with an empty array.
    std::erase_if(packages, [&](const TexPackage& package) { return !is_one_of(package.id, ids); });
    if (packages.size() == 1) return toPrettyJson(packages[0]);
    return json::dump_pretty(json::Ordered{{"packages", toJson(packages)}});
}

std::string TexPackageStore::toStorageJson() const {
    return json::dump(json::Ordered{{"customPackages", toJson(custom_)}, {"enabledIds", enabled_}});
}

void TexPackageStore::restoreStorageJson(std::string_view text) {
    const auto stored = json::parse(text);
    if (!stored) return;
    const json::Value& packages = json::member(*stored, "customPackages");
    const json::Value& ids = json::member(*stored, "enabledIds");
    // fromJson accepts missing keys and would yield an empty snapshot, with which the steps below
    // would clear the store.
    if (!packages.is_array() || !ids.is_array()) return;
    const auto snapshot =
        TexPackageSnapshot::fromJson({{"packages", packages}, {"enabledIds", ids}});
    if (!snapshot) return;
    resetToDefaults();
    restoreSnapshot(*snapshot);
}

TexPackageSnapshot TexPackageStore::captureSnapshot() const {
    return TexPackageSnapshot::capture(activePackages());
}

Result<void> TexPackageStore::applyDocumentSnapshot(const json::Value& value) {
    restoreSnapshot(TRY(TexPackageSnapshot::fromJson(value)));
    return {};
}

void TexPackageStore::restoreSnapshot(const TexPackageSnapshot& snapshot) {
    // The store's own copy of a package wins over the snapshot's.
    for (const TexPackage& package : snapshot.packages) {
        // Packages have to be in place before their ids are enabled. One that fails validation is
        // not installed, and setEnabled then ignores its id in the loop below.
        if (!find(package.id)) upsertCustomPackage(package);
    }
    enabled_.clear();
    compiledCache_.reset();
    for (const std::string& id : snapshot.enabledIds) {
        setEnabled(id, true);
    }
}

}  // namespace talvine::prepare
