#pragma once

#include "desk/updates/update_prompt_coordinator.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// Installs the update in place, once no work is under way and the draft has been saved.
void updateDesktop(WorkbenchRef state);

/// Tells the user of a new release, and of an update that was rolled back.
class WorkbenchUpdates : public QObject {
public:
    explicit WorkbenchUpdates(WorkbenchState& state);

private:
    bool canShowPrompt() const;
    void reportFailedUpdate();

    WorkbenchState& state_;
    UpdatePromptCoordinator prompts_;
};

}  // namespace talvine::desk
