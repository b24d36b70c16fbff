#pragma once

#include "base/json/fwd.hpp"

namespace talvine::mcp::inputs {

/// Whose words a note on a review holds.
enum class FeedbackOrigin { UserQuote, ModelObservation };

json::Enumeration<FeedbackOrigin> describe(json::Tag<FeedbackOrigin>);

}  // namespace talvine::mcp::inputs
