/*
 * Turns the result of a validation into two displays: a bar with the verdict and the test and save
 * buttons, and a side pane with a live preview. Both keep their layouts for life and refill them
 * at each new result, through showVerdict() and showDraft(). The side pane also remembers the
 * package it last previewed, so that the costlier preview is redone only when the package differs.
 */
#include "desk/studio/manager/draft_status.hpp"

#include "desk/models/convert.hpp"
#include "desk/studio/components.hpp"
#include "desk/studio/model/diagnostic_text.hpp"
#include "desk/studio/model/package_display.hpp"
#include "prepare/tex_packages/latex_conversion.hpp"

namespace talvine::desk::studio {

using namespace kit;

namespace {

constexpr double kSpecimenSize = 18;
constexpr QRgb kLightGreen = 0xFF2E7D32;
constexpr QRgb kDarkGreen = 0xFF81C784;

ThemedColor statusColor(const DraftValidation& validation) {
    // The error colour follows the scheme by itself; the green is no part of it and needs one
    // shade for light and one for dark.
    if (!validation.passes()) return &ColorScheme::error;
    return theme::byBrightness(theme::argb(kLightGreen), theme::argb(kDarkGreen));
}

Layout statusLine(const DraftValidation& validation) {
    const ThemedColor color = statusColor(validation);
    const Icon icon = validation.passes() ? Icon::CheckCircle : Icon::ErrorOutline;
    return row(spacing(8), iconView(icon, 20)->color(color),
               flexible(label(statusText(validation), type::kLabelLarge)->color(color)));
}

Text messageList(const DraftValidation& validation) {
    return asLines(validation.messages, "• ");
}

}  // namespace

Text statusText(const DraftValidation& validation) {
    return validation.passes() ? Text{"Validation passed", "校验通过"}
                               : issueCountText(validation.messages.size());
}

DraftStatusBar::DraftStatusBar(Action test, Action save)
    : buttons_(wrap(
          spacing(8),
          outlinedButton({"Test draft", "试跑草稿"}, Icon::Science)->onClick(std::move(test)),
          filledButton({"Save and enable", "保存并启用"}, Icon::Save)->onClick(std::move(save)))),
      messages_(note()->color(&ColorScheme::error)) {
    column(padding(20, 10), spacing(6),
           wrap(spacing(12, 8), align(Qt::AlignJustify), verdict_, buttons_), messages_)
        .attachTo(this);
}

// Messages appear only if the caller wants them here and the draft fails. The label is filled even
// while hidden.
void DraftStatusBar::showVerdict(const DraftValidation& validation, bool withMessages) {
    verdict_.clear();
    verdict_.add(flexible(statusLine(validation)));
    buttons_->setEnabled(validation.passes());
    messages_->setLabel(messageList(validation))->setVisible(withMessages && !validation.passes());
}

DraftSidePane::DraftSidePane()
    : verdictCard_(studioCard({"Live validation", "实时校验"}, verdict_)) {
    column(padding(0, 4, 20, 16), spacing(12),
           studioCard({"Live draft preview", "实时草稿预览"}, preview_), verdictCard_)
        .attachTo(this);
    // Fills the preview card for a start. showDraft() would not do it for a first draft without a
    // package, since that equals the empty `previewed_`.
    showPreview(std::nullopt);
}

void DraftSidePane::showDraft(const DraftValidation& validation) {
    // Validation is shown again on a mere resize too, and an unchanged package then keeps its
    // specimen and output.
    if (validation.package != previewed_) showPreview(validation.package);
    verdictCard_->fill(theme::faded(statusColor(validation), 0.08));
    verdict_.clear();
    // The rule counts are read from the package, so a validation that passes must hold one.
    verdict_.with(statusLine(validation),
                  validation.passes() ? note(ruleCountsText(*validation.package))
                                      : note(messageList(validation))->color(&ColorScheme::error));
}

void DraftSidePane::showPreview(const std::optional<prepare::TexPackage>& package) {
    previewed_ = package;
    preview_.clear();
    preview_.with(note({"Formula preview", "公式预览"}),
                  packageSpecimen(package ? &*package : nullptr, kSpecimenSize));
    // Without a package the example is empty and the return below is taken, so the package is
    // dereferenced further down only where there is one.
    const QString example = package ? primaryExampleInput(*package) : QString();
    if (example.isEmpty()) return;
    // The draft is passed as a list of one package, so the output shows its rules without those of
    // other packages.
    const auto report = prepare::convertLatexDetailed(utf16View(example), {&*package, 1});
    preview_.with(
        note({"Handwriting engine output", "手写引擎输出"}),
        paperWell(selectableText(toQString(report.text), kCodeStyle)->id("tex-draft-output")));
}

}  // namespace talvine::desk::studio
