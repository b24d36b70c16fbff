/*
 * Searches the TeX packages and answers with a JSON catalog. A query is first compared with the
 * exact spellings of commands; only when no package has such a command are its words looked up in
 * a lower-case text gathered from each package. Both routes start their entries from the same
 * summary and visit the built-in packages before the custom ones. Command lists and search texts
 * are built anew for each call, so no state is shared between searches.
 */
#include "mcp/markdown/package_search.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <vector>

#include "base/json/value.hpp"
#include "base/lookup.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"

namespace talvine::mcp::markdown {
namespace {

using prepare::TexPackage;

/// The subjects of built-in commands that neither their spelling nor their package gives away.
constexpr std::pair<std::string_view, std::string_view> kCommandTopics[] = {
    {"\\lpair", "laplace transform pair 拉普拉斯变换"},
    {"\\fpair", "fourier transform pair 傅里叶变换"},
    {"\\zpair", "z-transform pair z变换"},
    {"\\stepfn", "unit step function 阶跃函数"},
    {"\\impfn", "impulse function 冲激函数"},
};

/// Built-in packages are described in Chinese. These are the English words that their names lack.
constexpr std::pair<std::string_view, std::string_view> kPackageTopics[] = {
    {"talvine.mhchem-arrows", "chemistry chemical catalyst"},
    {"talvine.probability", "expectation covariance distribution"},
    {"talvine.linear-algebra", "matrix matrices inner product"},
    {"talvine.calculus-physics", "derivative differential"},
    {"talvine.siunitx-extra", "units angle range uncertainty"},
    {"talvine.thermochem", "chemical enthalpy equilibrium"},
    {"talvine.ee-signals", "electrical circuits phasor"},
};

/// A macro or a drawing, as far as its user is concerned.
struct Command {
    // Case is kept, because TeX tells `\Pi` from `\pi`.
    std::string spelling;
    /// Such as `\xarrow[arg1]{arg2}`.
    std::string syntax;
    /// The words by which it can be found, in lower case.
    std::string topics;
    // The rule's own example, or `syntax` when it has none.
    std::string example;
};

// A template because macros and drawings are separate types that share the members read here.
template <class Rule>
Command command_of(const Rule& rule) {
    std::string syntax = rule.command();
    // Arguments count from 1, as in TeX, and only the first can be optional. With two arguments
    // and a default the loop appends `[arg1]` and then `{arg2}`; with none it leaves the bare
    // command.
    for (std::int64_t n = 1; n <= rule.args; ++n) {
        const bool optional = n == 1 && rule.optionalArgDefault;
        // Doubled braces are how fmt prints literal ones.
        syntax += optional ? fmt::format("[arg{}]", n) : fmt::format("{{arg{}}}", n);
    }
    const std::string spelling = rule.command();
    const auto known = look_up(kCommandTopics, std::string_view(spelling)).value_or("");
    // The spelling is included so that a part of a name, such as `step` for `\stepfn`, can match
    // as a topic.
    const std::string topics = to_lower(fmt::format("{} {} {}", spelling, rule.description, known));
    return {spelling, syntax, topics, rule.example.empty() ? syntax : rule.example};
}

// Macros come before drawings. The order matters, as the searches below take the first command
// that fits.
std::vector<Command> commands_of(const TexPackage& package) {
    std::vector<Command> commands;
    for (const auto& macro : package.macros)
        commands.push_back(command_of(macro));
    for (const auto& drawing : package.drawings)
        commands.push_back(command_of(drawing));
    return commands;
}

json::Value summary(const TexPackage& package) {
    json::Value entry{{"id", package.id},
                      {"name", package.name},
                      {"description", package.description},
                      {"default_enabled", package.defaultEnabled}};
    // This has the shape of the `CustomTexPackage` argument, so a caller can pass it back as its
    // choice. A built-in package is chosen by its bare `id`.
    if (!package.builtIn) entry["selection"]["custom"] = package.id;
    return entry;
}

json::Value command_matches(std::span<const TexPackage> packages, std::string_view query) {
    const std::string spelling = prepare::texCommand(query);
    json::Value matches = json::Value::array();
    for (const TexPackage& package : packages) {
        const std::vector<Command> commands = commands_of(package);
        // The comparison is exact and case-sensitive. A package contributes one entry at most, but
        // a command found in two packages yields an entry for each.
        const auto found = std::ranges::find(commands, spelling, &Command::spelling);
        if (found == commands.end()) continue;
        json::Value& entry = matches.emplace_back(summary(package));
        entry["command"] = found->spelling;
        entry["syntax"] = found->syntax;
        entry["example"] = found->example;
    }
    return matches;
}

/// Everything by which a package can be found, in lower case.
std::string searchable_text(const TexPackage& package, std::span<const Command> commands) {
    std::vector<std::string> words{package.id, package.name, package.description};
    words.insert(words.end(), package.tags.begin(), package.tags.end());
    // Packages without extra topics add only an empty string here.
    words.emplace_back(look_up(kPackageTopics, package.id).value_or(""));
    for (const Command& command : commands)
        words.push_back(command.topics);
    for (const auto& example : package.examples)
        words.push_back(example.note);
    // Query words hold no white space, so the space between the parts keeps a word from matching
    // across the end of one and the start of the next.
    return to_lower(join(words, " "));
}

/// The example of a command that one of the words names, else the package's first.
json::Value example_for(const TexPackage& package, std::span<const Command> commands,
                        std::span<const std::string_view> words) {
    // Earlier query words take precedence over later ones. For "pair laplace", the first command
    // with "pair" in its topics wins, even if another command is the one about Laplace.
    for (const std::string_view word : words) {
        for (const Command& command : commands) {
            if (contains(command.topics, word)) return command.example;
        }
    }
    // Reached when the words matched only the package's own texts, such as its name or tags. With
    // neither examples nor commands the result is null.
    if (!package.examples.empty()) return package.examples.front().input;
    return commands.empty() ? json::Value() : json::Value(commands.front().example);
}

json::Value topic_matches(std::span<const TexPackage> packages, std::string_view query) {
    const std::string lowered = to_lower(query);
    // The words are views into `lowered`, which must therefore stay alive and unchanged while they
    // are used.
    const std::vector<std::string_view> words = split_white_space(lowered);
    json::Value matches = json::Value::array();
    for (const TexPackage& package : packages) {
        const std::vector<Command> commands = commands_of(package);
        const std::string text = searchable_text(package, commands);
        // With no words this test holds for every package, which is how an empty query lists the
        // whole catalog. Such entries then get no example.
        if (!std::ranges::all_of(words, [&](auto word) { return contains(text, word); })) continue;
        json::Value& entry = matches.emplace_back(summary(package));
        if (!words.empty()) entry["example"] = example_for(package, commands, words);
    }
    return matches;
}

}  // namespace

json::Value search_packages(std::string_view query, const prepare::TexPackageImport& custom) {
    std::vector<TexPackage> packages = prepare::builtInTexPackages();
    packages.insert(packages.end(), custom.packages.begin(), custom.packages.end());

    json::Value matches = command_matches(packages, query);
    // Topics are a fallback, not an addition: one command match is enough to suppress them.
    if (matches.empty()) matches = topic_matches(packages, query);
    json::Value catalog{{"query", query}, {"packages", std::move(matches)}};
    for (const auto& fault : custom.diagnostics) {
        // Findings that are not errors are left out, and the key is absent when there are no
        // errors. Packages in `custom` are searched even if errors are reported beside them.
        if (fault.isError()) catalog["custom_file_errors"].push_back(diagnostic_text(fault));
    }
    return catalog;
}

std::string diagnostic_text(const prepare::TexPackageDiagnostic& diagnostic) {
    std::vector<std::string> subjects;
    for (const auto& subject : {diagnostic.packageId, diagnostic.command, diagnostic.detail}) {
        // Absent parts leave no gap: a package `a.b` and a detail `x` without a command give
        // "message (a.b, x)".
        if (subject) subjects.push_back(*subject);
    }
    if (subjects.empty()) return diagnostic.message;
    return fmt::format("{} ({})", diagnostic.message, join(subjects, ", "));
}

}  // namespace talvine::mcp::markdown
