/*
 * Paints a sample text in ink on a ruled slip, with the fonts, scale and colour of a specimen. The
 * setters, a change of look and the callback of the font families lead to `refresh`, which
 * rebuilds the style, marks the cached outline as stale and asks for layout and painting. The
 * outline is made on demand by `outlineAt`, shared by `heightForWidth` and `paintEvent`. When a
 * family changes, the former outline is kept and fades out under the new one.
 */
#include "desk/settings/specimen_slip.hpp"

#include "base/numeric.hpp"
#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"
#include "desk/services/workspace.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kLowestSlip = 74;
constexpr int kRadius = 12;
constexpr int kSideInset = 14;
constexpr int kVerticalInset = 8;
constexpr int kRuleDistance = 28;
constexpr int kMaxLines = 3;

}  // namespace

Specimen Specimen::of(const Workspace& workspace) {
    const Settings& settings = workspace.settings();
    return {{settings.fontOption, settings.latinFontOption, workspace.fontFile()},
            settings.latinFontScale,
            settings.latinDigits,
            theme::argb(settings.inkLook().color)};
}

Text defaultSampleText() {
    return {"Handwritten notes · Talvine 2026", "春风拂纸落墨痕，Talvine 2026"};
}

SpecimenSlip::SpecimenSlip(double fontSize)
    : fontSize_(fontSize),
      ring_(progressRing(12, 1.5)->id("specimen-loading")),
      lightInkBadge_(
          iconView(Icon::Contrast, 13)
              ->id("specimen-light-ink")
              ->color(theme::argb(0xFF746B59))
              ->tooltip({"Light ink is darkened for this preview", "浅色墨水在样张中加深显示"})) {
    // A layout would take over the slip's height, so the badge is placed by hand.
    QWidget* badge = stack(padding(4), align(Qt::AlignTop | Qt::AlignRight), ring_, lightInkBadge_);
    badge->setParent(this);
    onResize(this, [badge](QSize size) { badge->resize(size); });
    onLookChange(this, [this] { refresh(); });
    refresh();
}

void SpecimenSlip::setSpecimen(const Specimen& specimen) {
    // An equal specimen ends here, so a caller may pass the current one as often as it likes
    // without dropping the outline.
    if (specimen == specimen_) return;
    specimen_ = specimen;
    families_.choose(specimen.fonts);
    refresh();
}

void SpecimenSlip::setSample(const Text& sample) {
    sample_ = sample;
    refresh();
}

void SpecimenSlip::refresh() {
    const SpecimenStyle style{families_.main(), families_.latin(), theme::scaled(fontSize_),
                              specimen_.latinFontScale, specimen_.latinDigits};
    // Compared before `style_` is overwritten below, while `outline_` still holds the writing in
    // the old fonts. Changes of scale, digits or sample alone start no fade.
    if (style.mainFamily != style_.mainFamily || style.latinFamily != style_.latinFamily) {
        formerOutline_ = outline_;
        fade_.replay();
    }
    style_ = style;
    // No real width equals -1, so the next `outlineAt` computes afresh.
    outlineWidth_ = -1;
    ring_->setVisible(families_.loading());
    lightInkBadge_->setVisible(!families_.loading() && isLightInk(specimen_.ink));
    setAccessibleName(sample_.str());
    updateGeometry();
    update();
}

const SpecimenOutline& SpecimenSlip::outlineAt(int width) const {
    // A cache of one entry: asking for another width replaces the outline behind the returned
    // reference. A width of 240 leaves 212 for the writing.
    if (std::exchange(outlineWidth_, width) != width) {
        outline_ = outlineRuns(buildMixedFontSpan(sample_.str(), style_), width - 2 * kSideInset,
                               kMaxLines);
    }
    return outline_;
}

QSize SpecimenSlip::sizeHint() const {
    return {240, kLowestSlip};
}

int SpecimenSlip::heightForWidth(int width) const {
    // The height is rounded up so that no fraction of a line is lost. Writing 85.8 high gives 86 +
    // 16 = 102, while anything up to 58 stays at the lowest height of 74.
    return std::max(kLowestSlip, ceil_to<int>(outlineAt(width).size.height()) + 2 * kVerticalInset);
}

void SpecimenSlip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    fillRounded(painter, rect(), kRadius, theme::argb(0xFFFAF6ED));
    painter.setClipPath(roundedPath(rect(), kRadius));
    painter.setPen(QPen(theme::argb(0x99E4DCCB), 0.6));
    // Starts one distance down, so a slip 74 high has rules at 28 and 56.
    for (int y = kRuleDistance; y < height(); y += kRuleDistance) {
        painter.drawLine(QLineF(0, y, width(), y));
    }
    if (fade_.isMoving()) paintWriting(painter, formerOutline_, 1 - fade_.value());
    paintWriting(painter, outlineAt(width()), fade_.value());
    painter.setClipping(false);
    strokeRounded(painter, rect(), kRadius, colors().outline, 0.6);
}

void SpecimenSlip::paintWriting(QPainter& painter, const SpecimenOutline& writing,
                                double opacity) const {
    const QColor ink = specimenInk(specimen_.ink);
    // The ink's own alpha is multiplied by the opacity: ink at 0.9 is drawn at 0.45 halfway
    // through a fade.
    painter.fillPath(writing.path.translated(kSideInset, (height() - writing.size.height()) / 2),
                     theme::withAlpha(ink, ink.alphaF() * opacity));
}

}  // namespace talvine::desk
