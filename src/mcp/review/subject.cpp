/*
 * Each call passes on the same references to the settings, section, page and cancel flag, so the
 * address, parameters, layout and image taken from one subject all belong to the same page of one
 * revision.
 */
#include "mcp/review/subject.hpp"

#include "mcp/engine/control_mapping.hpp"

namespace talvine::mcp::review {

PageAddress Subject::address() const {
    return {settings.draft_id, settings.revision, section.number, page};
}

Result<Parameters> Subject::parameters() const {
    return controls::effective_parameters(settings, section.number, settings.controls);
}

Result<engine::PageLayout> Subject::render_layout() const {
    return engine::render_page_layout(engine, settings, section, page, cancel);
}

Result<engine::RenderedPage> Subject::render_image(bool fresh) const {
    return engine::render_page_image(engine, settings, section, page, fresh, cancel);
}

}  // namespace talvine::mcp::review
