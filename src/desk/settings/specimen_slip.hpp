#pragma once

#include "desk/kit/control.hpp"
#include "desk/kit/motion.hpp"
#include "desk/settings/preview_font_families.hpp"
#include "desk/settings/specimen_text.hpp"

namespace talvine::desk {

class Workspace;

/// Everything that decides how a specimen writes.
struct Specimen {
    FontChoice fonts;
    int latinFontScale = 100;
    bool latinDigits = false;
    QColor ink = Qt::black;

    /// As the workspace writes now.
    static Specimen of(const Workspace& workspace);

    bool operator==(const Specimen&) const = default;
};

Text defaultSampleText();

/// A sample written on a small strip of ruled paper.
class SpecimenSlip : public QWidget {
public:
    explicit SpecimenSlip(double fontSize);

    void setSpecimen(const Specimen& specimen);
    void setSample(const Text& sample);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const SpecimenOutline& outlineAt(int width) const;
    void refresh();
    void paintWriting(QPainter& painter, const SpecimenOutline& writing, double opacity) const;

    double fontSize_;
    Specimen specimen_;
    Text sample_ = defaultSampleText();
    PreviewFontFamilies families_{[this] { refresh(); }};
    SpecimenStyle style_;
    QWidget* ring_;
    QWidget* lightInkBadge_;

    /// The writing at the width last asked for.
    mutable SpecimenOutline outline_;
    mutable int outlineWidth_ = -1;
    /// The writing in the former fonts, which fades into the new.
    SpecimenOutline formerOutline_;
    kit::AnimatedValue fade_{this, {180, kit::Curve::Linear}, 1};
};

}  // namespace talvine::desk
