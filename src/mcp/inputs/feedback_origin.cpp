/*
 * Gives the two feedback origins their JSON spellings, which callers use in Read::feedback_origin
 * to filter the annotations of a trajectory.
 */
#include "mcp/inputs/feedback_origin.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::inputs {

json::Enumeration<FeedbackOrigin> describe(json::Tag<FeedbackOrigin>) {
    return json::enumeration<FeedbackOrigin>(
        "FeedbackOrigin", {{FeedbackOrigin::UserQuote, "user_quote"},
                           {FeedbackOrigin::ModelObservation, "model_observation"}});
}

}  // namespace talvine::mcp::inputs
