/*
 * Prepares a photographed sheet once, looks for ruled lines to follow on it, and measures it as
 * flat if there are none.
 */
#include "core/imaging/paper/analysis.hpp"

#include "core/imaging/paper/rulings.hpp"
#include "core/imaging/paper/sheet.hpp"
#include "core/imaging/paper/skew.hpp"

namespace talvine::imaging {

Result<PaperAnalysis> analyze_paper_photo(const RgbaImage& photo,
                                          const std::optional<exporting::ExifResult>& camera) {
    const Sheet sheet = prepare_sheet(photo);
    // An error ends the analysis here; only an empty success goes on to the flat measurement.
    if (auto curved = TRY(detect_rulings(sheet, camera))) return std::move(*curved);
    return measure_flat_sheet(sheet, camera);
}

Result<PaperAnalysis> analyze_paper_photo_with_camera(const RgbaImage& photo, ByteSpan file) {
    return analyze_paper_photo(photo, TRY(exporting::write_exif(file, {})));
}

}  // namespace talvine::imaging
