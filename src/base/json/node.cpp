#include "base/json/node.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <type_traits>
#include <utility>

#include "base/json/value.hpp"

namespace talvine::json::detail {
namespace {

template <class Json>
Node scalar_node(const Json& value) {
    if (const auto flag = as_bool(value)) {
        return {*flag};
    }
    if (const auto natural = as_u64(value)) {
        return {*natural};
    }
    if (const auto negative = as_i64(value)) {
        return {*negative};
    }
    if (const auto real = as_f64(value)) {
        return {*real};
    }
    if (const auto text = as_string(value)) {
        return {std::string(*text)};
    }
    return {};
}

template <class Json>
Result<Node> node_of(const Json& value, int depth) {
    if (!value.is_structured()) {
        return scalar_node(value);
    }
    if (depth == kMaxDepth) {
        return invalid_json(std::string(kTooDeep));
    }
    if (value.is_array()) {
        Node::Array elements;
        elements.reserve(value.size());
        for (const Json& element : value) {
            elements.push_back(TRY(node_of(element, depth + 1)));
        }
        return Node{std::move(elements)};
    }
    Node::Object members;
    for (auto it = value.begin(); it != value.end(); ++it) {
        Node child = TRY(node_of(it.value(), depth + 1));
        members.push_back({.key = it.key(), .value = std::move(child)});
    }
    return Node{std::move(members)};
}

template <class Json>
Json value_of(Node&& node) {
    return std::visit(
        []<class Content>(Content& content) -> Json {
            if constexpr (std::is_same_v<Content, Node::Array>) {
                Json array = Json::array();
                for (Node& element : content) {
                    array.push_back(value_of<Json>(std::move(element)));
                }
                return array;
            } else if constexpr (std::is_same_v<Content, Node::Object>) {
                Json object = Json::object();
                if constexpr (std::is_same_v<Json, Ordered>) {
                    // Growing an ordered object copies its members, subtrees and all.
                    object.template get_ref<Ordered::object_t&>().reserve(content.size());
                }
                for (Member& entry : content) {
                    object[std::move(entry.key)] = value_of<Json>(std::move(entry.value));
                }
                return object;
            } else {
                return Json(std::move(content));
            }
        },
        node.content);
}

}  // namespace

Result<Node> to_node(const Value& value) {
    return node_of(value, 0);
}
Result<Node> to_node(const Ordered& value) {
    return node_of(value, 0);
}

void move_into(Node node, Value& out) {
    out = value_of<Value>(std::move(node));
}
void move_into(Node node, Ordered& out) {
    out = value_of<Ordered>(std::move(node));
}

tl::unexpected<CoreError> invalid_json(std::string message) {
    return fail(kErrorCode, std::move(message));
}

tl::unexpected<CoreError> invalid_json_at(std::string_view message, std::string_view text,
                                          std::size_t offset) {
    const std::string_view consumed = text.substr(0, offset);
    const auto line = 1 + std::ranges::count(consumed, '\n');
    const std::size_t last_break = consumed.rfind('\n');
    const std::size_t line_start = last_break == std::string_view::npos ? 0 : last_break + 1;
    return invalid_json(
        fmt::format("{} at line {} column {}", message, line, consumed.size() - line_start));
}

}  // namespace talvine::json::detail
