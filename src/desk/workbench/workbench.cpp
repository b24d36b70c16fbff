#include "desk/workbench/workbench.hpp"

#include <QApplication>
#include <QKeyEvent>

#include "desk/kit/stage.hpp"
#include "desk/workbench/editor/manuscript_text_field.hpp"
#include "desk/workbench/frame/workbench_shell.hpp"
#include "desk/workbench/generation_actions.hpp"

namespace talvine::desk {
namespace {

bool isPreviewShortcut(const QKeyEvent& key) {
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (held == Qt::ControlModifier || held == Qt::MetaModifier);
}

}  // namespace

Workbench::Workbench(WorkbenchInputs inputs)
    : state_(std::move(inputs), this), shell_(new WorkbenchShell(state_)) {
    setObjectName("workbench");
    shell_->setParent(this);
    // Unlike a QShortcut, this also works while no control has the focus.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](auto applicationState) {
        if (applicationState != Qt::ApplicationActive) state_.workspace().persist();
    });
}

Workbench::~Workbench() {
    qApp->removeEventFilter(this);
    state_.livePreview().dispose();
    // The panels refer to the state, so they go first, and must not be refreshed on their way.
    state_.blockSignals(true);
    state_.editor().blockSignals(true);
    delete shell_;
}

// So that the user can type or paste at once.
void Workbench::showEvent(QShowEvent*) {
    QWidget* field = state_.editor().field();
    if (!std::exchange(shownBefore_, true) && field->isVisible()) field->setFocus();
}

void Workbench::resizeEvent(QResizeEvent*) {
    const WorkbenchWidth widthClass = state_.widthClass();
    if (std::exchange(announcedWidth_, widthClass) != widthClass) emit state_.changed();
    shell_->setGeometry(rect());
}

bool Workbench::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* receiver = static_cast<QWidget*>(watched);
    const kit::Stage* stage = kit::Stage::of(this);
    const bool inFront = isVisible() && stage && !stage->topOverlay();
    return inFront && receiver->window() == window() &&
           handleKey(static_cast<QKeyEvent&>(*event), receiver);
}

bool Workbench::handleKey(const QKeyEvent& key, const QWidget* receiver) {
    if (isPreviewShortcut(key)) {
        if (!state_.fineFullscreen()) generate(&state_, GenerationGoal::Preview);
        return true;
    }
    // A control may have its own use for Esc; what none has taken arrives at the window.
    const bool isOurs = key.key() != Qt::Key_Escape || receiver == window();
    return kit::isBackKey(key) && isOurs && state_.goBack();
}

}  // namespace talvine::desk
