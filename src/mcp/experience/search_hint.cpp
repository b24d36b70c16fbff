#include "mcp/experience/search_hint.hpp"

#include "base/json/value.hpp"
#include "mcp/experience/topic_tags.hpp"

namespace talvine::mcp::experience {

std::optional<json::Value> experience_search_hint(const inputs::Style& style,
                                                  const std::optional<PaperLayout>& paper,
                                                  std::string_view prepared,
                                                  std::string_view source) {
    constexpr std::string_view kGuidance =
        "用 query 传入用户的作业原话检索已验证经验，再核对适用范围。"
        "也可单用下列主题标签，或在 query 上加标签缩小范围。"
        "未命中时查看 available_tags，有贴合本题的已有词可补入重试，否则照常完成。"
        "若接下来要修订已有内容，先看修前版的具体位置，改后复核同处。";
    if (!style.homework || (paper && paper->scene != inputs::PaperScene::Photographed)) {
        return std::nullopt;
    }
    return json::Value{{"arguments", {{"tags", detect_topic_tags(style, paper, prepared, source)}}},
                       {"guidance", kGuidance},
                       {"tool", "search_homework_experience"}};
}

}  // namespace talvine::mcp::experience
