#pragma once

#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// Opens "App settings": the guide, the connections, the language and the appearance.
void showPreferencesSheet(WorkbenchState& state);

/// The button that opens the project's page in the user's browser.
QWidget* sourceLink(const theme::ThemedColor& color = {});

}  // namespace talvine::desk
