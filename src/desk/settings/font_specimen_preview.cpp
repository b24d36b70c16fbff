/*
 * Shows a slip of sample handwriting in the fonts in use, with a badge that names them and a
 * button that reveals a field for rewriting the sample. Fonts come in through setSpecimen, while
 * typed text goes from the field straight to the slip and is kept in sample_, so that reopening
 * the field brings it back.
 */
#include "desk/settings/font_specimen_preview.hpp"

#include "desk/kit/kit.hpp"
#include "desk/models/convert.hpp"
#include "desk/models/settings.hpp"

namespace talvine::desk {

using namespace kit;

FontSpecimenPreview::FontSpecimenPreview()
    : fontBadge_(badge()),
      editButton_(
          iconButton(Icon::Edit, {"Edit sample text", "编辑试写文字"})->compact()->graphicSize(18)),
      slip_(new SpecimenSlip(24)),
      sampleField_(textField({"Sample text", "试写文字"})->id("font-specimen-input")) {
    editButton_->onClick([this] { setEditing(sampleField_->isHidden()); });
    sampleField_->onSubmit([this] { setEditing(false); })->onChange([this](const QString& text) {
        sample_ = text;
        slip_->setSample(text);
    });
    column(spacing(4),
           row(spacing(8), label({"Live specimen", "实时笔迹样张"}, type::kLabelLarge),
               flexible(fontBadge_), stretch(), editButton_),
           slip_, sampleField_)
        .attachTo(this);
    setEditing(false);
}

void FontSpecimenPreview::setSpecimen(const Specimen& specimen) {
    QString names = specimen.fonts.displayName();
    // Visibility is settled before any Latin name is added, so the badge stays hidden when
    // displayName() is empty, even if a Latin font is chosen.
    fontBadge_->setVisible(!names.isEmpty());
    for (const LatinFontName& latin : latin_font_names) {
        if (specimen.fonts.latinFontOption == toQString(latin.key))
            names += " + " + toQString(latin.display_name);
    }
    fontBadge_->setLabel(names);
    slip_->setSpecimen(specimen);
}

void FontSpecimenPreview::setEditing(bool editing) {
    editButton_->setGraphic(editing ? Icon::Check : Icon::Edit);
    sampleField_->setVisible(editing);
    if (!editing) return;
    sampleField_->setFocus();
    sampleField_->setText(sample_.value_or(defaultSampleText().str()));
}

}  // namespace talvine::desk
