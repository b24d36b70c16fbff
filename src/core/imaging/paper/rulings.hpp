#pragma once

#include "core/imaging/paper/analysis.hpp"
#include "core/imaging/paper/sheet.hpp"

namespace talvine::imaging {

/// Measures a sheet whose lines bow or converge, and straightens it by stretching each column.
/// None if the lines cannot be trusted, or if turning the sheet would do as well.
Result<std::optional<PaperAnalysis>> detect_rulings(
    const Sheet& sheet, const std::optional<exporting::ExifResult>& camera);

}  // namespace talvine::imaging
