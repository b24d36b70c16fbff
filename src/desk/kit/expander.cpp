/*
 * Unfolds content by animating a fraction from 0 to 1 and reporting a matching height to the
 * surrounding layout. Expander puts a pressable row above a Reveal and runs a second animation for
 * the chevron and the fill. Both are started together in Expander::setOpen() with the same motion,
 * so they stay in step.
 */
#include "desk/kit/expander.hpp"

#include <QEvent>

#include "desk/kit/canvas.hpp"
#include "desk/kit/label.hpp"
#include "desk/kit/list_row.hpp"
#include "desk/kit/paint.hpp"

namespace talvine::desk::kit {
namespace {

constexpr int kTonalRadius = 32;

}  // namespace

Reveal::Reveal(QWidget* content, Motion motion) : content_(content), extent_(this, motion) {
    content->setParent(this);
    content->hide();
    extent_.onStep([this](double extent) {
        // isOpen() looks at the target, not the current extent. The content thus appears at the
        // first step of opening, even at extent 0, and is hidden only once closing has reached 0.
        content_->setVisible(extent > 0 || isOpen());
        updateGeometry();
    });
}

Reveal* Reveal::setOpen(bool open) {
    extent_.animateTo(open ? 1 : 0);
    return this;
}

QSize Reveal::sizeHint() const {
    const int natural = content_->sizeHint().width();
    return {natural, heightForWidth(natural)};
}

int Reveal::heightForWidth(int width) const {
    // Half open, content 200 pixels high asks for 100. When shut, the content is not measured.
    return extent_.value() > 0 ? qRound(extent_.value() * heightAt(content_, width)) : 0;
}

bool Reveal::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        // The content gets its full height even while partly open; this widget clips the rest, so
        // nothing is squeezed during the motion.
        content_->setGeometry(0, 0, width(), heightAt(content_, width()));
    }
    return QWidget::event(event);
}

Expander::Expander(const Text& title, Graphic leading, QWidget* content)
    : header_(listRow(title, std::move(leading))), body_(reveal(content, motion::kUnfold)) {
    // Evaluated when the colour is needed, so it follows tonal_ and the open state.
    const ThemedColor accent = [this](const ColorScheme& scheme) {
        return tonal_ || isOpen() ? scheme.secondary : scheme.onSurfaceVariant;
    };
    Canvas* chevron = canvas({24, 24}, [this, accent](QPainter& painter, const QRectF& box) {
        // Moves the origin to the centre first, so that the icon spins in place: 90 degrees at
        // half open, 180 when open.
        painter.translate(box.center());
        painter.rotate(180 * openness_.value());
        paintIcon(painter, Icon::ExpandMore, box.translated(-box.center()),
                  contentColor(this, accent.value()));
    });
    header_->trailing(fixedWidth(24, chevron))->onClick([this] { setOpen(!isOpen()); });
    header_->graphicView()->color(accent);
    header_->titleLabel()->color([this](const ColorScheme& scheme) {
        return tonal_ && !isOpen() ? scheme.onSecondaryContainer : scheme.onSurface;
    });
    column(header_, body_).attachTo(this);
}

Expander* Expander::setOpen(bool open) {
    body_->setOpen(open);
    openness_.animateTo(open ? 1 : 0);
    return this;
}

Expander* Expander::setSubtitle(const Text& subtitle) {
    header_->setSubtitle(subtitle);
    return this;
}

Expander* Expander::tonal() {
    header_->radius(kTonalRadius);
    return assign(tonal_, true);
}

void Expander::paintEvent(QPaintEvent*) {
    if (!tonal_) return;
    QPainter painter(this);
    // Fades out as the body opens, and is gone at openness 1.
    fillRounded(painter, rect(), kTonalRadius,
                theme::withAlpha(colors().secondaryContainer, 1 - openness_.value()));
}

Reveal* reveal(QWidget* content, Motion motion) {
    return new Reveal(content, motion);
}

Expander* expander(const Text& title, Graphic leading, QWidget* content) {
    return new Expander(title, std::move(leading), content);
}

}  // namespace talvine::desk::kit
