#pragma once

// The editing tools that open a dialog of the studio.

#include "desk/studio/studio_dialogs.hpp"
#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

/// Asks for a table format and prepares the text.
Task<> prepareTextDialog(WorkbenchRef state);
/// Lays the text out as a letter.
Task<> letterDialog(WorkbenchRef state);
void textPreview(WorkbenchState& state);

// These do nothing while the workbench is locked.
Task<> texPackagesDialog(WorkbenchRef state, int initialTabIndex = kLibraryTab);
void texPackagesGuideDialog(WorkbenchState& state);
/// Returns to the editor first, so that a snippet lands where the user can see it.
void openTexPackagesFromGuide(WorkbenchState& state, int initialTabIndex);

}  // namespace talvine::desk
