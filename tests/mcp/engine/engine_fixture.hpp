#pragma once

#include "base/json/record.hpp"
#include "mcp/engine/adjustments.hpp"
#include "mcp/engine/page_image.hpp"
#include "mcp/store/store_fixture.hpp"
#include "support/paths.hpp"

namespace talvine::mcp::engine {

/// A store and the shipped fonts, with shorthands for the head of the draft's first section.
class EngineTest : public StoreTest {
protected:
    drafts::PreparedSection section() const { return must(load_section(at(), 1)); }

    Result<RenderedPage> page(std::uint64_t number, bool fresh = false) {
        return render_page_image(state, at(), section(), number, fresh, {});
    }

    /// `arguments` are those of `adjust_glyphs` beyond the address of the first page.
    Result<adjustments::Adjusted> adjust(json::Value arguments) {
        arguments.update(
            {{"draft_id", id}, {"expected_revision", at().revision}, {"section", 1}, {"page", 1}});
        const auto request = must(json::read<inputs::Nudge>(arguments));
        return adjustments::adjust_glyphs(state, at(), section(), request, {});
    }

    EngineState state = must(font_assets_dir(test::font_assets_dir()));
};

}  // namespace talvine::mcp::engine
