/*
 * Shows a snippet as the handwriting engine renders it, once typing has paused. A new text, a
 * change in the engine's availability or the refresh button leads to schedule(), which drops the
 * old picture and starts the timer or renders at once. The rendering is a coroutine that compares
 * its number with `generation_`, so a late result for an older text is discarded. refresh()
 * derives what is visible from the state and is called after changes to it.
 */
#include "desk/studio/manager/handwritten_preview.hpp"

#include "desk/studio/components.hpp"
#include "desk/studio/model/handwritten_specimen.hpp"

namespace talvine::desk::studio {

using namespace kit;

namespace {

constexpr std::chrono::milliseconds kTypingPause{450};
constexpr QColor kPaper(250, 246, 237);
constexpr QColor kInkOnPaper(62, 52, 44);

}  // namespace

HandwrittenPreview::HandwrittenPreview(Workspace& workspace)
    : workspace_(workspace),
      refreshButton_(
          iconButton(Icon::Refresh, {"Refresh preview", "刷新预览"})->compact()->onClick([this] {
              schedule(true);
          })),
      paper_(paperWell(stack(picture_, centered(progress_), message_))) {
    picture_->setFixedHeight(kPreviewWellHeight - 2 * kWellPadding);
    stack(studioCard({"Handwritten preview", "真实手写预览"},
                     fixedHeight(kPreviewWellHeight, paper_), refreshButton_))
        .attachTo(this);

    timer_.setSingleShot(true);
    timer_.setInterval(kTypingPause);
    connect(&timer_, &QTimer::timeout, this, [this] { renderLatest(); });
    connect(&workspace_, &Workspace::changed, this, [this] {
        // The workspace may announce changes of many kinds; only a flip of the availability calls
        // for a new picture.
        if (std::exchange(available_, engineAvailable()) != engineAvailable()) schedule();
    });
    refresh();
}

void HandwrittenPreview::setText(const QString& text) {
    if (std::exchange(text_, text) != text) schedule();
}

bool HandwrittenPreview::engineAvailable() const {
    return workspace_.connected() && workspace_.generation().available();
}

void HandwrittenPreview::schedule(bool immediate) {
    timer_.stop();
    // Outdates a rendering under way, even if there is nothing new to render.
    ++generation_;
    image_ = {};
    failed_ = false;
    refresh();
    if (!ready()) return;
    if (immediate) {
        renderLatest();
    } else {
        timer_.start();
    }
}

Task<> HandwrittenPreview::renderLatest() {
    // The guarded pointer is tested first, because the widget may be destroyed during the wait and
    // its members must not be touched then.
    const std::function<bool()> active = [self = QPointer(this), number = generation_] {
        return self && self->generation_ == number && self->engineAvailable();
    };
    if (!active()) co_return;
    const auto png = co_await renderHandwrittenSpecimen(workspace_, text_, active);
    if (!active()) co_return;
    // Either layer of the result may be empty, and bytes that are no image give a null QImage, so
    // the one test below covers all these failures.
    if (png && *png) image_ = QImage::fromData(**png);
    failed_ = image_.isNull();
    refresh();
}

// The first obstacle wins: no engine, then nothing to render, then a failure. An empty text means
// that a picture is there or on its way.
Text HandwrittenPreview::placeholder() const {
    if (!available_) {
        return {"Connect to an available handwriting engine to preview this snippet.",
                "连接可用的手写引擎后，即可预览此片段。"};
    }
    if (!ready()) return noFormulaText();
    if (!failed_) return {};
    return {"Could not render this snippet. Try refreshing the preview.",
            "此片段渲染失败，请刷新预览重试。"};
}

void HandwrittenPreview::refresh() {
    const Text message = placeholder();
    // The paper stays light in the dark look, since the ink is the user's own colour.
    paper_->fill(ready() ? ThemedColor(kPaper) : &ColorScheme::surfaceContainerLowest);
    message_->setLabel(message)
        ->color(ready() ? ThemedColor(kInkOnPaper) : &ColorScheme::onSurfaceVariant)
        ->setVisible(!message.empty());
    // Also turns during the typing pause, since schedule() has already cleared the image.
    progress_->setVisible(message.empty() && image_.isNull());
    picture_->setImage(image_)->setVisible(!image_.isNull());
    refreshButton_->setVisible(available_);
    refreshButton_->setEnabled(ready());
}

}  // namespace talvine::desk::studio
