/*
 * Charges a body's growth to both its share and the budget, or to neither.
 */
#include "engine/http/body_budget.hpp"

namespace talvine::engine::http {

bool BodyBudget::Share::grow(std::uint64_t bytes) {
    const bool alone = budget_.held_ == bytes_;
    const bool small = bytes <= kSmallBodyBytes && bytes_ <= kSmallBodyBytes - bytes;
    const std::uint64_t limit = budget_.limit + (small ? kSmallBodyReserve : 0);
    // Testing `bytes > limit` first keeps the unsigned `limit - bytes` from wrapping around.
    if (!alone && (bytes > limit || budget_.held_ > limit - bytes)) return false;
    budget_.held_ += bytes;
    bytes_ += bytes;
    return true;
}

}  // namespace talvine::engine::http
