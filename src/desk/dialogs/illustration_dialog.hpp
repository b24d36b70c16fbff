#pragma once

#include <optional>
#include <string>

#include "desk/async/async.hpp"
#include "desk/l10n/text.hpp"
#include "prepare/markdown/illustrations.hpp"

class QWidget;

namespace talvine::desk {

/// The answer of the illustration dialog that stands for "Remove illustration".
inline constexpr int kRemoveIllustration = 0;

/// Shows a picture and asks for its scale in percent; nothing when cancelled.
Task<std::optional<int>> showIllustrationDialog(
    QWidget* from, const std::string& dataUri,
    int initialScale = prepare::kDefaultIllustrationScale, bool removable = false);

/// What to tell the user when picking or preparing a picture fails, for whatever reason.
Text illustrationFailureMessage();

}  // namespace talvine::desk
