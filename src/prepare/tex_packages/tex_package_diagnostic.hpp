#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace talvine::prepare {

enum class TexDiagnosticSeverity { error, warning };

/// A finding about a package or a formula.
struct TexPackageDiagnostic {
    /// Stable and snake_case; the interface translates it.
    std::string code{};
    TexDiagnosticSeverity severity = TexDiagnosticSeverity::error;
    std::string message{};
    std::optional<std::string> packageId{};
    std::optional<std::string> command{};
    std::optional<std::string> detail{};

    bool isError() const { return severity == TexDiagnosticSeverity::error; }
    bool operator==(const TexPackageDiagnostic&) const = default;
};

using TexDiagnostics = std::vector<TexPackageDiagnostic>;

inline bool hasError(const TexDiagnostics& diagnostics) {
    return std::ranges::any_of(diagnostics, &TexPackageDiagnostic::isError);
}

}  // namespace talvine::prepare
