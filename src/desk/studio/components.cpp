/*
 * Shapes the kit's widgets into the studio's badges, buttons, cards and wells by setting their
 * sizes, colours and spacing. Copying goes through `copyStudioText`, which confirms it in a notice
 * area found by walking up from the widget that asked.
 */
#include "desk/studio/components.hpp"

#include "desk/kit/snack_bar.hpp"
#include "desk/services/host.hpp"
#include "desk/studio/formula_line.hpp"
#include "desk/studio/model/package_display.hpp"

namespace talvine::desk::studio {

using namespace kit;

namespace {

constexpr int kSpecimenHeight = 50;
constexpr int kNoticeClearance = 16;

SnackBar* noticeAreaAround(const QWidget* widget) {
    // Looks at the direct children of the widget and then of each ancestor in turn, so the closest
    // level wins. A notice area nested deeper inside a sibling is not found. The result is null
    // when no level has one.
    for (; widget; widget = widget->parentWidget()) {
        for (QObject* child : widget->children()) {
            if (auto* notices = dynamic_cast<SnackBar*>(child)) return notices;
        }
    }
    return nullptr;
}

}  // namespace

StudioDialog::StudioDialog(const Text& title) : DialogFrame(title) {
    // The cast is to a reference, so a panel that is not a `Surface` throws `std::bad_cast`.
    dynamic_cast<Surface&>(*panelWidget()).radius(16);
}

Label* codeBadge(const QString& text) {
    return badge(text)
        ->textStyle(type::kBodySmall.sized(11.5).monospace())
        ->pill(&ColorScheme::surfaceContainerHighest)
        ->color(&ColorScheme::onSurfaceVariant);
}

Button* actionButton(const Text& label, Icon icon, Action action) {
    return textButton(label, icon)
        ->compact()
        ->inset(8)
        ->graphicSize(16)
        ->onClick(std::move(action));
}

Button* deleteButton(Action action) {
    return actionButton({"Delete", "删除"}, Icon::DeleteOutline, std::move(action))
        ->color(&ColorScheme::error);
}

BoxStyle studioCardStyle() {
    return {.fill = &ColorScheme::surfaceContainerLow,
            .border = &ColorScheme::outlineVariant,
            .radius = 16};
}

Surface* studioCard(const Text& title, const Item& content, QWidget* trailing) {
    Label* heading = label(title, kHeadingStyle);
    // As high as a compact button, so that cards with and without one line up.
    heading->setMinimumHeight(32);
    return surface(studioCardStyle(),
                   column(padding(14, 8, 14, 14), spacing(6),
                          row(spacing(8), expanded(heading), trailing), content));
}

Surface* paperWell(const Item& content, int minimumHeight) {
    const BoxStyle style{.fill = theme::byBrightness(&ColorScheme::surfaceContainerLowest,
                                                     theme::withAlpha(Qt::black, 0.25)),
                         .border = &ColorScheme::outlineVariant,
                         .radius = 12};
    Surface* well = surface(style, row(padding(12, kWellPadding), expanded(content)));
    // The minimum includes the padding: a well of 50 leaves 34 between its upper and lower inset.
    // The default of 0 sets no minimum.
    well->setMinimumHeight(minimumHeight);
    return well;
}

Surface* issueCard(const Layout& content) {
    return surface({.fill = &ColorScheme::errorContainer, .radius = 16}, content.with(padding(14)));
}

QWidget* packageSpecimen(const prepare::TexPackage* package, double fontSize) {
    // A null package gives an empty example, so it is never dereferenced, and both cases end in
    // the hint.
    const QString example = package ? primaryExampleInput(*package) : QString();
    if (!package || example.isEmpty()) {
        return paperWell(
            note({"Add an example to preview this package.", "添加示例即可预览扩展包。"}));
    }
    // The tooltip holds the example as text, since the well shows it typeset.
    return paperWell(formulaLine(specimenFormula(*package), fontSize, Qt::AlignHCenter),
                     kSpecimenHeight)
        ->tooltip(example);
}

void copyStudioText(const QWidget* from, const QString& text, const Text& feedback) {
    // The copy stands first in the condition, so the text is copied even when `from` is hidden. A
    // failed copy ends here, and the feedback never claims a copy that did not happen. `from` must
    // not be null. Without a notice area the text is copied silently.
    if (!host().clipboard.copyText(text) || !from->isVisible()) return;
    if (SnackBar* notices = noticeAreaAround(from)) notices->replace(feedback, kNoticeClearance);
}

void copyAiPrompt(const QWidget* from, const Text& prompt) {
    copyStudioText(from, prompt.str(), {"AI prompt copied", "已复制完整 AI 提示词"});
}

}  // namespace talvine::desk::studio
