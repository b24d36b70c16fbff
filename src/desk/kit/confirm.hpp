#pragma once

#include <optional>

#include "desk/async/async.hpp"
#include "desk/kit/icon.hpp"
#include "desk/l10n/text.hpp"

class QWidget;

namespace talvine::desk::kit {

/// A question that is answered by going ahead or by cancelling.
struct Question {
    Text title;
    /// Without a title, this is set larger.
    Text message;
    /// The label of the button that goes ahead, and its identifier.
    Text action;
    QString actionId;
    /// Shown above the title and on that button.
    std::optional<Icon> icon;
};

/// Asks in a dialog on the stage of `from`; yields whether the user went ahead.
Task<bool> confirm(const QWidget* from, Question question);

}  // namespace talvine::desk::kit
