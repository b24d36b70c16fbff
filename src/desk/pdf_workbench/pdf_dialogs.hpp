#pragma once

#include <optional>

#include "desk/async/async.hpp"
#include "desk/l10n/text.hpp"

class QWidget;

namespace talvine::desk {

/// Asks for the text of a new box, or of an `existing` one. "Remove" yields an empty text.
Task<std::optional<QString>> askPdfAnswer(const QWidget* from,
                                          const std::optional<QString>& existing);

Task<bool> confirmPdfReview(const QWidget* from, int reviewCount);
Task<bool> confirmPdfClose(const QWidget* from);
void showPdfFailure(const QWidget* from, const Text& message);

}  // namespace talvine::desk
