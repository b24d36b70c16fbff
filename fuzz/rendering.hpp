#pragma once

#include "core/render/render.hpp"
#include "target.hpp"

namespace talvine::fuzz {

/// A page of a few short lines, which is quick to paint and soon full. Its pixels stay below
/// 128 KiB, above which the address sanitizer maps fresh memory for each allocation.
inline Parameters small_page() {
    return {.font_size = 12,
            .line_spacing = 18,
            .left_margin = 4,
            .right_margin = 4,
            .top_margin = 4,
            .bottom_margin = 4,
            .width = 180,
            .height = 144};
}

/// Renders a job under the fuzzing limits, in layers if it asks for them, and drops the pages.
inline void render_and_discard(render::RenderJob job) {
    const auto discard = [](std::uint64_t, auto&&) -> Result<> { return {}; };
    const bool layered = job.params.ink_layers || job.params.fine_edit;
    const auto kind = layered ? render::OutputKind::Layered : render::OutputKind::Png;
    const render::Sink sink = layered ? render::Sink(render::PacketSink{.accept_packet = discard})
                                      : render::Sink(render::PageSink{discard});
    job.limits = kLimits;
    (void)render::render_pages(job, CancelFlag(), render::options_for(kind, job.params), sink);
}

}  // namespace talvine::fuzz
