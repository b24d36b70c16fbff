/*
 * Builds a dialog with a specimen card for each font, a field for the sample text, and buttons for
 * other font sources. The cards' slips are collected in `slips_`, through which an edit of the
 * sample reaches them all. Clicking a card ends the dialog with that font as its answer, while a
 * source button closes it without one and then starts its own action.
 */
#include "desk/settings/font_picker_dialog.hpp"

#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr QSize kLargestPicker(760, 680);
// Width from which the cards stand in two columns.
constexpr int kTwoColumnsFrom = 540;

}  // namespace

FontPickerDialog::FontPickerDialog(const QStringList& fonts, const Specimen& current,
                                   const OtherSources& sources) {
    const Layout cards = grid(columnsFrom(kTwoColumnsFrom, 2), spacing(10));
    for (const QString& font : fonts) {
        cards.add(specimenCard(font, current));
    }
    TextField* sample = textField({"Sample text", "试写文字"})
                            ->id("font-picker-sample-input")
                            ->setGraphic(Icon::Edit)
                            ->setText(defaultSampleText().str())
                            ->onChange([this](const QString& text) {
                                // Walks the list at the time of typing. The pointers in it do not
                                // own the slips.
                                for (SpecimenSlip* slip : slips_) {
                                    slip->setSample(text);
                                }
                            });
    const Text hint{
        "Tap any card to switch; edit the sample text below to compare strokes side by side.",
        "点击任一字体卡即可切换；可修改下方试写文字横向对比字迹。"};
    QWidget* otherSources = wrap(
        spacing(8), align(Qt::AlignRight),
        sourceButton({"Local font library", "本机字体库"}, Icon::FolderOpen, sources.localLibrary),
        sourceButton({"Import font from file", "从文件导入字体"}, Icon::FileOpen,
                     sources.importFromFile));
    QWidget* content =
        column(padding(20, 0), spacing(8), header(), note(hint), sample, cards, otherSources);
    // What scrolls stays clear of the card's round corners.
    setBody(column(padding(2, 13), flexible(scrolling(content))), kLargestPicker);
    onLookChange(this, [sample] {
        // A sample the user has edited is kept; an untouched one is replaced by the default text
        // that applies now.
        if (!sample->editor()->isModified()) sample->setText(defaultSampleText().str());
    });
    setMargins(12, 16);
}

QWidget* FontPickerDialog::header() {
    // The icon is inset by 10 on each side, so it fills 20 by 20 of the 40 by 40 disc. The colors
    // are looked up while painting, so they follow a change of scheme.
    const Graphic disc({40, 40}, [](QPainter& painter, const QRectF& box, const QColor&) {
        fillRounded(painter, box, kStadium, colors().primaryContainer);
        paintIcon(painter, Icon::FontDownload, box.adjusted(10, 10, -10, -10), colors().primary);
    });
    return row(spacing(12), iconView(disc),
               expanded(label({"Choose Handwriting Font", "选择手写字体"}, type::kTitleMedium)),
               closeButton());
}

QWidget* FontPickerDialog::specimenCard(const QString& font, const Specimen& current) {
    const bool selected = !current.fonts.upload && current.fonts.fontOption == font;
    Specimen specimen = current;
    // The upload is taken out, so the card shows its own font and not the imported one. The Latin
    // font stays, which makes the card look as the page would after choosing it.
    specimen.fonts = {font, current.fonts.latinFontOption, std::nullopt};
    SpecimenSlip* slip = slips_.emplace_back(new SpecimenSlip(22));
    slip->setSpecimen(specimen);

    const QString name = formatFontDisplayName(font);
    QWidget* tick =
        selected ? iconView(Icon::CheckCircle, 20)->color(&ColorScheme::primary) : nullptr;
    Tile* card =
        tile({.border = &ColorScheme::outline, .radius = 16},
             column(padding(12), spacing(8),
                    row(spacing(8), expanded(label(name, type::kLabelLarge)->maxLines(1)), tick),
                    expanded(slip)))
            ->whenSelected({.border = &ColorScheme::primary, .borderWidth = 2})
            ->id("font-picker-item-" + font)
            ->spokenName(name)
            ->setSelected(selected)
            ->onClick([this, font] { accept(font); });
    // Only the part for the writing grows with the text scale: if scaled(40) gives 40 the card is
    // 150 high, if it gives 60 it is 170.
    return fixedHeight(110 + qRound(theme::scaled(40)), card);
}

QWidget* FontPickerDialog::sourceButton(const Text& name, Icon icon, const Action& action) {
    // A source that is not offered has an empty action and gets no button.
    if (!action) return nullptr;
    return outlinedButton(name, icon)->onClick([this, action] {
        // Closing comes first, so the action's own dialog does not open on top of this one. The
        // action is captured by copy because the caller's sources may be gone by the time of the
        // click.
        dismiss();
        action();
    });
}

}  // namespace talvine::desk
