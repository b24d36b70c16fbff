/*
 * Gives each pair of client and request class a window that opens with its first request and
 * starts over once 300 seconds old. The caller supplies the time and has to serialise the calls,
 * as nothing is locked here.
 */
#include "engine/access/rate_table.hpp"

#include <fmt/format.h>

#include "base/numeric.hpp"

namespace talvine::engine::access {
namespace {

struct RateClass {
    std::string_view name;
    std::uint32_t limit;
};

constexpr RateClass kUploads{"upload", 200};
constexpr RateClass kQueries{"query", 600};
constexpr std::chrono::seconds kWindow{300};
constexpr std::size_t kPruneAboveEntries = 4096;

RateClass class_of(std::string_view path) {
    const bool is_upload = path == "/api/generate_handwriting" || path == "/api/pdfpageprocess" ||
                           path.ends_with("fileprocess");
    return is_upload ? kUploads : kQueries;
}

}  // namespace

bool RateTable::rate_limit(std::string_view client, std::string_view path, Instant now) {
    // Sweeping only above 4096 entries spares most calls the full pass. Windows still running are
    // kept, so the table can stay larger.
    if (windows_.size() > kPruneAboveEntries) prune_rate_table(now);
    const RateClass rate = class_of(path);
    const std::string key = fmt::format("{}:{}", client.empty() ? "local" : client, rate.name);
    Window& window = windows_.try_emplace(key, Window{now}).first->second;
    if (now - window.start >= kWindow) window = Window{now};
    // Saturates, because a counter that wrapped to 0 would let the client in again.
    window.count = saturating_add(window.count, 1);
    // The 200th upload in a window passes and the 201st is refused.
    return window.count > rate.limit;
}

void RateTable::prune_rate_table(Instant now) {
    std::erase_if(windows_,
                  [now](const auto& entry) { return now - entry.second.start >= kWindow; });
}

}  // namespace talvine::engine::access
