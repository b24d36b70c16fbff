/*
 * Typesets a formula once into a box measured in em, and a small widget then sizes itself from
 * that box and paints it. Pixels come in only through em(), which asks the theme at each call, so
 * a new look needs a fresh layout but no new typesetting.
 */
#include "desk/studio/formula_line.hpp"

#include <QPainter>

#include "base/numeric.hpp"
#include "desk/models/convert.hpp"
#include "desk/studio/components.hpp"
#include "desk/studio/typeset/typeset.hpp"

namespace talvine::desk::studio {
namespace {

using namespace kit;

/// Room around a formula, in em, for strokes that overhang their boxes and for the scroll bar.
constexpr double kMargin = 0.25;

class FormulaView : public QWidget {
public:
    FormulaView(typeset::Box box, double fontSize) : box_(std::move(box)), fontSize_(fontSize) {
        // The size hint depends on the theme's scale, so the layout has to ask for it again.
        onLookChange(this, [this] { updateGeometry(); });
    }

    QSize sizeHint() const override {
        // Rounded up so that no part of a pixel is cut off: at 20 pixels per em, a box 3 em wide
        // and 1 em high asks for 70 by 30.
        return {ceil_to<int>((std::max(0.0, box_.width) + 2 * kMargin) * em()),
                ceil_to<int>((box_.height() + 2 * kMargin) * em())};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A baseline between two rows of pixels would blur every serif.
        painter.translate(kMargin * em(), qRound((kMargin + box_.ascent) * em()));
        // Scaling comes after the translation, whose offsets are in pixels; from here on a unit is
        // one em.
        painter.scale(em(), em());
        box_.paint(painter, colors().onSurface);
    }

private:
    double em() const { return theme::scaled(fontSize_); }

    typeset::Box box_;
    double fontSize_;
};

}  // namespace

QWidget* formulaLine(const QString& latex, double fontSize, Qt::Alignment horizontal,
                     std::function<QWidget*()> fallback) {
    std::optional<typeset::Box> box = typeset::typesetFormula(utf16View(latex));
    if (!box) return fallback ? fallback() : label(latex, kCodeStyle)->align(horizontal);
    auto* view = named("typeset-formula", new FormulaView(*std::move(box), fontSize));
    // The formula is only painted, so its source stands in as text for assistive tools.
    view->setAccessibleName(latex);
    return scrollingSideways(column(aligned(horizontal, view)));
}

}  // namespace talvine::desk::studio
