/*
 * Checks the camera settings that a user supplies, field by field, and stops at the first bad one.
 * An absent field is valid.
 */
#include "core/export/camera.hpp"

#include <algorithm>

namespace talvine::exporting {
namespace {

constexpr std::size_t kMaxTextBytes = 96;

Result<> validate_text(const std::optional<std::string>& text, const char* field) {
    if (text && !is_camera_text(*text)) return fail("invalid_parameter", field);
    return {};
}

}  // namespace

// Empty text fails because the search for a non-space finds nothing. Bytes beyond ASCII fail the
// range test whether `char` is signed or not.
bool is_camera_text(std::string_view text) {
    return text.size() <= kMaxTextBytes && text.find_first_not_of(' ') != std::string_view::npos &&
           std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
}

Result<> validate_camera(const CameraInput& camera) {
    TRY(validate_text(camera.camera_make, "camera_make"));
    TRY(validate_text(camera.camera_model, "camera_model"));
    TRY(validate_text(camera.camera_lens, "camera_lens"));
    // An absent ISO does not equal 0, so only a supplied zero fails.
    if (camera.camera_iso == 0) return fail("invalid_parameter", "camera_iso");
    return {};
}

}  // namespace talvine::exporting
