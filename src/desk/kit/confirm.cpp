/*
 * Builds a dialog with a cancel button and a go-ahead button, waits for it as a coroutine and
 * turns the result into a bool.
 */
#include "desk/kit/confirm.hpp"

#include "desk/kit/button.hpp"
#include "desk/kit/label.hpp"
#include "desk/kit/overlay.hpp"

namespace talvine::desk::kit {

Task<bool> confirm(const QWidget* from, Question question) {
    // These names refer into `question`, which is taken by value and so lives in the coroutine's
    // frame across the co_await.
    const auto& [title, message, action, actionId, icon] = question;
    auto* dialog = new Dialog<>(title);
    if (icon) dialog->setIcon(*icon);
    if (!message.empty()) {
        dialog->setContent(title.empty() ? label(message, type::kBodyLarge) : label(message));
    }
    Button* goAhead = icon ? filledButton(action, *icon) : filledButton(action);
    goAhead->id(actionId)->onClick([dialog] { dialog->accept(); });
    dialog->setActions({dialog->cancelButton(), goAhead});

    const std::optional<Done> answer = co_await dialog->ask(from);
    // Only an accepted dialog carries a value; an empty answer means no.
    co_return answer.has_value();
}

}  // namespace talvine::desk::kit
