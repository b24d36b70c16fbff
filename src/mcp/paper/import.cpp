/*
 * Reads an image file and works out the layout in which writing can be placed on it. The rows come
 * from the caller's guides, from image analysis, or from default margins when no rulings are
 * found. A layout that cannot be written on is refused before any edges are sampled. In flatten
 * mode an aligned image can replace the file's bytes, and later steps must then use its pixels.
 * The scene is settled last, since judging it needs the measurement and the edge samples.
 */
#include "mcp/paper/import.hpp"

#include "base/base64.hpp"
#include "core/imaging/decode.hpp"
#include "core/imaging/paper/analysis.hpp"
#include "core/parameters.hpp"
#include "mcp/error.hpp"
#include "mcp/limits.hpp"
#include "mcp/paper/guides.hpp"
#include "mcp/paper/metrics.hpp"
#include "mcp/paper/scene.hpp"
#include "platform/file.hpp"

namespace talvine::mcp::paper {
namespace {

using inputs::PaperMode;
using inputs::PaperScene;

constexpr float kFlatConfidence = 0.9f;
/// The margins of a paper without rulings are these parts of its width and its height.
constexpr std::uint32_t kSideMarginDivisor = 12;
constexpr std::uint32_t kEndMarginDivisor = 18;

// Layouts from guides or without rulings leave the flag false, so they are never judged to be
// clean notes by measurement.
struct Measurement {
    PaperLayout layout;
    /// The rulings were found with confidence, and are straight and level as they stand.
    bool measured_flat = false;
    /// The PNG that takes the photograph's place.
    std::optional<Bytes> aligned_image;
};

Result<Bytes> read_paper_file(const std::filesystem::path& path) {
    if (!path.is_absolute() || !platform::is_file(path)) {
        return refuse(
            "paper_path must be an absolute path to an image file readable on the computer running "
            "Talvine. A chat attachment or URL alone is not a file path. If the client cannot "
            "transfer the photo to that computer, explain this instead of guessing a path.");
    }
    auto file = platform::File::open(path);
    if (!file) return refuse("Cannot open paper image", file.error());
    // Refuses an oversized file before reading it. The file can still grow in between, so the read
    // gets the limit too.
    if (TRY(file->metadata()).size > kLimits.max_file_bytes) {
        return refuse("Paper image exceeds the file size limit");
    }
    return TRY(file->read_to_end(kLimits.max_file_bytes));
}

Measurement unruled(const RgbaImage& photo, std::uint8_t font_size) {
    Measurement measured;
    PaperLayout& layout = measured.layout;
    layout.width = photo.width;
    layout.height = photo.height;
    layout.line_spacing = default_line_spacing(font_size);
    // A photo of 2400 × 3600 pixels gets margins of 200 on all four sides.
    layout.left = layout.right = photo.width / kSideMarginDivisor;
    layout.top = layout.bottom = photo.height / kEndMarginDivisor;
    return measured;
}

Result<Measurement> ruled(const imaging::PaperAnalysis& analysis, const RgbaImage& photo,
                          PaperMode mode) {
    Measurement measured;
    // A projection means that the rulings are not level and straight in the image, so no
    // confidence makes such a sheet flat.
    measured.measured_flat = !analysis.projection && analysis.confidence >= kFlatConfidence;
    PaperLayout& layout = measured.layout;
    layout.width = analysis.image_width;
    layout.height = analysis.image_height;
    layout.ruled = true;
    layout.line_spacing = static_cast<float>(analysis.line_spacing);
    layout.left = analysis.margin_left;
    layout.right = analysis.margin_right;
    layout.top = analysis.layout_top_margin;
    layout.bottom = analysis.layout_bottom_margin;

    // Photo mode keeps the picture and bends the writing to it; flatten mode straightens the
    // picture instead. So the projection is not copied into the layout in flatten mode.
    if (mode == PaperMode::Photo && analysis.projection) {
        layout.projection = analysis.projection;
        layout.photo_size = {photo.width, photo.height};
    } else if (mode == PaperMode::Flatten && analysis.corrected_background) {
        measured.aligned_image = base64_decode(*analysis.corrected_background);
        if (!measured.aligned_image) return refuse("Aligned paper is not valid base64");
        // The aligned image takes the place of the file, so it must keep to the same limit.
        if (measured.aligned_image->size() > kLimits.max_file_bytes) {
            return refuse("Aligned paper exceeds the file size limit");
        }
    }
    return measured;
}

Result<Measurement> measure(const PaperRequest& request, const RgbaImage& photo, ByteSpan file) {
    const bool flatten = request.mode == PaperMode::Flatten;
    // Guides take precedence over both the scene and the analysis. They describe the photograph as
    // it stands, so they cannot go with flattening.
    if (request.guides) {
        if (flatten) return refuse("paper_guides require photo mode");
        Measurement measured;
        measured.layout = TRY(validate_guides(photo.width, photo.height, *request.guides));
        return measured;
    }
    // Artwork skips the analysis only in photo mode; a request to flatten still looks for rulings.
    if (!flatten && request.scene == PaperScene::Artwork) return unruled(photo, request.font_size);

    const auto analysis = flatten ? imaging::analyze_paper_photo_with_camera(photo, file)
                                  : imaging::analyze_paper_photo(photo);
    if (analysis) return ruled(*analysis, photo, request.mode);
    // Only an unreliable identification falls back to default margins, in flatten mode too, where
    // the photo then stays as it is. Other errors are passed on.
    if (analysis.error().code != "identification_unreliable") return fail(analysis.error());
    return unruled(photo, request.font_size);
}

/// Refuses now a paper on which no later render could write.
Result<> check_writable(const PaperLayout& layout, std::uint8_t font_size) {
    Parameters parameters;
    parameters.font_size = font_size;
    fit_to_paper(parameters, layout);
    return validate_settings(parameters, layout.width, layout.height, kLimits);
}

}  // namespace

Result<ImportedPaper> import_paper(const PaperRequest& request) {
    ImportedPaper paper;
    paper.image = TRY(read_paper_file(request.path));
    RgbaImage pixels = TRY(imaging::decode_image_limited(paper.image, kLimits));
    Measurement measured = TRY(measure(request, pixels, paper.image));
    // A reference into `paper`, so the changes to the scene and rows below reach the returned
    // value.
    PaperLayout& layout = paper.layout = std::move(measured.layout);
    TRY(check_writable(layout, request.font_size));

    const bool aligned = measured.aligned_image.has_value();
    const bool flat_as_given = measured.measured_flat && !aligned;
    if (aligned) paper.image = *std::move(measured.aligned_image);
    // Without a requested scene this is Photographed for now, which makes the next block sample
    // the edges.
    layout.scene = request.scene.value_or(PaperScene::Photographed);
    if (layout.scene == PaperScene::Photographed) {
        // `pixels` still holds the original photo, while the samples must describe the image that
        // is returned.
        if (aligned) pixels = TRY(imaging::decode_image_limited(paper.image, kLimits));
        paper.edge_samples = focus::sample_paper_edges(pixels);
    }

    if (!request.scene && flat_as_given) {
        // The samples are present here: no scene was requested, so the block above has run. An
        // aligned image does not get this far and stays Photographed.
        layout.scene = check_cell_grid(*paper.edge_samples, pixels);
    }
    const bool clean = layout.scene == PaperScene::CleanNotes;
    // Replaces the source that validate_guides set, so guides alone do not make a scene count as
    // requested.
    if (request.scene) {
        layout.scene_source = SceneSource::Requested;
    } else {
        // The fallback covers both a sheet that was not measured flat and a flat one whose cell
        // grid was not found clean.
        layout.scene_source =
            clean ? SceneSource::MeasuredFlatPaper : SceneSource::ConservativeFallback;
    }
    // Measured rulings place the writing inside its rows, as guides do, however the sheet lies:
    // on a turned, tilted or bowed photograph the plain baseline would put the ink on the lines.
    if (layout.ruled && layout.scene != PaperScene::Artwork) layout.guided_rows = true;
    return paper;
}

}  // namespace talvine::mcp::paper
