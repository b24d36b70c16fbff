#include "mcp/experience/rule_tags.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "mcp/error.hpp"
#include "mcp/experience/topic_tags.hpp"
#include "mcp/text_length.hpp"

namespace talvine::mcp::experience {
namespace {

constexpr std::size_t kMaxTags = 16;
constexpr std::size_t kMaxTagLength = 64;

}  // namespace

Result<std::vector<std::string>> check_tags(std::span<const std::string> tags) {
    if (tags.size() > kMaxTags) return refuse(fmt::format("At most {} tags", kMaxTags));
    std::set<std::string> distinct;
    for (const std::string& tag : tags) {
        std::string normal = to_lower(trim(tag));
        TRY(check_text_length("tag", normal, kMaxTagLength));
        distinct.insert(std::move(normal));
    }
    return std::vector(distinct.begin(), distinct.end());
}

bool is_extra_tag(std::string_view tag) {
    return !is_one_of(tag, kTopicTags);
}

std::vector<std::string> collect_extra_tags(std::span<const std::string> tags) {
    std::vector<std::string> extra;
    std::ranges::copy_if(tags, std::back_inserter(extra), is_extra_tag);
    return extra;
}

}  // namespace talvine::mcp::experience
