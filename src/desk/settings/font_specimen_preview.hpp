#pragma once

#include "desk/settings/specimen_slip.hpp"

namespace talvine::desk {

namespace kit {
class Button;
class Label;
class TextField;
}  // namespace kit

/// The live specimen of the fonts in use, whose sample the user can rewrite.
class FontSpecimenPreview : public QWidget {
public:
    FontSpecimenPreview();

    void setSpecimen(const Specimen& specimen);

private:
    void setEditing(bool editing);

    /// None until the user has typed one.
    std::optional<QString> sample_;
    kit::Label* fontBadge_;
    kit::Button* editButton_;
    SpecimenSlip* slip_;
    kit::TextField* sampleField_;
};

}  // namespace talvine::desk
