/*
 * Changes a newline-separated list of JSON tool calls by one step: a call is added, removed or
 * altered. New values follow the input schema of the tool concerned, and a change walks down a
 * call's arguments beside that schema until it replaces or mutates one value. Both paths pass each
 * schema through `resolve` before reading its keywords, and both need `root_` set to the tool's
 * schema first, since references are looked up there.
 */
#include "call_mutator.hpp"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "base/json/value.hpp"
#include "base/strings.hpp"
#include "client.hpp"
#include "mcp/inputs/control_catalog.hpp"
#include "target.hpp"

namespace talvine::fuzz {
namespace {

using json::member;
using json::Value;

// Limits additions only: a longer list that comes in is still changed or loses a call, but gains
// none.
constexpr std::size_t kMaxCalls = 4;
constexpr std::size_t kMaxNewItems = 4;
constexpr std::size_t kMaxTextGrowth = 64;

constexpr auto kEdgeIntegers = std::to_array<std::int64_t>(
    {-1, 127, 255, 65'535, INT32_MIN, INT32_MAX, UINT32_MAX, INT64_MIN, INT64_MAX});
// 1e-40 is below the smallest normal float, 3e38 is just within a float's range, and 1e308 fits a
// double but overflows a float.
constexpr std::array kEdgeReals{-0.0, 1e-40, 0.999'999, 3e38, -3e38, 1e308};

/// The tuning tool's schema leaves `changes` open; the catalog of controls says what it takes.
const Value& changes_schema() {
    static const Value schema = [] {
        Value properties;
        for (const Value& group : mcp::controls::catalog()) {
            for (const auto& [name, control] : group.items()) {
                properties[name] = {{"type", control["type"]},
                                    {"enum", member(control, "values")},
                                    {"minimum", member(control, "min")},
                                    {"maximum", member(control, "max")}};
            }
        }
        return Value{{"type", "object"}, {"properties", properties}};
    }();
    return schema;
}

class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    // `bound` must not be zero, as the remainder would be undefined; callers rule out empty ranges
    // first.
    std::size_t below(std::size_t bound) { return random_() % bound; }
    bool one_in(std::size_t count) { return below(count) == 0; }

    std::string new_call() {
        const auto& [name, tool] = pick(all_tools());
        root_ = &tool.definition["inputSchema"];
        const Value params{{"name", name}, {"arguments", generate("", *root_)}};
        return json::dump(
            Value{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", params}});
    }

    /// A line that is no call of a known tool gives way to one.
    std::string changed_call(std::string_view line) {
        // A line that does not parse becomes a null value, in which no tool name is found, so it
        // ends in `new_call` as well.
        Value request = json::parse(line).value_or(Value());
        const auto name = json::as_string(member(member(request, "params"), "name"));
        const auto tool = all_tools().find(name.value_or(""));
        if (tool == all_tools().end()) return new_call();
        root_ = &tool->second.definition["inputSchema"];
        // Missing arguments are created here as null, which `change` then fills with a generated
        // value.
        change(request["params"]["arguments"], "", *root_);
        return json::dump(request);
    }

private:
    template <class Range>
    const typename Range::value_type& pick(const Range& range) {
        return *std::next(range.begin(), static_cast<std::ptrdiff_t>(below(range.size())));
    }

    /// Follows references, and takes one of several alternatives.
    const Value& resolve(std::string_view key, const Value& schema) {
        // Comes before the reference lookup, so the schema declared for this member is never
        // consulted.
        if (key == "changes") return changes_schema();
        if (const auto reference = json::as_string(member(schema, "$ref")))
            return resolve("", (*root_)["$defs"][reference->substr(reference->rfind('/') + 1)]);
        for (const char* keyword : {"anyOf", "oneOf"}) {
            if (!schema.contains(keyword)) continue;
            const Value& alternative = pick(schema[keyword]);
            // Drawing the null alternative falls back to the first one listed: an integer-or-null
            // member always resolves to the integer.
            const bool null = member(alternative, "type") == "null";
            return resolve("", null ? schema[keyword].front() : alternative);
        }
        // NOLINTNEXTLINE(bugprone-return-const-ref-from-parameter): schemas are never temporaries.
        return schema;
    }

    /// Changes one thing at or below `value`, which is the member `key` or an item of it.
    void change(Value& value, const std::string& key, const Value& declared) {
        const Value& schema = resolve(key, declared);
        const Value& properties = member(schema, "properties");
        if (value.is_object() && !properties.empty()) {
            // Taking names from the value itself also reaches members that the schema doesn't
            // declare. An empty object must use the declared names, or `below` would get zero.
            const Value& names = value.empty() || one_in(2) ? properties : value;
            const std::string name = std::next(names.begin(), below(names.size())).key();
            if (value.contains(name) && one_in(8)) {
                value.erase(name);
            } else {
                // Indexing adds an absent member as null, and the recursive call then generates
                // it; this is how optional members appear.
                change(value[name], name, member(properties, name));
            }
        } else if (value.is_array() && !value.empty() && !one_in(4)) {
            change(value[below(value.size())], key, member(schema, "items"));
        } else if (value.is_string() && !schema.contains("enum") && !one_in(4)) {
            value = changed_text(value);
        } else {
            value = generate(key, schema);
        }
    }

    Value generate(const std::string& key, const Value& declared) {
        const Value& schema = resolve(key, declared);
        if (schema.contains("const")) return schema["const"];
        // Asks whether the list is empty, not whether it is there: `changes_schema` writes an
        // "enum" key for every control, with or without values.
        if (!member(schema, "enum").empty()) return pick(schema["enum"]);
        const Value& types = member(schema, "type");
        const Value& type = types.is_array() ? types.front() : types;
        if (type == "object") return new_object(schema);
        if (type == "array") return new_array(key, schema);
        if (type == "boolean") return one_in(2);
        if (type == "integer" || type == "number") return new_number(schema, type == "number");
        return new_text(key);
    }

    Value new_object(const Value& schema) {
        Value object = Value::object();
        const Value& properties = member(schema, "properties");
        for (const auto& [name, property] : properties.items()) {
            const bool required = is_one_of(name, member(schema, "required"));
            // Required members are always written. Of the others, about one is expected in total:
            // each of five optional properties has a chance of one in five.
            if (required || one_in(properties.size())) object[name] = generate(name, property);
        }
        return object;
    }

    Value new_array(const std::string& key, const Value& schema) {
        // A declared minimum is the exact count; otherwise the array gets 0 to 4 items.
        const std::size_t count =
            json::as_u64(member(schema, "minItems")).value_or(below(kMaxNewItems + 1));
        Value array = Value::array();
        while (array.size() < count)
            array.push_back(generate(key, member(schema, "items")));
        return array;
    }

    /// Mostly a revision, an index or a place on a small page; else a bound or an edge of its type.
    Value new_number(const Value& schema, bool real) {
        const Value& bound = member(schema, one_in(2) ? "minimum" : "maximum");
        if (bound.is_number() && one_in(4)) return bound;
        if (one_in(6)) return real ? Value(pick(kEdgeReals)) : Value(pick(kEdgeIntegers));
        const std::size_t small = below(one_in(2) ? 4 : 256);
        // Gives tenths up to 25.5, so 37 becomes 3.7; the other half of the time a real stays a
        // whole number.
        if (real && one_in(2)) return static_cast<double>(small) / 10;
        return small;
    }

    std::string new_text(const std::string& key) {
        if (key == "draft_id" && one_in(2)) return "$photo_draft_id";
        if (key == "cursor") return "$next_cursor";
        if (key.ends_with("_path")) return "$" + key;
        // Matches anywhere in the key, and the first match in the order of `kIdKeys` wins.
        for (const std::string_view id : kIdKeys) {
            if (contains(key, id)) return "$" + std::string(id);
        }
        return changed_text("a");
    }

    static std::string changed_text(std::string text) {
        const std::size_t size = text.size();
        // Makes room before the pointer is taken, since growing may move the buffer. The mutator
        // returns the new length, to which the text is then cut: "a" is widened to 65 bytes and
        // may come back at any length up to that. The bytes need not be valid UTF-8.
        text.resize(size + kMaxTextGrowth);
        auto* bytes = reinterpret_cast<std::uint8_t*>(text.data());
        text.resize(LLVMFuzzerMutate(bytes, size, text.size()));
        return text;
    }

    std::mt19937 random_;
    /// The schema of the tool in hand, which holds the definitions that its parts refer to.
    const Value* root_ = nullptr;
};

}  // namespace

std::string mutate_calls(std::string_view lines, unsigned seed) {
    Mutator mutator(seed);
    const std::vector<std::string_view> given = split_lines(lines);
    std::vector<std::string> calls(given.begin(), given.end());
    // The empty list is handled first because picking a position needs at least one call. A list
    // of one is never shortened, so the result always holds a call. With two calls, the odds are
    // 10% to add, 18% to remove and 72% to change.
    if (calls.empty() || (calls.size() < kMaxCalls && mutator.one_in(10))) {
        calls.push_back(mutator.new_call());
    } else if (const std::size_t at = mutator.below(calls.size());
               calls.size() > 1 && mutator.one_in(5)) {
        calls.erase(calls.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
        calls[at] = mutator.changed_call(calls[at]);
    }
    return join(calls, "\n");
}

}  // namespace talvine::fuzz
