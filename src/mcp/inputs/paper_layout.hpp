#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/json/fwd.hpp"
#include "base/result.hpp"
#include "core/imaging/paper/projection.hpp"
#include "mcp/inputs/paper.hpp"

namespace talvine::mcp {

/// How the scene of a paper was decided.
enum class SceneSource {
    Requested,
    TransparentOutput,
    MeasuredFlatPaper,
    ConservativeFallback,
    Legacy
};

/// The imported paper of a draft, as it is stored. Lengths are pixels of the paper page.
struct PaperLayout {
    inputs::PaperScene scene = inputs::PaperScene::Photographed;
    SceneSource scene_source = SceneSource::Legacy;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    /// The sheet has ruled rows to write on.
    bool ruled = false;
    float line_spacing = 0;
    /// The four margins.
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    std::optional<imaging::PaperProjection> projection;
    /// The projection was built from manual guides.
    bool guided = false;
    /// Rows of text follow the ruled rows.
    bool guided_rows = false;
    /// Width and height of the photograph that the projection maps into.
    std::optional<std::array<std::uint32_t, 2>> photo_size;

    bool operator==(const PaperLayout&) const = default;
};

/// The stored text. Refuses a layout with a number that is not finite, which would not read back.
Result<std::string> stored_text(const PaperLayout& layout);

json::Enumeration<SceneSource> describe(json::Tag<SceneSource>);
json::Record<PaperLayout> describe(json::Tag<PaperLayout>);

}  // namespace talvine::mcp
