#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/fwd.hpp"
#include "base/result.hpp"

namespace talvine {

/// The camera that exported pages claim to have been photographed with.
struct CameraInput {
    std::optional<std::string> camera_make;
    std::optional<std::string> camera_model;
    std::optional<std::string> camera_lens;
    std::optional<std::uint16_t> camera_iso;

    bool operator==(const CameraInput&) const = default;
};

json::Record<CameraInput> describe(json::Tag<CameraInput>);

// `export` is a keyword, so this folder's namespace is spelled differently.
namespace exporting {

/// 1 to 96 bytes of printable ASCII, not all of them spaces.
bool is_camera_text(std::string_view text);

/// Fails with `invalid_parameter` and the name of the first offending field.
Result<> validate_camera(const CameraInput& camera);

}  // namespace exporting
}  // namespace talvine
