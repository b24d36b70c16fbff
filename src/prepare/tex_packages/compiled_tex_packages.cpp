/*
 * Builds lookup tables from a set of packages and answers questions about their commands. compile
 * fills all the tables once, and the other methods only read them. Each conversion creates its own
 * Expansion, so no state passes from one formula to the next.
 */
#include "prepare/tex_packages/compiled_tex_packages.hpp"

#include "prepare/tex/syntax.hpp"
#include "prepare/tex_packages/command_extent.hpp"
#include "prepare/tex_packages/expansion.hpp"
#include "prepare/tex_packages/tex_package_validator.hpp"

namespace talvine::prepare {

CompiledTexPackages CompiledTexPackages::compile(std::span<const TexPackage> packages) {
    CompiledTexPackages compiled;
    const auto define = [&](const auto& rules) {
        for (const auto& rule : rules) {
            // substr(1) drops the backslash to match the keys that findRule looks up. Assignment
            // replaces an earlier rule of the same name.
            compiled.rules_[to_utf16(rule.command()).substr(1)] = rule;
        }
    };
    // The validator calls back with the packages to be added, and the tables are filled from
    // inside that call.
    compiled.diagnostics_ = validatePackageSet(packages, [&](const TexPackage& package) {
        compiled.capabilities_.insert(package.capabilities.begin(), package.capabilities.end());
        define(package.macros);
        define(package.drawings);
        for (const TexTransformRule& rule : package.transforms) {
            // Transforms pile up in package order and do not replace one another. Their patterns
            // are compiled here, once for all formulas.
            compiled.transforms_.push_back({Regex(rule.pattern), to_utf16(rule.replacement)});
        }
    });
    return compiled;
}

bool CompiledTexPackages::isEmpty() const {
    return rules_.empty() && transforms_.empty() && capabilities_.empty();
}

bool CompiledTexPackages::hasCapability(std::string_view capability) const {
    return capabilities_.contains(capability);
}

const CompiledTexPackages::Rule* CompiledTexPackages::findRule(Utf16View command) const {
    if (command.starts_with(u'\\')) command.remove_prefix(1);
    const auto found = rules_.find(command);
    return found == rules_.end() ? nullptr : &found->second;
}

std::optional<std::size_t> CompiledTexPackages::commandArity(Utf16View command) const {
    const Rule* rule = findRule(command);
    if (!rule) return std::nullopt;
    // This number includes the optional argument, as packageCommandEnd and readArguments expect.
    return std::visit([](const auto& each) { return each.args; }, *rule);
}

bool CompiledTexPackages::hasOptionalArg(Utf16View command) const {
    const Rule* rule = findRule(command);
    return rule &&
           std::visit([](const auto& each) { return each.optionalArgDefault.has_value(); }, *rule);
}

FormulaResult CompiledTexPackages::convertFormula(Utf16View formula,
                                                  UsedCommands& usedCommands) const {
    return Expansion(*this, Expansion::Purpose::Handwriting, formula, usedCommands).run();
}

Utf16 CompiledTexPackages::prepareFormulaForPreview(Utf16View formula) const {
    // Expansion records the commands it uses in any case; a preview has no need of the list.
    UsedCommands unused;
    return Expansion(*this, Expansion::Purpose::Preview, formula, unused)
        .run()
        .value_or(Utf16(formula));
}

std::size_t CompiledTexPackages::bareCommandEnd(Utf16View text, std::size_t index) const {
    const std::size_t nameEnd = tex::texTokenEnd(text, index);
    if (nameEnd == index) return index;
    const Utf16View name = slice(text, index + 1, nameEnd);
    // "\ce" is checked before the rules and must have its braced argument. Without one the index
    // comes back unchanged, as if no command stood there.
    if (name == u"ce" && hasCapability(kReactionArrowsCapability)) {
        const auto argument = tex::readTexArgument(text, nameEnd);
        return argument ? argument->end : index;
    }
    // Standard commands without a package rule are not measured here, although commandEnd could do
    // it.
    return findRule(name) ? commandEnd(text, nameEnd, name, *this) : index;
}

}  // namespace talvine::prepare
