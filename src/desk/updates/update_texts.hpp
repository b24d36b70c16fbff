#pragma once

// The wording that the update card and dialogs share.

#include "desk/l10n/text.hpp"
#include "desk/updates/update_controller.hpp"

namespace talvine::desk {

Text phaseText(UpdatePhase phase);
Text problemText(UpdateProblem problem);

/// The label of the button that starts an update.
Text startUpdateLabel(const UpdateState& state);

}  // namespace talvine::desk
