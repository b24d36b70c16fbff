/*
 * Shows a text as Markdown and, below it, a list of its formulas typeset one by one. The packages
 * are compiled and the formulas located once, on construction; typesetting follows in batches, the
 * first at once and later ones as the reader nears the end of the list. `shown_` marks where the
 * next batch begins.
 */
#include <QScrollBar>

#include "desk/kit/kit.hpp"
#include "desk/models/convert.hpp"
#include "desk/studio/formula_line.hpp"
#include "desk/studio/markdown_view.hpp"
#include "desk/studio/model/diagnostic_text.hpp"
#include "desk/studio/model/package_display.hpp"
#include "desk/studio/studio_dialogs.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr QSize kListSize{640, 440};
constexpr double kFormulaSize = 17;
/// A long text has thousands of formulas; they are typeset as the reader gets to them.
constexpr std::size_t kFormulasAtOnce = 30;

QWidget* diagnosticsRow(const prepare::TexDiagnostics& diagnostics) {
    // The null goes straight into the dialog's column in place of a row.
    if (diagnostics.empty()) return nullptr;
    return listRow(studio::issueCountText(diagnostics.size()), Icon::WarningAmber)
        ->setSubtitle(toQString(diagnostics.front().message))
        ->inset(0);
}

class TextPreviewDialog : public DialogFrame {
public:
    TextPreviewDialog(std::function<void(const QUrl&)> openLink, const studio::Packages& enabled,
                      const QString& text)
        : DialogFrame({"Text & formula preview", "文本与公式预览"}),
          text_(text),
          packages_(prepare::CompiledTexPackages::compile(enabled)),
          formulas_(studio::formulasOf(text, packages_)) {
        auto* prose = new studio::MarkdownView(text, std::move(openLink));
        ScrollView* list =
            scrolling(column(padding(0, 0, 10, 0), diagnosticsRow(packages_.diagnostics()),
                             named("text-preview-markdown", prose), gap(12), divider(), lines_))
                ->id("text-preview-list");
        setContent(fixedHeight(kListSize.height(), list), kListSize.width());
        setActions({cancelButton({"Close", "关闭"})});

        const QScrollBar* bar = list->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int position) {
            // Less than one page remains below. With a maximum of 2000 and a page of 440, position
            // 1600 leaves 400 and adds a batch, while 1500 leaves 500 and does not.
            if (bar->maximum() - position < bar->pageStep()) showMoreFormulas();
        });
        // The signal comes only with a change of position, so the first batch has to be asked for.
        showMoreFormulas();
    }

private:
    void showMoreFormulas() {
        // With 70 formulas the calls stop at 30, 60 and 70; further calls find `shown_` at the end
        // and add nothing.
        const std::size_t end = std::min(formulas_.size(), shown_ + kFormulasAtOnce);
        for (; shown_ < end; ++shown_) {
            const prepare::MathSegment& formula = formulas_[shown_];
            const QString latex = toQString(packages_.prepareFormulaForPreview(formula.text));
            // Captures locals by reference, so it is valid only during this pass of the loop. The
            // segment is resolved against the text it was found in, so `text_` must not change.
            const auto source = [&] { return label(toQString(formula.source(utf16View(text_)))); };
            lines_.add(column(padding(0, 12),
                              studio::formulaLine(latex, kFormulaSize, Qt::AlignLeft, source)));
        }
    }

    QString text_;
    prepare::CompiledTexPackages packages_;
    // Initialised with `packages_`, and so must stay declared after it.
    std::vector<prepare::MathSegment> formulas_;
    std::size_t shown_ = 0;
    Layout lines_ = column();
};

}  // namespace

Task<> showTextPreviewDialog(QWidget* from, std::function<void(const QUrl&)> openLink,
                             const studio::Packages& enabled, const QString& text) {
    return (new TextPreviewDialog(std::move(openLink), enabled, text))->open(from);
}

}  // namespace talvine::desk
