/*
 * Checks a draft given as JSON and returns messages for display along with the package read from
 * it. Text that cannot be read as a package ends the check with a single message and no package.
 */
#include "desk/studio/model/draft_validation.hpp"

#include "base/json/value.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "desk/models/convert.hpp"
#include "desk/studio/model/diagnostic_text.hpp"
#include "prepare/tex_packages/tex_package_json.hpp"
#include "prepare/tex_packages/tex_package_validator.hpp"

namespace talvine::desk::studio {

DraftValidation validateDraft(std::string_view packageJson, std::span<const std::string> otherIds) {
    auto package = json::parse(packageJson).and_then(prepare::texPackageFromJson);
    if (!package) {
        return {{diagnosticText({.code = "invalid_json", .detail = package.error().message})}};
    }

    std::vector<Text> messages = diagnosticTexts(validateTexPackage(*package));
    // The validator is given the package alone, so a clash with other ids is found here.
    if (is_one_of(package->id, otherIds)) {
        messages.push_back(diagnosticText({.code = "builtin_id_reserved"}));
    }
    for (const prepare::TexMacroRule& macro : package->macros) {
        // This message is worded on the spot and has no code in the table of wordings.
        if (!is_blank(macro.templateText)) continue;
        messages.push_back(
            Text{"%1 · A macro requires an expansion template", "%1 · 宏需要展开模板"}.arg(
                toQString(macro.command())));
    }
    // The package is returned even when there are messages, so having one does not mean that the
    // draft passed.
    return {std::move(messages), *std::move(package)};
}

}  // namespace talvine::desk::studio
