/*
 * Turns a client's control changes into a new control map for a draft. Control groups are first
 * flattened to plain names, and the flat map is what the merge step looks up in the catalogue, so
 * the flattening has to come first. The first bad name or value ends the call with an error and no
 * partial map is returned. A separate comparison of two maps tells whether glyphs may move,
 * leaving ink and camera controls out of account.
 */
#include "mcp/editing/control_changes.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/decimal.hpp"
#include "base/json/record.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "core/export/blur_settings.hpp"
#include "mcp/engine/control_mapping.hpp"
#include "mcp/error.hpp"
#include "mcp/inputs/control_catalog.hpp"
#include "mcp/reply_text.hpp"

namespace talvine::mcp::controls {
namespace {

// Both bounds are inclusive. An entry's "step" is tested only for being there: its own value is
// not read, and its presence asks that the number pass `is_in_tenths`.
bool fits_range(const json::Value& entry, const json::Value& value) {
    const std::optional<double> number = json::as_f64(value);
    return number && number >= json::as_f64(json::member(entry, "min")) &&
           number <= json::as_f64(json::member(entry, "max")) &&
           (!entry.contains("step") || is_in_tenths(*number));
}

// Only bytes from space to tilde pass, so one byte is one character and `size()` can be held
// against "maxLength" directly.
bool fits_text(const json::Value& entry, std::string_view text) {
    return !is_blank(text) && text.size() <= json::as_u64(json::member(entry, "maxLength")) &&
           std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; });
}

bool fits_choice(const json::Value& entry, const json::Value& value) {
    return std::ranges::any_of(json::member(entry, "values"), [&](const json::Value& choice) {
        return json::identical(choice, value);
    });
}

// The value has to read as a `Gradient` and then meet the export rules too, so a well-formed
// gradient can still be refused.
bool fits_gradient(const json::Value& value) {
    const auto gradient = json::read<Gradient>(value);
    return gradient && exporting::validate_gradient(*gradient);
}

bool fits(const json::Value& entry, const json::Value& value, std::span<const std::string> fonts) {
    const std::string_view type = text_at(entry, "type");
    if (type == "boolean") return value.is_boolean();
    if (type == "integer") return value.is_number_integer() && fits_range(entry, value);
    if (type == "number") return fits_range(entry, value);
    if (type == "choice") return fits_choice(entry, value);
    if (type == "focus_gradient") return fits_gradient(value);

    // The types left hold text. A type that matches no name here ends as false, so an entry of an
    // unknown type accepts no value.
    const std::optional<std::string_view> text = json::as_string(value);
    if (!text) return false;
    if (type == "string") return fits_text(entry, *text);
    if (type == "color") return parse_ink(*text).has_value();
    return type == "font" && is_one_of(*text, fonts);
}

json::Value layout_controls(const json::Value& controls) {
    json::Value kept = json::Value::object();
    for (const auto& [name, value] : controls.items()) {
        if (!is_in_group(name, "ink") && !is_in_group(name, "camera")) kept[name] = value;
    }
    return kept;
}

}  // namespace

Result<json::Value> resolve_changes(const json::Value::object_t& changes) {
    json::Value flat = json::Value::object();
    // `emplace` leaves an existing name alone and reports it, so a control given both on its own
    // and inside its group is refused instead of one value silently winning.
    const auto add = [&flat](const std::string& name, const json::Value& value) -> Result<> {
        if (flat.emplace(name, value).second) return {};
        return refuse(fmt::format("Duplicate control {}", name));
    };
    for (const auto& [key, value] : changes) {
        // "ink" names both a group and a control; only its value tells which is meant.
        if (!find_group(key) || !value.is_object()) {
            // The name is not looked up here; an unknown one is caught by `validate_changes`. A
            // null goes through as well, because it later means removal.
            TRY(add(key, value));
            continue;
        }
        if (value.empty()) return refuse(fmt::format("Empty control group {}", key));
        for (const auto& [name, member] : value.items()) {
            if (!is_in_group(name, key)) {
                return refuse(fmt::format("Unknown control {} in group {}", name, key));
            }
            TRY(add(name, member));
        }
    }
    return flat;
}

Result<json::Value> validate_changes(const json::Value& stored, const json::Value& changes,
                                     std::span<const std::string> fonts) {
    if (changes.empty()) return refuse("Supply at least one control");
    // The merge works on a copy, so a refusal halfway through leaves `stored` as it was.
    json::Value merged = stored;
    for (const auto& [name, value] : changes.items()) {
        const json::Value* entry = find_control(name);
        if (!entry) return refuse(fmt::format("Unknown control {}; use describe_controls", name));
        // This comes after the catalogue lookup, so removing an unknown name is an error. It comes
        // before `fits`, which would refuse a null for a type such as "boolean".
        if (value.is_null()) {
            merged.erase(name);
            continue;
        }
        if (!fits(*entry, value, fonts)) {
            return refuse(fmt::format("Invalid {}; expected {}", name, json::dump(*entry)));
        }
        // 30.0 in place of 30 must not count as a change, which would drop the glyph edits.
        const bool same_number = text_at(*entry, "type") == "number" &&
                                 json::as_f64(json::member(merged, name)) == json::as_f64(value);
        // With 30 stored and 30.0 sent, the stored 30 stays, and `changes_layout` finds the two
        // maps identical.
        if (!same_number) merged[name] = value;
    }
    return merged;
}

// A name present on one side only counts as a difference, so adding or removing a control outside
// the two excluded groups is a layout change.
bool changes_layout(const json::Value& before, const json::Value& after) {
    return !json::identical(layout_controls(before), layout_controls(after));
}

}  // namespace talvine::mcp::controls
