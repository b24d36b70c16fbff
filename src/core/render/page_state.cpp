/*
 * Tracks where the pen stands and turns pages: construction and each page handed on end in the
 * same reset to the top, while the generator, seeded once, and the job's line total run on across
 * pages.
 */
#include "core/render/page_state.hpp"

#include "core/render/right_limit.hpp"

namespace talvine::render {

PageState::PageState(Canvas& canvas, const Parameters& config, fine_edit::FineLevel fine_level,
                     std::uint64_t page_target, const CancelFlag& cancel)
    : canvas(canvas),
      config(config),
      fine_level(fine_level),
      page_target(page_target),
      cancel(cancel),
      rng(config.seed) {
    move_to_top();
}

float PageState::right_limit() const {
    return render::right_limit(config, canvas.width());
}

float PageState::bottom_limit() const {
    return static_cast<float>(canvas.height()) - config.bottom_margin;
}

float PageState::writing_height() const {
    return static_cast<float>(canvas.height()) - config.top_margin - config.bottom_margin;
}

Result<> PageState::finish_page(bool last) {
    const bool only_page = last && canvas.page_count() == 0;
    // An empty page is handed on only by the `last` call, and only while the canvas has no page.
    if (stopped || !(has_content || only_page)) return {};
    TRY(canvas.hand_on());

    stopped = last || canvas.page_count() >= page_target;
    // Reaching the target on the `last` call stops the job without cutting it short.
    cut_short = !last && stopped;
    if (!stopped) canvas.start_next_page();
    move_to_top();
    return {};
}

void PageState::move_to_top() {
    x = config.left_margin;
    // With a top margin of 100 and a spacing of 80, the first baseline is 180.
    baseline = config.top_margin + config.line_spacing;
    line_top = config.top_margin;
    line_count = 0;
    column_profile.clear();
    has_content = false;
    lead_ins = {};
}

}  // namespace talvine::render
