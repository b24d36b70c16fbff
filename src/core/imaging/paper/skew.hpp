#pragma once

#include "core/imaging/paper/analysis.hpp"
#include "core/imaging/paper/sheet.hpp"

namespace talvine::imaging {

/// Measures a sheet as one family of straight, parallel lines, and straightens it by turning it.
Result<PaperAnalysis> measure_flat_sheet(const Sheet& sheet,
                                         const std::optional<exporting::ExifResult>& camera);

}  // namespace talvine::imaging
