/*
 * Fills C++ objects from a `Node` tree, guided by a `Shape` that says what each piece must be.
 * Values are first turned into nodes and text is parsed into them; then `Reader::read` picks a
 * `read_kind` by the kind of shape and recurses through lists, maps, records and choices. Targets
 * travel as `void*`, so shape and pointer must belong to the same type. The first fault ends the
 * reading, except that an untagged choice goes on to its next alternative, and it can leave the
 * target partly written.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/json/node.hpp"
#include "base/json/shape_of.hpp"
#include "base/json/value.hpp"
#include "base/number_text.hpp"

namespace talvine::json::detail {
namespace {

/// Why reading stopped, and at which byte if the source was text.
struct Fault {
    std::string message;
    // Lies just past the piece blamed, as the offsets in `Node` do. `read_from` drops it, having
    // no text to point into.
    std::size_t offset;
};

using Outcome = Result<void, Fault>;
using Members = std::vector<const Member*>;

constexpr std::string_view kFewerElements = "fewer elements in array";

Outcome fault(std::size_t offset, std::string message) {
    return fail(Fault{std::move(message), offset});
}

struct FoundText {
    std::string operator()(std::nullptr_t) const { return "null"; }
    std::string operator()(bool flag) const { return fmt::format("boolean `{}`", flag); }
    std::string operator()(std::uint64_t number) const {
        return fmt::format("integer `{}`", number);
    }
    std::string operator()(std::int64_t number) const {
        return fmt::format("integer `{}`", number);
    }
    std::string operator()(double number) const {
        // In full, and with a decimal even when whole: "100000000000000000000.0", "0.00000015".
        std::string digits = format_shortest(number);
        // The decimal tells a whole double from an integer: 3.0 shows as `3.0`, not `3`. Infinity
        // and NaN are left without one.
        if (std::isfinite(number) && digits.find('.') == std::string::npos) digits += ".0";
        return fmt::format("floating point `{}`", digits);
    }
    std::string operator()(const std::string& text) const { return "string " + dump(Value(text)); }
    std::string operator()(const Node::Array&) const { return "sequence"; }
    std::string operator()(const Node::Object&) const { return "map"; }
};

// Blames `head_end`, so a misplaced object is reported at its opening brace and not at its far
// end.
Outcome invalid(std::string_view what, const Node& node, std::string_view expected) {
    return fault(node.head_end, fmt::format("invalid {}: {}, expected {}", what,
                                            std::visit(FoundText{}, node.content), expected));
}

Outcome invalid_type(const Node& node, std::string_view expected) {
    return invalid("type", node, expected);
}

Outcome invalid_value(const Node& node, std::string_view expected) {
    return invalid("value", node, expected);
}

Outcome invalid_length(const Node& node, std::size_t length, std::string_view expected) {
    return fault(node.end, fmt::format("invalid length {}, expected {}", length, expected));
}

/// "`a`", "`a` or `b`", or "one of `a`, `b`, `c`".
template <class Row>
std::string list_names(const std::vector<Row>& rows, std::string_view Row::*name) {
    // The pointer to member lets one function list enum texts, variant tags and field names.
    const std::string_view separator = rows.size() == 2 ? " or " : ", ";
    std::string list = rows.size() > 2 ? "one of " : "";
    for (const Row& row : rows) {
        list += fmt::format("{}`{}`", &row == &rows.front() ? "" : separator, row.*name);
    }
    return list;
}

Outcome unknown(std::string_view what, std::string_view name, std::size_t offset,
                std::string_view expected) {
    return fault(offset, fmt::format("unknown {} `{}`, expected {}", what, name, expected));
}

// `Content` is what the node must hold, with no conversion between kinds, and `Stored` is the type
// behind `out`. They differ for a path, which is assigned from a string.
template <class Stored, class Content>
Outcome read_exactly(const Node& node, void* out, std::string_view expected) {
    const Content* content = node.get_if<Content>();
    if (content == nullptr) {
        return invalid_type(node, expected);
    }
    as<Stored>(out) = *content;
    return {};
}

// Integers are accepted too, since the parser stores `3` as one. The cast may round: 16777217 read
// as a `float` becomes 16777216.
template <class Real>
Outcome read_real(const Node& node, void* out, std::string_view expected) {
    if (const auto* real = node.get_if<double>()) {
        as<Real>(out) = static_cast<Real>(*real);
    } else if (const auto* natural = node.get_if<std::uint64_t>()) {
        as<Real>(out) = static_cast<Real>(*natural);
    } else if (const auto* negative = node.get_if<std::int64_t>()) {
        as<Real>(out) = static_cast<Real>(*negative);
    } else {
        return invalid_type(node, expected);
    }
    return {};
}

// The keys of such a record mix with those of the records inside it, so it has no order to match
// an array against, and a key it does not know may still belong to one of them.
bool embeds_a_record(const RecordShape& shape) {
    return std::ranges::count(shape.fields, Presence::Embedded, &FieldShape::presence) > 0;
}

/// The variant that a string, or an object of one key, names.
struct NamedVariant {
    // Views a string inside the node, so it is valid only while the tree lives.
    std::string_view name;
    std::size_t offset = 0;
    /// Null for the string form.
    const Node* body = nullptr;
};

// Only `read_variant_name` looks at this, to word its fault by where the node came from.
enum class Source { Value, Text };

class Reader {
public:
    explicit Reader(Source source) : source_(source) {}

    // Overload resolution picks the `read_kind`, so each alternative of `shape.kind` needs a
    // matching one.
    Outcome read(const Shape& shape, const Node& node, void* out) const {
        return std::visit([&](const auto& kind) { return read_kind(kind, node, out); }, shape.kind);
    }

private:
    static Outcome read_kind(Scalar scalar, const Node& node, void* out) {
        switch (scalar) {
            case Scalar::Boolean: return read_exactly<bool, bool>(node, out, "a boolean");
            case Scalar::F32: return read_real<float>(node, out, "f32");
            case Scalar::F64: return read_real<double>(node, out, "f64");
            case Scalar::Text: return read_exactly<std::string, std::string>(node, out, "a string");
            case Scalar::Path:
                return read_exactly<std::filesystem::path, std::string>(node, out, "path string");
            // `move_into` takes its node by value, so this copies the subtree. The original has to
            // stay whole, because an untagged choice may read it again for its next alternative.
            case Scalar::FreeValue: move_into(node, as<Value>(out)); break;
            case Scalar::FreeOrdered: move_into(node, as<Ordered>(out)); break;
        }
        return {};
    }

    static Outcome read_kind(const IntegerShape& shape, const Node& node, void* out) {
        const auto* natural = node.get_if<std::uint64_t>();
        const auto* negative = node.get_if<std::int64_t>();
        if (natural == nullptr && negative == nullptr) {
            return invalid_type(node, shape.name);
        }
        // A signed node is always negative and an unsigned one never is, so one bound is enough
        // for each. With a range of -128 to 127, 200 fails on `max` and -129 on `min`. A double
        // was refused above, even 3.0.
        if (natural != nullptr ? *natural > shape.max : *negative < shape.min) {
            return invalid_value(node, shape.name);
        }
        // A negative travels as its two's complement bits: `store` receives -1 as
        // 18446744073709551615.
        shape.store(out, natural != nullptr ? *natural : static_cast<std::uint64_t>(*negative));
        return {};
    }

    Outcome read_kind(const OptionalShape& shape, const Node& node, void* out) const {
        if (node.is_null()) {
            shape.clear(out);
            return {};
        }
        return read(shape.inner(), node, shape.emplace(out));
    }

    Outcome read_kind(const ListShape& shape, const Node& node, void* out) const {
        const auto expected = [&] {
            return shape.fixed_length ? fmt::format("an array of length {}", *shape.fixed_length)
                                      : "a sequence";
        };
        const auto* elements = node.get_if<Node::Array>();
        if (elements == nullptr) {
            return invalid_type(node, expected());
        }
        const std::size_t given = elements->size();
        // Without a fixed length this equals `given`, so the check after the loop can fail only
        // for fixed arrays.
        const std::size_t wanted = shape.fixed_length.value_or(given);
        shape.clear(out);
        // Reads the elements both sides have before judging the length, so a bad element is
        // reported ahead of a wrong count. For a length of 3, two good elements give "invalid
        // length 2, expected an array of length 3", and four give "invalid length 4, expected
        // fewer elements in array".
        for (std::size_t index = 0; index < std::min(given, wanted); ++index) {
            TRY(read(shape.element(), (*elements)[index], shape.place(out, index)));
        }
        if (given != wanted) {
            return invalid_length(node, given, given < wanted ? expected() : kFewerElements);
        }
        return {};
    }

    Outcome read_kind(const MapShape& shape, const Node& node, void* out) const {
        const auto* members = node.get_if<Node::Object>();
        if (members == nullptr) {
            return invalid_type(node, "a map");
        }
        shape.clear(out);
        for (const Member& entry : *members) {
            TRY(read(shape.mapped(), entry.value, shape.place(out, entry.key)));
        }
        return {};
    }

    // Accepts `"a"` and `{"a": null}` alike and refuses any other body, though an unknown name is
    // reported first. `out` is written last, so a fault leaves it as it was.
    Outcome read_kind(const EnumShape& shape, const Node& node, void* out) const {
        NamedVariant variant;
        TRY(read_variant_name(node, variant));
        const auto value = enum_value(shape, variant.name);
        if (!value) {
            return unknown("variant", variant.name, variant.offset,
                           list_names(shape.entries, &EnumShape::Entry::text));
        }
        if (variant.body != nullptr && !variant.body->is_null()) {
            return invalid_type(*variant.body, "unit");
        }
        shape.store(out, *value);
        return {};
    }

    Outcome read_kind(const RecordShape& shape, const Node& node, void* out) const {
        return read_record(shape, shape.name, node, out);
    }

    Outcome read_kind(const ChoiceShape& shape, const Node& node, void* out) const {
        if (shape.tagged) {
            return read_tagged(shape, node, out);
        }
        // Order decides: an `f64` listed before an integer would take 3 as well. `emplace` starts
        // a new alternative each time, which discards what a failed attempt left behind. The
        // faults of the attempts are dropped too, so the message below names only the choice.
        for (const ChoiceShape::Alternative& alternative : shape.alternatives) {
            if (read(alternative.shape(), node, alternative.emplace(out))) {
                return {};
            }
        }
        return fault(node.end,
                     fmt::format("data did not match any variant of untagged enum {}", shape.name));
    }

    // Serves enums and tagged choices. A string is blamed at its closing quote, an object at the
    // end of its key. The tree keeps repeated keys, so `{"a":1,"a":2}` counts as two and is
    // refused.
    Outcome read_variant_name(const Node& node, NamedVariant& out) const {
        if (const auto* text = node.get_if<std::string>()) {
            out = {*text, node.end, nullptr};
            return {};
        }
        const auto* members = node.get_if<Node::Object>();
        if (members != nullptr && members->size() == 1) {
            const Member& only = members->front();
            out = {only.key, only.key_end, &only.value};
            return {};
        }
        if (source_ == Source::Text) {
            return fault(node.head_end, "expected value");
        }
        return members != nullptr ? invalid_value(node, "map with a single key")
                                  : invalid_type(node, "string or map");
    }

    Outcome read_tagged(const ChoiceShape& shape, const Node& node, void* out) const {
        using Alternative = ChoiceShape::Alternative;
        NamedVariant variant;
        TRY(read_variant_name(node, variant));
        const auto chosen = std::ranges::find(shape.alternatives, variant.name, &Alternative::tag);
        if (chosen == shape.alternatives.end()) {
            return unknown("variant", variant.name, variant.offset,
                           list_names(shape.alternatives, &Alternative::tag));
        }
        if (variant.body == nullptr) {
            return fault(node.end, "invalid type: unit variant, expected struct variant");
        }
        // Records bypass `read` so that messages can name the variant, as in "struct variant
        // Name::tag".
        if (const auto* body = std::get_if<RecordShape>(&chosen->shape().kind)) {
            return read_record(*body, fmt::format("variant {}::{}", shape.name, chosen->tag),
                               *variant.body, chosen->emplace(out));
        }
        return read(chosen->shape(), *variant.body, chosen->emplace(out));
    }

    /// `name` is what messages put after "struct".
    Outcome read_record(const RecordShape& shape, std::string_view name, const Node& node,
                        void* out) const {
        // Must come before any field is read, as it gives defaulted members their values. Embedded
        // records are filled by `take_members`, which does not reset them, so this call has to
        // serve them too.
        shape.reset(out);
        if (node.get_if<Node::Object>() != nullptr) {
            return read_object(shape, node, out);
        }
        if (node.get_if<Node::Array>() != nullptr && !embeds_a_record(shape)) {
            return read_positional(shape, name, node, out);
        }
        return invalid_type(node, fmt::format("struct {}", name));
    }

    // The caller has made sure that the node is an array and that no field is embedded. Only
    // defaulted fields may be left off the end; an optional one needs at least a `null`. With `a`
    // required and `b` defaulted, `[1]` is enough, `[]` is not, and `[1,2,3]` fails after both
    // fields are read.
    Outcome read_positional(const RecordShape& shape, std::string_view name, const Node& node,
                            void* out) const {
        const Node::Array& elements = *node.get_if<Node::Array>();
        const std::size_t count = shape.fields.size();
        for (std::size_t index = 0; index < count; ++index) {
            if (index < elements.size()) {
                TRY(read_field(shape.fields[index], elements[index], out));
            } else if (shape.fields[index].presence != Presence::Defaulted) {
                return invalid_length(
                    node, index,
                    fmt::format("struct {} with {} element{}", name, count, count == 1 ? "" : "s"));
            }
        }
        if (elements.size() > count) {
            return invalid_length(node, elements.size(), kFewerElements);
        }
        return {};
    }

    Outcome read_object(const RecordShape& shape, const Node& node, void* out) const {
        Members members;
        for (const Member& entry : *node.get_if<Node::Object>()) {
            members.push_back(&entry);
        }
        // Without embedded records an unknown key can be refused on the spot, with the valid names
        // listed. Otherwise it may belong to an embedded record, so the verdict waits until each
        // has taken its keys and is placed at the end of the object. Only the outer record's
        // `skips_unknown_keys` is asked.
        const bool refuses_at_once = !shape.skips_unknown_keys && !embeds_a_record(shape);
        TRY(take_members(shape, members, refuses_at_once, node.end, out));
        if (!shape.skips_unknown_keys && !members.empty()) {
            return fault(node.end, fmt::format("unknown field `{}`", members.front()->key));
        }
        return {};
    }

    /// Reads the record's own keys, then offers the rest to the records it embeds. What nobody
    /// takes remains in `members`.
    Outcome take_members(const RecordShape& shape, Members& members, bool refuses_unknown,
                         std::size_t object_end, void* out) const {
        std::vector<bool> seen(shape.fields.size());
        // `exchange` empties `members` while the loop walks the old list, so keys not owned here
        // can be put back in order: from `x`, `a`, `y` with a field `a`, it keeps `x`, `y`. A name
        // shared with an embedded record goes to the outer one.
        for (const Member* entry : std::exchange(members, {})) {
            const auto field = std::ranges::find_if(shape.fields, [&](const FieldShape& candidate) {
                return candidate.presence != Presence::Embedded && candidate.name == entry->key;
            });
            if (field == shape.fields.end()) {
                if (refuses_unknown) {
                    return unknown("field", entry->key, entry->key_end,
                                   list_names(shape.fields, &FieldShape::name));
                }
                members.push_back(entry);
                continue;
            }
            const auto index = static_cast<std::size_t>(field - shape.fields.begin());
            // A repeated key of an embedded record passes by here and is caught when that record
            // takes its turn, with a `seen` of its own.
            if (seen[index]) {
                return fault(entry->key_end, fmt::format("duplicate field `{}`", entry->key));
            }
            seen[index] = true;
            TRY(read_field(*field, entry->value, out));
        }
        // Runs before the embedded records are read, so a field missing here is reported ahead of
        // any fault in them.
        TRY(settle_absent_fields(shape, seen, object_end, out));
        for (const FieldShape& field : shape.fields) {
            if (field.presence == Presence::Embedded) {
                // Refusal is off because a key unknown to this record may belong to the next.
                // `std::get` throws if the embedded field's shape is not a record.
                TRY(take_members(std::get<RecordShape>(field.shape().kind), members, false,
                                 object_end, field.in(out)));
            }
        }
        return {};
    }

    // Defaulted fields are left with what the reset gave them. An absent optional is cleared all
    // the same, since a default-constructed record may hold a value there.
    static Outcome settle_absent_fields(const RecordShape& shape, const std::vector<bool>& seen,
                                        std::size_t object_end, void* out) {
        for (std::size_t index = 0; index < shape.fields.size(); ++index) {
            const FieldShape& field = shape.fields[index];
            if (!seen[index] && field.presence == Presence::Required) {
                return fault(object_end, fmt::format("missing field `{}`", field.name));
            }
            if (!seen[index] && field.presence == Presence::Optional) {
                std::get<OptionalShape>(field.shape().kind).clear(field.in(out));
            }
        }
        return {};
    }

    // `refuse_null` steps past the optional, so null meets the inner shape: a string then reports
    // "invalid type: null, expected a string" instead of the member being emptied.
    Outcome read_field(const FieldShape& field, const Node& node, void* record) const {
        const auto* optional = std::get_if<OptionalShape>(&field.shape().kind);
        if (optional != nullptr && field.options.refuse_null) {
            return read(optional->inner(), node, optional->emplace(field.in(record)));
        }
        return read(field.shape(), node, field.in(record));
    }

    Source source_;
};

template <class Json>
Result<void> read_from(const Shape& shape, const Json& value, void* out) {
    const Node root = TRY(to_node(value));
    if (Outcome outcome = Reader(Source::Value).read(shape, root, out); !outcome) {
        return invalid_json(std::move(outcome.error().message));
    }
    return {};
}

}  // namespace

Result<void> read_value(const Shape& shape, const Value& value, void* out) {
    return read_from(shape, value, out);
}

Result<void> read_value(const Shape& shape, const Ordered& value, void* out) {
    return read_from(shape, value, out);
}

// The whole text is parsed before any of it is matched to the shape, so a syntax error near the
// end is reported ahead of a wrong type near the start.
Result<void> read_text(const Shape& shape, std::string_view text, void* out) {
    const Node root = TRY(parse_nodes(text));
    if (const Outcome outcome = Reader(Source::Text).read(shape, root, out); !outcome) {
        return invalid_json_at(outcome.error().message, text, outcome.error().offset);
    }
    return {};
}

}  // namespace talvine::json::detail
