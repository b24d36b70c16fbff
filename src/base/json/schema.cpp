/*
 * Turns the shape of a record into a JSON Schema document. `write_schema` hands the record to a
 * `SchemaBuilder` that serves once and walks the nested shapes by visiting their variants. Enums,
 * choices and nested records go into a shared table of definitions and are pointed at by `$ref`;
 * scalars, integers, optionals, lists and maps are written in place. The free functions work on
 * finished fragments, letting null in or adding a description and bounds. The table is attached to
 * the root last, once the walk has filled it.
 */
#include <algorithm>
#include <limits>

#include "base/json/shape.hpp"
#include "base/json/value.hpp"

namespace talvine::json::detail {
namespace {

constexpr const char* kDialect = "https://json-schema.org/draft/2020-12/schema";

Value of_type(const char* type) {
    return Value::object({{"type", type}});
}

// `type` may be a string, an array or missing. A string iterates as one element and null as none,
// so one search covers "integer", ["integer", "null"] and a `$ref` schema without a type.
bool has_type(const Value& schema, const char* name) {
    const Value& type = member(schema, "type");
    return std::find(type.begin(), type.end(), name) != type.end();
}

// {"type": "string"} becomes {"type": ["string", "null"]}. A reference has no type to widen, so it
// is wrapped in an `anyOf` beside null. A schema with neither a `$ref` nor a single type, such as
// `true`, comes back as it was.
Value nullable(Value schema) {
    if (schema.contains("$ref")) {
        return Value::object({{"anyOf", Value::array({std::move(schema), of_type("null")})}});
    }
    if (member(schema, "type").is_string()) {
        schema["type"] = Value::array({schema["type"], "null"});
    }
    return schema;
}

void set_keyword(Value& schema, const char* keyword, Value value) {
    if (!schema.is_object()) {
        schema = Value::object();  // `true` and `{}` both accept anything
    }
    schema[keyword] = std::move(value);
}

/// Adds the description, and those bounds that suit the schema's type.
Value annotated(Value schema, const FieldOptions& options) {
    // Tests whether a limit is set, not its value, so a limit of 0 is still published.
    const auto bound = [&](const char* keyword, const auto& limit) {
        if (limit) {
            set_keyword(schema, keyword, *limit);
        }
    };
    if (!options.doc.empty()) {
        set_keyword(schema, "description", std::string(options.doc));
    }
    // Also matches nullable types, so an optional integer gets its bounds too. They replace what
    // the fragment already holds: a u8 field with `min` 1 publishes 1 to 255 instead of 0 to 255.
    // A `$ref` matches no branch and takes the description alone.
    if (has_type(schema, "number") || has_type(schema, "integer")) {
        bound("minimum", options.min);
        bound("maximum", options.max);
    } else if (has_type(schema, "string")) {
        bound("minLength", options.min_len);
        bound("maxLength", options.max_len);
    } else if (has_type(schema, "array")) {
        bound("minItems", options.min_len);
        bound("maxItems", options.max_len);
    }
    return schema;
}

// Fills both forms in one pass and returns one of them. Without descriptions the result is a plain
// "enum" list; a single described entry moves the whole enum to "oneOf", where entries without a
// description simply lack the keyword.
Value enum_definition(const EnumShape& shape) {
    Value texts = Value::array();
    Value described = Value::array();
    for (const EnumShape::Entry& entry : shape.entries) {
        texts.push_back(std::string(entry.text));
        described.push_back(
            annotated({{"type", "string"}, {"const", texts.back()}}, {.doc = entry.doc}));
    }
    // Only the long form has room for a description of each text.
    if (std::ranges::any_of(shape.entries, [](const auto& entry) { return !entry.doc.empty(); })) {
        return Value::object({{"oneOf", std::move(described)}});
    }
    return {{"type", "string"}, {"enum", std::move(texts)}};
}

// Owns the definitions gathered during one walk. `root` moves them out, hence its `&&`: a builder
// is used up by the call.
class SchemaBuilder {
public:
    Value root(const RecordShape& shape) && {
        // The root is written out in place and not entered in the table. If one of its fields
        // leads back to the same record, `reference` adds a definition for it as well.
        Value schema = record_definition(shape);
        schema["$schema"] = kDialect;
        if (!definitions_.empty()) {
            schema["$defs"] = std::move(definitions_);
        }
        return schema;
    }

private:
    Value fragment(const Shape& shape) {
        return std::visit([this](const auto& kind) { return this->fragment_of(kind); }, shape.kind);
    }

    static Value fragment_of(Scalar scalar) {
        switch (scalar) {
            case Scalar::Boolean: return of_type("boolean");
            case Scalar::F32: return {{"type", "number"}, {"format", "float"}};
            case Scalar::F64: return {{"type", "number"}, {"format", "double"}};
            case Scalar::Text:
            case Scalar::Path: return of_type("string");
            case Scalar::FreeValue:
            case Scalar::FreeOrdered: break;
        }
        // Free values accept anything. `set_keyword` swaps this for an object once a field has
        // something to add.
        return true;
    }

    /// Only narrow types publish their whole range; the format speaks for the wide ones.
    static Value fragment_of(const IntegerShape& shape) {
        // i16 publishes -32768 to 32767. u32 publishes just the minimum 0, and i64 neither bound.
        const bool is_narrow = shape.max <= std::numeric_limits<std::uint16_t>::max();
        // "u16" gives the bits "16" and so the format "uint16"; "usize" has no digits and ends up
        // as plain "uint".
        const std::string bits(shape.name == "usize" ? "" : shape.name.substr(1));
        Value schema = of_type("integer");
        schema["format"] = (shape.min < 0 ? "int" : "uint") + bits;
        if (is_narrow || shape.min == 0) {
            schema["minimum"] = shape.min;
        }
        if (is_narrow) {
            schema["maximum"] = shape.max;
        }
        return schema;
    }

    Value fragment_of(const OptionalShape& shape) { return nullable(fragment(shape.inner())); }

    Value fragment_of(const ListShape& shape) {
        // An array of 3 publishes 3 for both bounds. A growing list has no fixed length and so
        // gets neither.
        return annotated({{"type", "array"}, {"items", fragment(shape.element())}},
                         {.min_len = shape.fixed_length, .max_len = shape.fixed_length});
    }

    Value fragment_of(const MapShape& shape) {
        return {{"type", "object"}, {"additionalProperties", fragment(shape.mapped())}};
    }

    Value fragment_of(const EnumShape& shape) {
        return reference(shape.name, [&] { return enum_definition(shape); });
    }

    Value fragment_of(const RecordShape& shape) {
        if (shape.published_as != nullptr) {
            return fragment(shape.published_as());
        }
        return reference(shape.name, [&] { return record_definition(shape); });
    }

    Value fragment_of(const ChoiceShape& shape) {
        return reference(shape.name, [&] { return choice_definition(shape); });
    }

    // The name alone identifies a type: a second shape of the same name would get a reference to
    // the first one's definition.
    Value reference(std::string_view name, const std::function<Value()>& define) {
        const std::string key(name);
        // The name is claimed first, so that a type which contains itself ends the walk.
        if (definitions_.emplace(key, nullptr).second) {
            // For a record "Tree" that lists its children, the inner visit finds the name taken
            // and returns "#/$defs/Tree" at once; the outer one then replaces the null placeholder
            // here.
            definitions_[key] = define();
        }
        return Value::object({{"$ref", "#/$defs/" + key}});
    }

    Value choice_definition(const ChoiceShape& shape) {
        Value forms = Value::array();
        for (const ChoiceShape::Alternative& alternative : shape.alternatives) {
            Value form = annotated(fragment(alternative.shape()), alternative.options);
            // With the tag "circle", the body becomes the sole member of {"circle": ...}. Distinct
            // tags exclude one another, which "oneOf" needs; untagged bodies may overlap, so they
            // go under "anyOf". The options are applied before the wrapping and describe the body.
            if (shape.tagged) {
                const std::string tag(alternative.tag);
                form = {{"type", "object"},
                        {"additionalProperties", false},
                        {"properties", Value::object({{tag, form}})},
                        {"required", Value::array({tag})}};
            }
            forms.push_back(std::move(form));
        }
        return Value::object({{shape.tagged ? "oneOf" : "anyOf", std::move(forms)}});
    }

    Value record_definition(const RecordShape& shape) {
        Value schema = of_type("object");
        if (!shape.skips_unknown_keys) {
            schema["additionalProperties"] = false;
        }
        add_properties(shape, schema);
        return schema;
    }

    // Members of an embedded record land in the same schema as those of its host, whose
    // `skips_unknown_keys` decides for both. The recursion passes the inner shape, so defaults
    // come from that record's own default object. An embedded field must have a record shape, or
    // `std::get` throws.
    void add_properties(const RecordShape& shape, Value& schema) {
        for (const FieldShape& field : shape.fields) {
            if (field.presence == Presence::Embedded) {
                add_properties(std::get<RecordShape>(field.shape().kind), schema);
                continue;
            }
            const std::string name(field.name);
            schema["properties"][name] = property(shape, field);
            if (field.presence == Presence::Required) {
                // The array comes into being with the first required field; without one, the
                // keyword is absent.
                schema["required"].push_back(name);
            }
        }
    }

    Value property(const RecordShape& shape, const FieldShape& field) {
        const FieldOptions& options = field.options;
        const auto* optional = std::get_if<OptionalShape>(&field.shape().kind);
        // Going straight to the inner shape bypasses `nullable`, so the schema does not admit
        // null.
        const bool never_null = optional != nullptr && options.refuse_null;
        Value schema = annotated(fragment(never_null ? optional->inner() : field.shape()), options);
        if (field.presence == Presence::Defaulted && !options.omit_default &&
            !options.hide_default) {
            Value fallback;
            // Reads the member out of the default-constructed record, in the form used for
            // replies: a member initialised to 8 publishes "default": 8.
            write_value(field.shape(), field.in(shape.defaults.get()), fallback);
            set_keyword(schema, "default", std::move(fallback));
        }
        return schema;
    }

    // Schemas by type name. An entry is null while its definition is still being built.
    Value definitions_ = Value::object();
};

}  // namespace

void write_schema(const Shape& shape, Value& out) {
    out = SchemaBuilder().root(std::get<RecordShape>(shape.kind));
}

}  // namespace talvine::json::detail
