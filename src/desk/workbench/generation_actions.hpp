#pragma once

// What the workbench asks of the engine, and what it does with the results.

#include "desk/workbench/workbench_state.hpp"

namespace talvine::desk {

enum class GenerationGoal { Preview, Pdf, ImagesZip };

/// Validates the settings, runs the engine, and then shows the pages or offers to save the file.
Task<> generate(WorkbenchRef state, GenerationGoal goal);

bool canStopGeneration(const WorkbenchState& state);
void stopGeneration(WorkbenchState& state);

/// Offers to save the file of the last export.
Task<> saveExport(WorkbenchState& state);
/// Offers to save the page on show as a PNG.
void saveCurrentPage(WorkbenchState& state);

/// Yields whether the page on show now has editable glyphs.
Task<bool> enterFineEdit(WorkbenchRef state);

}  // namespace talvine::desk
