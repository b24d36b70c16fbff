/*
 * Answers one worker message: it reads the request under `mcpTex` in the options, then either
 * lists packages or prepares the text, and returns the reply as JSON. `answer_message` sets the
 * deadline and parses, `answer` picks the path, and `packages_for` takes the packages from the
 * request's choices or from those saved in the options. Two kinds of failure are kept apart.
 * Packages that cannot be used give a reply with only `message` set, while failures of parsing,
 * conversion or time come back as an error.
 */
#include "mcp/markdown/text_service.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/json/record.hpp"
#include "base/utf.hpp"
#include "mcp/error.hpp"
#include "mcp/inputs/tex_package_tools.hpp"
#include "mcp/markdown/package_search.hpp"
#include "mcp/markdown/worker.hpp"
#include "mcp/reply_text.hpp"
#include "prepare/prepare_text.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"
#include "prepare/tex_packages/tex_package_json.hpp"
#include "prepare/tex_packages/tex_package_validator.hpp"

namespace talvine::mcp::markdown {
namespace {

using prepare::TexPackage;
using Packages = std::vector<TexPackage>;

/// Warnings beyond these are only counted.
constexpr std::size_t kMaxWarningsShown = 8;

/// The packages of the user's file, if the request carries it.
prepare::TexPackageImport custom_packages(const json::Value& request) {
    const auto file = json::as_string(json::member(request, "catalog"));
    // Without a file the import is empty, so a custom choice is later refused as unknown.
    if (!file) return {};
    auto imported = prepare::parseTexPackageBundleJson(*file, prepare::validateCustomTexPackage);
    // Whatever the file claims, its packages count neither as built in nor as chosen by default.
    for (TexPackage& package : imported.packages)
        package.builtIn = package.defaultEnabled = false;
    return imported;
}

// The pointer may lead into `custom`, which must outlive it. The type of the choice decides where
// to look, so an ID found in both places is not ambiguous.
Result<const TexPackage*> find_chosen(const TexPackageChoice& choice,
                                      const prepare::TexPackageImport& custom) {
    if (const auto* id = std::get_if<std::string>(&choice)) {
        if (const TexPackage* package = prepare::findBuiltInTexPackage(*id)) return package;
        return refuse(fmt::format(
            "Unknown built-in TeX package: {}. Use list_tex_packages to find its ID", *id));
    }
    const std::string& id = std::get<CustomTexPackage>(choice).custom;
    const auto found = std::ranges::find(custom.packages, id, &TexPackage::id);
    if (found != custom.packages.end()) return &*found;
    // The package is missing from the import, so a fault that explains why is a better answer than
    // "unknown".
    for (const prepare::TexPackageDiagnostic& fault : custom.diagnostics) {
        // A fault without a package ID concerns the whole file and so matches the wanted one. For
        // the ID "a", a fault of "b" is skipped, and one with no ID is reported.
        if (!fault.isError() || fault.packageId.value_or(id) != id) continue;
        return refuse(
            fmt::format("Cannot use custom TeX package {}: {}", id, diagnostic_text(fault)));
    }
    return refuse(fmt::format(
        "Unknown custom TeX package: {}. Use list_tex_packages with include_custom=true", id));
}

/// The packages of a new draft, in the order chosen. Later rules win, so a package that is chosen
/// twice takes its last place.
Result<Packages> chosen_packages(const json::Value& request) {
    Packages packages;
    const json::Value& choices = json::member(request, "choices");
    // Null choices mean the defaults, whereas an empty list passes through the loop below and
    // gives no packages at all.
    if (choices.is_null()) {
        std::ranges::copy_if(prepare::builtInTexPackages(), std::back_inserter(packages),
                             &TexPackage::defaultEnabled);
        return packages;
    }
    // Kept for the whole loop, because `find_chosen` returns pointers into it.
    const prepare::TexPackageImport custom = custom_packages(request);
    const auto chosen = TRY(json::read<std::vector<TexPackageChoice>>(choices));
    for (const TexPackageChoice& choice : chosen) {
        const TexPackage& package = *TRY(find_chosen(choice, custom));
        // Choosing a, b, a leaves b, a. A custom package also displaces a built-in one with the
        // same ID. `package` does not refer into `packages`, so erasing leaves it intact.
        std::erase_if(packages, [&](const TexPackage& other) { return other.id == package.id; });
        packages.push_back(package);
    }
    return packages;
}

/// Refuses packages that cannot work together, and returns the commands that one takes from
/// another.
Result<std::vector<std::string>> check_package_set(const Packages& packages) {
    std::vector<std::string> conflicts;
    for (const auto& finding : prepare::validatePackageSet(packages, [](const TexPackage&) {})) {
        // The first error ends the check, and conflicts gathered before it are dropped.
        if (finding.isError()) return refuse("Invalid TeX packages: " + diagnostic_text(finding));
        conflicts.push_back(diagnostic_text(finding));
    }
    return conflicts;
}

/// The packages that a message prepares its text with. Notes in `reply` how they were checked.
Result<Packages> packages_for(const json::Value& options, WorkerReply& reply) {
    const json::Value& request = json::member(options, "mcpTex");
    const std::string_view action = text_at(request, "action");
    if (action == "prepare") {
        Packages packages = TRY(chosen_packages(request));
        reply.warnings = TRY(check_package_set(packages));
        // Counted before the cut: 11 warnings give a count of 11 and a list of 8.
        reply.warning_count = reply.warnings.size();
        reply.warnings.resize(std::min(reply.warnings.size(), kMaxWarningsShown));
        // Set even if no package was chosen, so that the reply shows an empty list, not a missing
        // one.
        reply.packages.emplace();
        for (const TexPackage& package : packages)
            reply.packages->emplace_back(toJson(package));
        return packages;
    }
    auto saved = prepare::texPackagesFromJson(json::member(options, "packages"));
    if (!saved) return refuse("Invalid saved TeX packages: " + saved.error().message);
    // Here only errors matter: the conflicts found are dropped, and the reply notes that the check
    // passed. Another action uses the saved packages as they are and leaves the flag false.
    if (action == "prepare_saved") {
        TRY(check_package_set(*saved));
        reply.saved_packages_validated = true;
    }
    return saved;
}

Result<WorkerReply> answer(std::string_view text, const json::Value& options) {
    WorkerReply reply;
    const json::Value& request = json::member(options, "mcpTex");
    // A listing needs neither the text nor a package set, so it returns before both.
    if (text_at(request, "action") == "list") {
        reply.catalog.emplace(search_packages(text_at(request, "query"), custom_packages(request)));
        return reply;
    }
    const Result<Packages> packages = packages_for(options, reply);
    // A fresh reply is made, so that nothing `packages_for` had already noted goes out beside the
    // refusal.
    if (!packages) return WorkerReply{.message = packages.error().message};
    const auto mode = prepare::tableModeFromName(text_at(options, "tableMode"));
    // The conversion works on UTF-16, while the message and its reply are UTF-8. An error here
    // fails the whole call and does not become a `message`.
    reply.result = to_utf8(
        TRY(prepare::prepareHandwritingText(to_utf16(text), /*english=*/false, *packages, mode)));
    return reply;
}

}  // namespace

Result<std::string> answer_message(std::string_view text, std::string_view options_json,
                                   std::chrono::steady_clock::time_point deadline) {
    // Validating a package runs its patterns too, so the deadline covers more than the conversion.
    const prepare::CancelScope scope({.deadline = deadline});
    try {
        return json::to_text(TRY(answer(text, TRY(json::parse(options_json)))));
    } catch (const prepare::Interrupted&) {
        // The interruption arrives as an exception from somewhere within the work, and leaves this
        // function as an ordinary error that the script engine can throw into the script.
        return refuse("interrupted");
    }
}

}  // namespace talvine::mcp::markdown
