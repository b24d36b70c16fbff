#pragma once

#include "desk/kit/overlay.hpp"
#include "desk/settings/specimen_slip.hpp"

namespace talvine::desk {

/// One specimen card for each of the engine's fonts. Its answer is the chosen font's file name.
class FontPickerDialog : public kit::Dialog<QString> {
public:
    /// Other ways to a font, each run after the dialog has closed. The library may be absent.
    struct OtherSources {
        kit::Action importFromFile;
        kit::Action localLibrary;
    };

    /// The cards write as `current` does; its font is marked unless an upload is in use.
    FontPickerDialog(const QStringList& fonts, const Specimen& current,
                     const OtherSources& sources);

private:
    QWidget* header();
    QWidget* specimenCard(const QString& font, const Specimen& current);
    QWidget* sourceButton(const Text& name, kit::Icon icon, const kit::Action& action);

    std::vector<SpecimenSlip*> slips_;
};

}  // namespace talvine::desk
