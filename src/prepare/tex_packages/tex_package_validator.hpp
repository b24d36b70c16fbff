#pragma once

#include <functional>
#include <span>

#include "prepare/tex_packages/tex_package.hpp"
#include "prepare/tex_packages/tex_package_diagnostic.hpp"

namespace talvine::prepare {

/// Everything that is wrong with one package by itself; empty when it is valid.
TexDiagnostics validateTexPackage(const TexPackage& package);

/// As `validateTexPackage`, for a user's package, which may not take a built-in id.
TexDiagnostics validateCustomTexPackage(const TexPackage& package);

/// Checks packages in the order in which they are enabled. One that has an error, or that would
/// close a macro cycle with those before it, is skipped; the others go to `onAccepted`, with a
/// warning for every command that they take over.
TexDiagnostics validatePackageSet(std::span<const TexPackage> packages,
                                  const std::function<void(const TexPackage&)>& onAccepted);

}  // namespace talvine::prepare
