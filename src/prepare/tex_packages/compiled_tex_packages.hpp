#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "prepare/tex_packages/tex_package.hpp"
#include "prepare/tex_packages/tex_package_diagnostic.hpp"
#include "prepare/text/regex.hpp"
#include "prepare/text/text.hpp"

namespace talvine::prepare {

/// Package commands with their backslash, each once, in the order of first use.
using UsedCommands = std::vector<std::string>;

/// The text that a formula converts to, or why it does not.
using FormulaResult = Result<Utf16, TexPackageDiagnostic>;

/// The enabled packages as command tables. Immutable, so any thread may use it.
class CompiledTexPackages {
public:
    using Rule = std::variant<TexMacroRule, TexDrawingRule>;

    struct Transform {
        Regex pattern;
        Utf16 replacement;
    };

    /// Packages with errors are left out; a later package overrides an earlier one's commands.
    static CompiledTexPackages compile(std::span<const TexPackage> packages);

    /// What the validation of the package set reported.
    const TexDiagnostics& diagnostics() const { return diagnostics_; }
    const std::vector<Transform>& transforms() const { return transforms_; }
    bool isEmpty() const;
    bool hasCapability(std::string_view capability) const;

    /// The rule of a command, given with or without its backslash, or null.
    const Rule* findRule(Utf16View command) const;
    std::optional<std::size_t> commandArity(Utf16View command) const;
    bool hasOptionalArg(Utf16View command) const;

    /// Expands one formula and renders it as handwritable text with drawing markers.
    FormulaResult convertFormula(Utf16View formula, UsedCommands& usedCommands) const;
    /// Expands one formula into standard LaTeX for typesetting; on a failure it stays as it is.
    Utf16 prepareFormulaForPreview(Utf16View formula) const;

    /// The end of the package command at `index`, arguments and scripts included, or `index`.
    std::size_t bareCommandEnd(Utf16View text, std::size_t index) const;

private:
    /// By command name, without the backslash.
    std::map<Utf16, Rule, std::less<>> rules_;
    std::vector<Transform> transforms_;
    std::set<std::string, std::less<>> capabilities_;
    TexDiagnostics diagnostics_;
};

}  // namespace talvine::prepare
