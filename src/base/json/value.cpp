/*
 * Parses text into JSON trees and reads typed content out of them. Parsing builds a tree of nodes
 * first and then moves it into the JSON type asked for. The accessors for `Value` and `Ordered`
 * share templates, so both types follow the same rules. They test the type before they fetch, and
 * a mismatch yields an empty optional.
 */
#include "base/json/value.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/json/node.hpp"

namespace talvine::json {
namespace {

template <class Json>
Result<Json> parse_as(std::string_view text,
                      std::size_t max_values = std::numeric_limits<std::size_t>::max()) {
    detail::Node root = TRY(detail::parse_nodes(text, max_values));
    Json value;
    detail::move_into(std::move(root), value);
    return value;
}

template <class Json>
const Json& member_of(const Json& object, std::string_view key) {
    // Outlives the call, so a reference to it can be returned. `find` gives `end()` for a value
    // that is no object, which leads here as well.
    static const Json absent;
    const auto found = object.find(std::string(key));
    return found == object.end() ? absent : *found;
}

template <class Json>
std::optional<bool> bool_of(const Json& value) {
    return value.is_boolean() ? std::optional(value.template get<bool>()) : std::nullopt;
}

template <class Integer, class Json>
std::optional<Integer> integer_of(const Json& value) {
    const auto if_it_fits = [](auto number) {
        return std::in_range<Integer>(number) ? std::optional(static_cast<Integer>(number))
                                              : std::nullopt;
    };
    // Must come first, because `is_number_integer` is also true for unsigned numbers, and fetching
    // 18446744073709551615 as signed would turn it into -1. Here the range check rejects it for a
    // signed 64-bit result, just as the check below rejects -1 for an unsigned one.
    if (value.is_number_unsigned()) {
        return if_it_fits(value.template get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return if_it_fits(value.template get<std::int64_t>());
    }
    return std::nullopt;
}

// Integers are accepted too; beyond 2^53 they may be rounded.
template <class Json>
std::optional<double> real_of(const Json& value) {
    return value.is_number() ? std::optional(value.template get<double>()) : std::nullopt;
}

template <class Json>
std::optional<std::string_view> string_of(const Json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return value.template get_ref<const std::string&>();
}

}  // namespace

Result<Value> parse(std::string_view text, std::size_t max_values) {
    return parse_as<Value>(text, max_values);
}
Result<Ordered> parse_ordered(std::string_view text) {
    return parse_as<Ordered>(text);
}

bool identical(const Value& left, const Value& right) {
    if (left.is_array() && right.is_array()) {
        return std::equal(left.begin(), left.end(), right.begin(), right.end(), identical);
    }
    if (left.is_object() && right.is_object()) {
        // Compares the members pairwise in stored order; a difference in their number also makes
        // the objects unequal.
        return std::ranges::equal(left.get_ref<const Value::object_t&>(),
                                  right.get_ref<const Value::object_t&>(),
                                  [](const auto& a, const auto& b) {
                                      return a.first == b.first && identical(a.second, b.second);
                                  });
    }
    // The same number may be stored as signed or unsigned, so the content is compared. Both views
    // are needed: -1 and -2 are equally empty as unsigned. An integer fits at least one of them,
    // so it cannot match a real or a text, for which both are empty.
    if (left.is_number_integer() || right.is_number_integer()) {
        return as_i64(left) == as_i64(right) && as_u64(left) == as_u64(right);
    }
    return left == right;
}

const Value& member(const Value& object, std::string_view key) {
    return member_of(object, key);
}
const Ordered& member(const Ordered& object, std::string_view key) {
    return member_of(object, key);
}

std::optional<bool> as_bool(const Value& value) {
    return bool_of(value);
}
std::optional<bool> as_bool(const Ordered& value) {
    return bool_of(value);
}
std::optional<std::int64_t> as_i64(const Value& value) {
    return integer_of<std::int64_t>(value);
}
std::optional<std::int64_t> as_i64(const Ordered& value) {
    return integer_of<std::int64_t>(value);
}
std::optional<std::uint64_t> as_u64(const Value& value) {
    return integer_of<std::uint64_t>(value);
}
std::optional<std::uint64_t> as_u64(const Ordered& value) {
    return integer_of<std::uint64_t>(value);
}
std::optional<double> as_f64(const Value& value) {
    return real_of(value);
}
std::optional<double> as_f64(const Ordered& value) {
    return real_of(value);
}
std::optional<std::string_view> as_string(const Value& value) {
    return string_of(value);
}
std::optional<std::string_view> as_string(const Ordered& value) {
    return string_of(value);
}

}  // namespace talvine::json
