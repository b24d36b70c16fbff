/*
 * Hosts one screen at the bottom, layers above it, and a shared snack bar and tooltip. Widgets
 * reach it through of(), which climbs their parents. A single event filter on the application
 * serves tooltips for all widgets inside the stage and hides the tooltip on a press, key, wheel or
 * leave.
 */
#include "desk/kit/stage.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <ranges>

#include "desk/kit/appearance_transition.hpp"
#include "desk/kit/bubble.hpp"
#include "desk/kit/overlay.hpp"
#include "desk/kit/snack_bar.hpp"

namespace talvine::desk::kit {
namespace {

/// For the few things that Qt draws itself, such as its file dialog where the desktop has none.
QPalette stockPalette(const ColorScheme& scheme) {
    QPalette palette(scheme.surfaceContainerHigh, scheme.surface);
    palette.setColor(QPalette::Base, scheme.surfaceContainerLowest);
    palette.setColor(QPalette::Highlight, scheme.primary);
    palette.setColor(QPalette::HighlightedText, scheme.onPrimary);
    palette.setColor(QPalette::Link, scheme.primary);
    return palette;
}

}  // namespace

Stage::Stage(QWidget* parent)
    : QWidget(parent),
      snackBar_(new SnackBar(this)),
      tooltip_(new Bubble(Bubble::Kind::Tooltip, this)),
      transition_(new AppearanceTransition(this)) {
    const auto restyle = [this] {
        QApplication::setPalette(stockPalette(colors()));
        update();
    };
    onLookChange(this, restyle);
    restyle();
    // The application's filter also sees events for objects outside this stage, which is why
    // showTooltip checks for ancestry.
    QApplication::instance()->installEventFilter(this);
}

Stage::~Stage() {
    QApplication::instance()->removeEventFilter(this);
}

Stage* Stage::of(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (const auto* stage = dynamic_cast<const Stage*>(widget))
            return const_cast<Stage*>(stage);
    }
    return nullptr;
}

void Stage::setScreen(QWidget* screen) {
    if (screen_) {
        screen_->hide();
        // Deletion waits for the event loop, so a handler inside the old screen can ask for the
        // new one and still return.
        screen_->deleteLater();
    }
    screen_ = screen;
    screen->setParent(this);
    screen->setGeometry(rect());
    // A newly adopted child lands on top of its siblings; this puts the screen beneath the
    // overlays, snack bar and tooltip.
    screen->lower();
    screen->show();
}

Overlay* Stage::topOverlay() const {
    // Qt keeps child widgets in stacking order, with raised ones moved to the end, so the search
    // from the back meets the topmost open overlay first.
    for (QObject* child : children() | std::views::reverse) {
        if (auto* overlay = dynamic_cast<Overlay*>(child); overlay && overlay->isOpen())
            return overlay;
    }
    return nullptr;
}

void Stage::addLayer(QWidget* layer) {
    layer->setParent(this);
    layer->setGeometry(rect());
    layer->show();
    // The widget that the tooltip belongs to may now be covered. The raises below restore the
    // order that the new layer upset, with the transition above the snack bar.
    tooltip_->hide();
    snackBar_->raise();
    transition_->raise();
}

void Stage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colors().surface);
}

void Stage::resizeEvent(QResizeEvent*) {
    if (screen_) screen_->setGeometry(rect());
    // Overlays are resized whether open or not. The snack bar is left out, as it follows the
    // stage's size by itself.
    for (QObject* child : children()) {
        if (auto* overlay = dynamic_cast<Overlay*>(child)) overlay->setGeometry(rect());
    }
}

bool Stage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        // Returning true after showing a tooltip keeps Qt from showing its own as well. An object
        // that is not a widget arrives as null and is passed on.
        case QEvent::ToolTip: return showTooltip(qobject_cast<QWidget*>(watched));
        case QEvent::MouseButtonPress:
            // Focus marks show again once the keyboard moves the focus.
            window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
            [[fallthrough]];
        case QEvent::Leave:
        case QEvent::KeyPress:
        case QEvent::Wheel: tooltip_->hide(); return false;
        default: return false;
    }
}

bool Stage::showTooltip(QWidget* widget) {
    // When there is no text, Qt offers the event to the parent next, so a parent's tooltip also
    // serves its children.
    if (!widget || widget->toolTip().isEmpty() || !isAncestorOf(widget)) return false;
    tooltip_->showBeside({widget->mapTo(this, QPoint()), widget->size()}, widget->toolTip());
    return true;
}

void showSnack(const QWidget* from, const Text& message) {
    // Without a stage above the widget, the message is dropped.
    if (const Stage* stage = Stage::of(from)) stage->snackBar()->enqueue(message);
}

bool isBackKey(const QKeyEvent& event) {
    // Alt may come with other modifiers, so Alt+Shift+Left counts too, while a plain Left does
    // not.
    return event.key() == Qt::Key_Escape ||
           (event.key() == Qt::Key_Left && event.modifiers().testFlag(Qt::AltModifier));
}

}  // namespace talvine::desk::kit
