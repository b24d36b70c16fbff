#pragma once

#include <QString>

#include <optional>

#include "desk/async/async.hpp"

class QWidget;

namespace talvine::desk {

/// Asks for the address of an engine; yields a valid one, or nothing when cancelled.
Task<std::optional<QString>> showConnectionDialog(QWidget* from, const QString& currentAddress);

}  // namespace talvine::desk
