/*
 * Derives what a person sees of a package: its name in two languages, its commands, its rule
 * counts and a sample formula. The sample comes about in steps: a representative text is picked,
 * scanned for formulas with the package's own commands known to the scanner, and the first formula
 * found is rewritten for preview.
 */
#include "desk/studio/model/package_display.hpp"

#include "desk/models/convert.hpp"

namespace talvine::desk::studio {

Text displayPackageName(const prepare::TexPackage& package) {
    const QString name = toQString(package.name);
    const QStringList halves = name.split(" / ");
    // A name without the separator, or with two of them as in "A / B / C", is shown whole in both
    // languages.
    if (halves.size() != 2) return name;
    const QString chinese = halves[0].trimmed();
    const QString english = halves[1].trimmed();
    // The name puts Chinese first, `Text` takes English first.
    return chinese.isEmpty() || english.isEmpty() ? Text(name) : Text(english, chinese);
}

QStringList packageCommands(const prepare::TexPackage& package) {
    QStringList commands;
    for (const auto& macro : package.macros) {
        commands.append(toQString(macro.command()));
    }
    for (const auto& drawing : package.drawings) {
        commands.append(toQString(drawing.command()));
    }
    return commands;
}

Text ruleCountsText(const prepare::TexPackage& package) {
    return Text{"Macros %1 · Drawings %2 · Transforms %3 · Examples %4",
                "宏 %1 · 绘图 %2 · 变换 %3 · 示例 %4"}
        .arg(package.macros.size(), package.drawings.size(), package.transforms.size(),
             package.examples.size());
}

QString primaryExampleInput(const prepare::TexPackage& package) {
    QString found;
    const auto search = [&found](const auto& rules, auto sample) {
        for (const auto& rule : rules) {
            // `found` is shared by the three searches below, so their order is the priority. A
            // blank text trims to empty and the search goes on.
            if (found.isEmpty()) found = toQString(rule.*sample).trimmed();
        }
    };
    search(package.examples, &prepare::TexPackageExample::input);
    search(package.macros, &prepare::TexMacroRule::example);
    search(package.drawings, &prepare::TexDrawingRule::example);
    return found;
}

std::vector<prepare::MathSegment> formulasOf(const QString& text,
                                             const prepare::CompiledTexPackages& packages) {
    prepare::MathScanOptions options{.includeBareCommands = true};
    if (!packages.isEmpty()) {
        // The callback holds a pointer to `packages`, not a copy.
        options.packageCommandEnd =
            std::bind_front(&prepare::CompiledTexPackages::bareCommandEnd, &packages);
    }
    std::vector<prepare::MathSegment> segments = scanMathSegments(utf16View(text), options);
    std::erase_if(segments, std::not_fn(&prepare::MathSegment::isFormula));
    return segments;
}

QString specimenFormula(const prepare::TexPackage& package) {
    const QString example = primaryExampleInput(package);
    const auto compiled = prepare::CompiledTexPackages::compile({&package, 1});
    const std::vector<prepare::MathSegment> formulas = formulasOf(example, compiled);
    // When the scan finds no formula, the whole example is taken as one.
    return toQString(compiled.prepareFormulaForPreview(formulas.empty() ? utf16View(example)
                                                                        : formulas.front().text));
}

}  // namespace talvine::desk::studio
