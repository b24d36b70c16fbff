/*
 * Checks TeX packages and gathers the problems as diagnostics instead of stopping at the first. A
 * short-lived checker looks at one package alone: header, rules, transform patterns, then cycles
 * among its own macros. For a set, a second object carries the macro table, the chemistry flag and
 * the owner of each command from one package to the next. That state changes only after the solo
 * checks and a cycle check on a trial copy of the table have found no error, so the order of the
 * packages matters.
 */
#include "prepare/tex_packages/tex_package_validator.hpp"

#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "base/strings.hpp"
#include "prepare/tex_packages/macro_table.hpp"
#include "prepare/tex_packages/templates.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

constexpr std::int64_t kSupportedSchemaVersion = 1;
constexpr std::int64_t kMaxArguments = 9;
constexpr std::size_t kMaxPatternLength = 256;

using OptionalText = std::optional<std::string>;

bool isBlankText(const OptionalText& text) {
    return !text || isAllSpace(to_utf16(*text));
}

bool declaresChemistry(const TexPackage& package) {
    return is_one_of(kReactionArrowsCapability, package.capabilities);
}

void append(TexDiagnostics& diagnostics, const TexDiagnostics& more) {
    diagnostics.insert(diagnostics.end(), more.begin(), more.end());
}

// Makes one diagnostic per cycle and charges it to `packageId`. The command named is the cycle's
// first member, so a cycle must not be empty.
TexDiagnostics macroCycles(const MacroTable& macros, const std::string& packageId, bool chemistry) {
    TexDiagnostics diagnostics;
    for (const std::vector<std::string>& cycle : macros.cycles(chemistry)) {
        diagnostics.push_back({.code = "macro_cycle",
                               .message = "Recursive macro definition",
                               .packageId = packageId,
                               .command = cycle.front(),
                               .detail = talvine::join(cycle, " -> ")});
    }
    return diagnostics;
}

/// The checks of one package by itself.
class PackageCheck {
public:
    explicit PackageCheck(const TexPackage& package) : package_(package) {}

    // Callable on an rvalue only, because it moves the diagnostics out and leaves the object
    // spent. The cycle search comes last, when the local table holds the package's macros.
    TexDiagnostics run() && {
        checkHeader();
        MacroTable macros;
        for (const TexMacroRule& rule : package_.macros) {
            checkRule(rule, {rule.templateText});
            macros.define(rule);
        }
        for (const TexDrawingRule& rule : package_.drawings) {
            checkRule(rule, {rule.arrowKind, rule.bodyTemplate, rule.aboveTemplate,
                             rule.belowTemplate, rule.previewTemplate});
            checkPrimitive(rule);
        }
        for (const TexTransformRule& rule : package_.transforms) {
            checkPattern(rule.pattern);
        }
        append(diagnostics_, macroCycles(macros, package_.id, declaresChemistry(package_)));
        return std::move(diagnostics_);
    }

private:
    void report(const char* code, std::string message, OptionalText command = std::nullopt) {
        diagnostics_.push_back({.code = code,
                                .message = std::move(message),
                                .packageId = package_.id,
                                .command = std::move(command)});
    }

    void checkHeader() {
        // Allows 1 to 64 characters. `matchAt` pins the start and `$` the end, so a valid prefix
        // of a longer id is not enough.
        static const Regex identifier("[a-z0-9][a-z0-9._-]{0,63}$");
        if (package_.schemaVersion != kSupportedSchemaVersion) {
            report("schema_version", "Unsupported package schema version");
        }
        if (!identifier.matchAt(to_utf16(package_.id))) {
            report("invalid_id", "Invalid package identifier");
        }
        if (isBlankText(package_.name)) report("empty_name", "Package name is required");
    }

    template <typename Rule>
    void checkRule(const Rule& rule, std::initializer_list<OptionalText> templates) {
        const std::string command = rule.command();
        // `all_of` accepts an empty range, so a command of one character needs its own test.
        if (command.size() == 1 || !std::ranges::all_of(command.substr(1), is_ascii_letter)) {
            report("invalid_command", "Expected a TeX control word", command);
        }
        // The set is shared by both kinds of rule, so a macro and a drawing with the same command
        // count as duplicates too.
        if (!seen_.insert(command).second) {
            report("duplicate_command", "Duplicate definition", command);
        }
        // A default value needs a parameter to belong to, so it raises the lowest valid count from
        // 0 to 1.
        if (rule.args < (rule.optionalArgDefault ? 1 : 0) || rule.args > kMaxArguments) {
            report("invalid_args", "Invalid parameter count", command);
        }
        for (const OptionalText& text : templates) {
            if (text) checkPlaceholders(to_utf16(*text), rule.args, command);
        }
    }

    void checkPlaceholders(Utf16View text, std::int64_t args, const std::string& command) {
        for (std::size_t at = text.find(u'#'); at != npos; at = text.find(u'#', at + 1)) {
            // Takes in all digits after the mark, so `#12` is refused as one reference rather than
            // read as `#1` and a 2. With two arguments `#3` is reported, since 3 exceeds 2. A mark
            // without digits has size 1 and is left alone; in `##1` the search moves on to the
            // second mark and checks `#1`.
            const Utf16View reference = slice(text, at, skipWhile(text, at + 1, is_ascii_digit));
            const bool valid =
                reference.size() == 2 && isParameterAt(reference, 0) && reference[1] - u'0' <= args;
            if (reference.size() > 1 && !valid) {
                report("invalid_placeholder", "Undefined parameter " + to_utf8(reference), command);
            }
        }
    }

    void checkPrimitive(const TexDrawingRule& rule) {
        if (rule.primitive == TexDrawingPrimitive::arrow) {
            const std::string kind = rule.arrowKind.value_or("");
            // A kind that contains a parameter depends on the arguments, so it cannot be looked up
            // yet and is let through.
            if (!latexArrow(kind) && !hasParameter(to_utf16(kind))) {
                report("invalid_arrow", "Unsupported arrow kind", rule.command());
            }
            return;
        }
        if (isBlankText(rule.bodyTemplate)) {
            report("empty_body", "Drawing requires a body", rule.command());
        }
        // One label is enough. A stack with neither labels nor a body gets both diagnostics.
        if (rule.primitive == TexDrawingPrimitive::stack && isBlankText(rule.aboveTemplate) &&
            isBlankText(rule.belowTemplate)) {
            report("empty_stack", "Stack requires a label", rule.command());
        }
    }

    void checkPattern(const std::string& pattern) {
        // The length is tested first, so an overlong pattern is never compiled. A length of
        // exactly 256 still passes.
        if (utf16_length(pattern) > kMaxPatternLength) {
            report("invalid_regex", "Pattern exceeds 256 characters");
        } else if (const auto compiled = Regex::compile(pattern); !compiled) {
            report("invalid_regex", compiled.error().message);
        }
    }

    const TexPackage& package_;
    std::set<std::string> seen_;
    TexDiagnostics diagnostics_;
};

/// The packages accepted so far, as far as the next one's checks depend on them.
class AcceptedPackages {
public:
    /// Accepts the package unless one of the returned diagnostics is an error.
    TexDiagnostics offer(const TexPackage& package) {
        TexDiagnostics diagnostics = validateTexPackage(package);
        if (hasError(diagnostics)) return diagnostics;

        // Changes go to a copy, so a package refused below leaves the accepted state as it was.
        MacroTable trial = macros_;
        for (const TexMacroRule& rule : package.macros) {
            trial.define(rule);
        }
        for (const TexDrawingRule& rule : package.drawings) {
            // A drawing takes its command over from an earlier macro, which must then no longer
            // count towards a cycle.
            trial.remove(rule.command());
        }
        const bool chemistry = chemistry_ || declaresChemistry(package);
        // If an accepted macro `\a` uses `\b` and this package defines `\b` through `\a`, neither
        // is cyclic alone; the package offered last is charged.
        append(diagnostics, macroCycles(trial, package.id, chemistry));
        if (hasError(diagnostics)) return diagnostics;

        macros_ = std::move(trial);
        chemistry_ = chemistry;
        takeOver(package.macros, package.id, diagnostics);
        takeOver(package.drawings, package.id, diagnostics);
        return diagnostics;
    }

private:
    template <typename Rule>
    void takeOver(const std::vector<Rule>& rules, const std::string& id, TexDiagnostics& warnings) {
        for (const Rule& rule : rules) {
            const std::string command = rule.command();
            // Indexing creates an empty owner for a new command, which tells a first definition
            // from an override. Macros and drawings share the map, so one kind overriding the
            // other also warns.
            const std::string earlier = std::exchange(owners_[command], id);
            if (earlier.empty()) continue;
            warnings.push_back(
                {.code = "command_conflict",
                 .severity = TexDiagnosticSeverity::warning,
                 .message = fmt::format("{} overrides {} for {}", id, earlier, command),
                 .packageId = id,
                 .command = command});
        }
    }

    MacroTable macros_;
    bool chemistry_ = false;
    /// From command to package id.
    std::map<std::string, std::string> owners_;
};

}  // namespace

TexDiagnostics validateTexPackage(const TexPackage& package) {
    return PackageCheck(package).run();
}

TexDiagnostics validateCustomTexPackage(const TexPackage& package) {
    // A reserved id is the only diagnostic returned; the remaining checks are not run.
    if (!findBuiltInTexPackage(package.id)) return validateTexPackage(package);
    return {{.code = "builtin_id_reserved",
             .message = "Built-in package ID is reserved",
             .packageId = package.id}};
}

TexDiagnostics validatePackageSet(std::span<const TexPackage> packages,
                                  const std::function<void(const TexPackage&)>& onAccepted) {
    TexDiagnostics diagnostics;
    AcceptedPackages accepted;
    for (const TexPackage& package : packages) {
        const TexDiagnostics found = accepted.offer(package);
        append(diagnostics, found);
        // Runs before the next package is checked, so acceptance is reported in order. Warnings do
        // not hold a package back.
        if (!hasError(found)) onAccepted(package);
    }
    return diagnostics;
}

}  // namespace talvine::prepare
