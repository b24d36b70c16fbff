/*
 * Tries a snippet against a set of packages and shows the formulas prepared for preview, the
 * converted text with its badges and issues, and a handwritten picture of that text. setBench
 * chooses and compiles the packages and rebuilds the example buttons. Typing, a click on an
 * example and a new bench all end in snippetChanged, which reports the snippet and refreshes the
 * results. The formulas depend on compiled_ and the conversion on packages_, so the two must
 * describe the same packages.
 */
#include "desk/studio/manager/playground_tab.hpp"

#include "desk/models/convert.hpp"
#include "desk/studio/components.hpp"
#include "desk/studio/formula_line.hpp"
#include "desk/studio/model/diagnostic_text.hpp"
#include "prepare/tex_packages/latex_conversion.hpp"

namespace talvine::desk::studio {

using namespace kit;

namespace {

constexpr int kSideBySideWidth = 720;
constexpr int kInset = 20;
constexpr double kFormulaSize = 22;

// The draft takes the place of the saved package with its id and goes last: saved packages a and b
// with a draft of a give b, then the draft. Without a draft, or with the switch off, the saved
// list is returned as it is.
Packages packagesUnderTest(const PlaygroundTab::Bench& bench) {
    Packages packages = bench.packages;
    if (!bench.withDraft || !bench.draft) return packages;
    std::erase_if(packages, [&](const auto& package) { return package.id == bench.draft->id; });
    packages.push_back(*bench.draft);
    return packages;
}

}  // namespace

PlaygroundTab::PlaygroundTab(Workspace& workspace, const QString& snippet, Hooks hooks)
    : hooks_(std::move(hooks)), handwriting_(new HandwrittenPreview(workspace)) {
    // Set before snippetCard() attaches onChange, so that this first text cannot run
    // snippetChanged while the output widgets do not exist yet.
    snippet_->setText(snippet);
    const Layout previews =
        row(spacing(12), fillHeight(), stackBelow(kSideBySideWidth - 2 * kInset),
            expanded(studioCard({"Formula preview", "公式预览"},
                                paperWell(formulas_, kPreviewWellHeight))),
            expanded(handwriting_));
    stack(scrolling(column(padding(kInset, 14), spacing(12), snippetCard(), previews, outputCard(),
                           examples_)))
        .attachTo(this);
}

QWidget* PlaygroundTab::snippetCard() {
    const Text overlay{"Include editor draft", "叠加编辑中的草稿"};
    // The switch only reports to the hook. The packages under test change when setBench is called.
    withDraft_->id("tex-with-draft")->spokenName(overlay)->onToggle(hooks_.setWithDraft);
    QWidget* toggle = row(spacing(6), withDraft_, label(overlay));
    setTooltip(toggle, {"Temporarily include unsaved changes from the Editor for testing.",
                        "临时叠加「创建与编辑」中尚未保存的修改，仅用于测试。"});
    insert_ = filledButton({"Insert into editor", "插入到编辑器"}, Icon::EditNote)->onClick([this] {
        hooks_.insert(snippet_->text());
    });
    const Text title{"LaTeX / Markdown snippet", "LaTeX / Markdown 片段"};
    snippet_->id("tex-snippet")
        ->spokenName(title)
        ->hint(kSampleSnippet)
        ->textStyle(kCodeStyle.sized(14))
        ->radius(14)
        ->lines(2, 4)
        ->onChange([this](const QString&) { snippetChanged(); });
    return surface(studioCardStyle(),
                   column(padding(14), spacing(10),
                          wrap(spacing(12, 8), align(Qt::AlignJustify), label(title, kHeadingStyle),
                               wrap(spacing(12, 8), toggle, insert_)),
                          snippet_));
}

QWidget* PlaygroundTab::outputCard() {
    output_ = selectableText({}, kCodeStyle)->id("tex-engine-output");
    issueCard_ = issueCard(column(issues_->color(&ColorScheme::onErrorContainer)));
    Button* copy =
        iconButton(Icon::ContentCopy, {"Copy output", "复制输出"})->compact()->onClick([this] {
            copyStudioText(this, converted_);
        });
    const Text markers{
        "Markers such as ⟦ arrow / box / stack ⟧ are drawing instructions. The "
        "handwriting engine renders them as strokes.",
        "⟦ arrow / box / stack ⟧ 是内部绘图标记，手写引擎会将它们画成实际笔画。"};
    return studioCard({"Handwriting engine output", "手写引擎输出"},
                      column(spacing(8), badges_, note(markers), paperWell(output_), issueCard_),
                      copy);
}

void PlaygroundTab::setBench(Bench bench) {
    // An equal bench ends here, which spares the compilation and keeps the example buttons in
    // place.
    if (bench == bench_) return;
    // Without a draft the switch is off and disabled, even if the bench asks for the draft.
    withDraft_->setOn(bench.withDraft && bench.draft)->setEnabled(bench.draft.has_value());
    packages_ = packagesUnderTest(bench);
    compiled_ = prepare::CompiledTexPackages::compile(packages_);
    bench_ = std::move(bench);
    // The buttons must be renewed before snippetChanged, which marks the one that fits the
    // snippet. Both steps read the packages set above.
    showExamples();
    snippetChanged();
}

QWidget* PlaygroundTab::exampleButton(const prepare::TexPackageExample& example) {
    const QString input = toQString(example.input);
    Label* remark =
        example.note.empty() ? nullptr : label(toQString(example.note), type::kLabelMedium);
    BoxStyle style = studioCardStyle();
    style.radius = 12;
    Tile* button = tile(style, column(padding(12, 8), spacing(2), remark,
                                      note(input)->textStyle(type::kBodySmall.monospace())));
    style.fill = &ColorScheme::secondaryContainer;
    style.border = &ColorScheme::secondary;
    button->whenSelected(style)->setLabel(input)->onClick([this, input] {
        snippet_->setText(input);
        // Called outright, so that the results follow without depending on whether setText runs
        // onChange.
        snippetChanged();
    });
    exampleButtons_.emplace_back(input, button);
    return button;
}

void PlaygroundTab::showExamples() {
    examples_.clear();
    // Emptied together with the layout, so that snippetChanged does not reach for buttons of the
    // previous bench.
    exampleButtons_.clear();
    // These are the packages under test, so the examples of an included draft appear before it is
    // saved.
    for (const prepare::TexPackage& package : packages_) {
        if (package.examples.empty()) continue;
        const Layout buttons = wrap(spacing(8));
        for (const prepare::TexPackageExample& example : package.examples) {
            buttons.add(exampleButton(example));
        }
        examples_.with(row(padding(0, 6, 0, 0), spacing(8),
                           flexible(label(displayPackageName(package), type::kLabelLarge)),
                           badge(QString::number(package.examples.size()))),
                       buttons);
    }
}

void PlaygroundTab::snippetChanged() {
    const QString snippet = snippet_->text();
    hooks_.snippetChanged(snippet);
    insert_->setEnabled(!snippet.isEmpty());
    for (const auto& [input, button] : exampleButtons_) {
        // The comparison is exact: one added space deselects the example, and two examples with
        // the same input are selected together.
        button->setSelected(input == snippet);
    }
    showFormulas(snippet);
    showOutput(snippet);
}

void PlaygroundTab::showFormulas(const QString& snippet) {
    formulas_.clear();
    // The packages take part in finding the formulas as well as in rewriting them, so a new bench
    // can change how many lines appear.
    const std::vector<prepare::MathSegment> found = formulasOf(snippet, compiled_);
    for (const prepare::MathSegment& formula : found) {
        formulas_.add(formulaLine(toQString(compiled_.prepareFormulaForPreview(formula.text)),
                                  kFormulaSize, Qt::AlignHCenter));
    }
    if (found.empty()) {
        formulas_.add(
            label(noFormulaText())->color(&ColorScheme::onSurfaceVariant)->align(Qt::AlignHCenter));
    }
}

void PlaygroundTab::showOutput(const QString& snippet) {
    const auto report = prepare::convertLatexDetailed(utf16View(snippet), packages_);
    // Kept as a member because the copy button reads it at the click, and so copies the latest
    // conversion.
    converted_ = toQString(report.text);
    output_->setLabel(converted_);
    // The picture is made from the converted text, not from the snippet as typed.
    handwriting_->setText(converted_);

    badges_.clear();
    // Three conversions and one fallback read "Converted 3 · Fallback 1"; a badge for each used
    // command follows.
    badges_.add(badge(Text{"Converted %1 · Fallback %2", "已转换 %1 处，回退 %2 处"}.arg(
        report.converted, report.fallbacks)));
    for (const std::string& command : report.usedCommands) {
        badges_.add(codeBadge(toQString(command)));
    }
    issues_->setLabel(asLines(diagnosticTexts(report.diagnostics)));
    issueCard_->setVisible(!report.diagnostics.empty());
}

}  // namespace talvine::desk::studio
