#pragma once

#include "updater/transaction.hpp"

namespace talvine::updater {

/// Unpacks the planned release beside the running one and, once the application has agreed and
/// exited, switches to it. A release that does not confirm its health is rolled back.
UpdaterResult<> performUpdate(const Transaction& transaction);

/// Settles a transaction whose updater died: keeps a release that confirmed its health, rolls back
/// any other, and starts the application again.
UpdaterResult<> recoverUpdate(const Transaction& transaction);

}  // namespace talvine::updater
