/*
 * Builds the JSON report of a draft's paper layout, including one word for how it was aligned.
 * That word follows the strongest evidence present: a projection, then stored rulings, then the
 * scene alone.
 */
#include "mcp/paper/alignment.hpp"

#include "base/json/record.hpp"
#include "base/json/value.hpp"

namespace talvine::mcp::paper {
namespace {

std::string_view alignment_name(const PaperLayout& layout) {
    if (layout.projection) {
        // Guides win over the kind of projection: a guided layout with a `Rotated` projection is
        // "manual_guides", not "rotated".
        if (layout.guided) return "manual_guides";
        return std::holds_alternative<imaging::Rotated>(*layout.projection) ? "rotated"
                                                                            : "tracked_rulings";
    }
    // Reached only without a projection, so a ruled photograph that has one is never called a
    // stored canvas.
    if (layout.ruled) return "stored_canvas";
    return layout.scene == inputs::PaperScene::Artwork ? "original_canvas" : "unverified";
}

}  // namespace

json::Value alignment_report(const PaperLayout& layout) {
    json::Value report{{"scene", json::name_of(layout.scene)},
                       {"scene_source", json::name_of(layout.scene_source)},
                       {"width", layout.width},
                       {"height", layout.height},
                       {"ruled", layout.ruled},
                       {"line_spacing", layout.line_spacing},
                       {"left", layout.left},
                       {"right", layout.right},
                       {"top", layout.top},
                       {"bottom", layout.bottom},
                       {"alignment", alignment_name(layout)}};
    // Without a projection the member is left out, not set to null.
    if (layout.projection) report["photo_size"] = json::to_value(layout.photo_size);
    return report;
}

}  // namespace talvine::mcp::paper
