#pragma once

#include "desk/l10n/text.hpp"

namespace talvine::desk {

/// Whether the caret stands in something like "3/4", "x / y" or "a/".
bool editingRatio(const QString& text, int caret);

Text ratioHint();
Text layoutHint();

}  // namespace talvine::desk
