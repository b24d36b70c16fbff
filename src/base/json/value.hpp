#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/fwd.hpp"
#include "base/result.hpp"

/// Reading, writing and inspecting plain JSON values. Nothing here throws.
namespace talvine::json {

/// Parses one JSON document of valid UTF-8, nested at most 128 deep. A repeated key keeps its last
/// value. Error messages end with the line and the column. Text of small values takes many times
/// its length to hold, so the parse fails once it meets more than `max_values` values (elements,
/// member values and the document itself), before it builds the rest.
Result<Value> parse(std::string_view text,
                    std::size_t max_values = std::numeric_limits<std::size_t>::max());
Result<Ordered> parse_ordered(std::string_view text);

/// Compact text. Reals get their shortest digits and always a fraction or an exponent; infinities
/// and NaN become null, and bytes that are not UTF-8 become U+FFFD.
std::string dump(const Value& value);
std::string dump(const Ordered& value);

/// Writes the members of a compact object one after another, each value as `dump` writes it, for
/// text that is put together without a tree. Keys are written as they stand; the braces are the
/// caller's.
class MemberWriter {
public:
    explicit MemberWriter(std::string& out) : out_(out) {}

    MemberWriter& string(std::string_view key, std::string_view value);
    /// Null when absent.
    MemberWriter& string_or_null(std::string_view key, const std::optional<std::string>& value);
    MemberWriter& real(std::string_view key, double value);
    MemberWriter& integer(std::string_view key, std::uint64_t value);

private:
    void key(std::string_view key);

    std::string& out_;
    bool first_ = true;
};

/// As `dump`, with one member a line, indented by two spaces.
std::string dump_pretty(const Ordered& value);

/// Equal in type as well as in value: unlike `==`, this tells 1 from 1.0.
bool identical(const Value& left, const Value& right);

/// The member `key`, or a null value if there is none or `object` is no object.
const Value& member(const Value& object, std::string_view key);
const Ordered& member(const Ordered& object, std::string_view key);

/// The content of a value if it has that type and fits. A real is never an integer.
std::optional<bool> as_bool(const Value& value);
std::optional<bool> as_bool(const Ordered& value);
std::optional<std::int64_t> as_i64(const Value& value);
std::optional<std::int64_t> as_i64(const Ordered& value);
std::optional<std::uint64_t> as_u64(const Value& value);
std::optional<std::uint64_t> as_u64(const Ordered& value);
std::optional<double> as_f64(const Value& value);
std::optional<double> as_f64(const Ordered& value);

/// The view lives as long as `value`.
std::optional<std::string_view> as_string(const Value& value);
std::optional<std::string_view> as_string(const Ordered& value);

}  // namespace talvine::json
