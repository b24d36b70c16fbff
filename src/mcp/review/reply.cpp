/*
 * Builds the JSON that page checks put in their replies: the arguments of a follow-up preview
 * call, and the advice on what to do next.
 */
#include "mcp/review/reply.hpp"

#include <fmt/core.h>

#include "base/unicode.hpp"

namespace talvine::mcp::review {

json::Value PageAddress::arguments(std::string_view view) const {
    return {{"draft_id", draft_id},
            {"revision", revision},
            {"section", section},
            {"page", page},
            {"view", view}};
}

json::Value PageAddress::review_arguments(const Region& region) const {
    json::Value result = arguments("review");
    result["region"] = corners_json(region);
    return result;
}

json::Value PageAddress::clear_image_arguments(const Region& region) const {
    json::Value result = arguments("image");
    result["region"] = corners_json(region);
    result["export_blur_px"] = 0;
    return result;
}

// Keeps the advice already in the reply and puts the hint after it. Without earlier advice the
// joined text starts with a space, which the trim takes off.
void append_next_step(json::Value& reply, std::string_view hint) {
    const std::string joined =
        fmt::format("{} {}", json::as_string(json::member(reply, "next_step")).value_or(""), hint);
    reply["next_step"] = trim(joined);
}

}  // namespace talvine::mcp::review
