#pragma once

#include <optional>

#include "desk/async/async.hpp"
#include "desk/kit/icon.hpp"
#include "desk/l10n/text.hpp"

class QWidget;

namespace talvine::desk {

/// Asks a question about an import; yields true only when the user chose the action.
Task<bool> confirmDocumentImport(QWidget* from, Text action, kit::Icon icon, Text title);

/// What to tell the user when an in-process engine refuses a document with this code for its size.
std::optional<Text> mobileDocumentLimitMessage(const QString& code);

}  // namespace talvine::desk
