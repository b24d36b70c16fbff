#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json/fwd.hpp"
#include "base/result.hpp"

namespace talvine::json {

/// What a field adds to its type. Bounds are published in the schema; no reader enforces them.
struct FieldOptions {
    /// The schema's "description".
    std::string_view doc{};
    std::optional<std::int64_t> min{};
    std::optional<std::int64_t> max{};
    /// In characters for a text, in items for a list.
    std::optional<std::size_t> min_len{};
    std::optional<std::size_t> max_len{};
    /// Names a `std::size_t` "usize" rather than "u64", which C++ cannot tell apart.
    bool usize = false;
    /// Leaves the field out, when written, while it holds its default (or no value), and leaves
    /// "default" out of the schema.
    bool omit_default = false;
    /// Only leaves "default" out of the schema.
    bool hide_default = false;
    /// For a `std::optional` member that may be absent but not null.
    bool refuse_null = false;
};

/// A C++ type as the reader, the writer and the schema generator see it: plain data, and functions
/// over untyped pointers. That keeps those three out of the headers, compiled once.
namespace detail {

struct Shape;

/// Shapes are built on first use, so that a record can contain itself.
using ShapeRef = const Shape& (*)();

enum class Scalar { Boolean, F32, F64, Text, Path, FreeValue, FreeOrdered };

struct IntegerShape {
    std::string_view name;
    std::int64_t min;
    std::uint64_t max;
    /// Both carry the number's two's complement in 64 bits.
    void (*store)(void*, std::uint64_t);
    std::uint64_t (*load)(const void*);
};

struct OptionalShape {
    ShapeRef inner;
    void (*clear)(void*);
    void* (*emplace)(void*);
    /// Null when there is no value.
    const void* (*get)(const void*);
};

struct ListShape {
    ShapeRef element;
    std::optional<std::size_t> fixed_length;
    void (*clear)(void*);
    /// The place of the element at an index; a growing list appends it.
    void* (*place)(void*, std::size_t);
    std::size_t (*size)(const void*);
    const void* (*at)(const void*, std::size_t);
};

struct MapShape {
    using Visitor = std::function<void(const std::string&, const void*)>;

    ShapeRef mapped;
    void (*clear)(void*);
    void* (*place)(void*, const std::string&);
    void (*for_each)(const void*, const Visitor&);
};

struct EnumShape {
    struct Entry {
        std::int64_t value;
        std::string_view text;
        std::string_view doc;
    };

    std::string_view name;
    std::vector<Entry> entries;
    void (*store)(void*, std::int64_t);
    std::int64_t (*load)(const void*);
};

enum class Presence { Required, Optional, Defaulted, Embedded };

struct FieldShape {
    std::string_view name;
    Presence presence;
    ShapeRef shape;
    FieldOptions options;
    std::function<void*(void*)> locate;

    void* in(void* record) const { return locate(record); }
    const void* in(const void* record) const { return locate(const_cast<void*>(record)); }
};

struct RecordShape {
    std::string_view name;
    std::vector<FieldShape> fields;
    void (*reset)(void*);
    /// A default-constructed record, for the schema and for `omit_default`.
    std::shared_ptr<const void> defaults;
    bool skips_unknown_keys = false;
    /// The type whose schema stands in for this record's own.
    ShapeRef published_as = nullptr;
};

struct ChoiceShape {
    struct Alternative {
        ShapeRef shape;
        void* (*emplace)(void*);
        /// Null while another alternative is held.
        const void* (*get)(const void*);
        std::string_view tag{};
        FieldOptions options{};
    };

    std::string_view name;
    bool tagged;
    std::vector<Alternative> alternatives;
};

struct Shape {
    std::variant<Scalar, IntegerShape, OptionalShape, ListShape, MapShape, EnumShape, RecordShape,
                 ChoiceShape>
        kind;
};

Result<void> read_value(const Shape& shape, const Value& value, void* out);
Result<void> read_value(const Shape& shape, const Ordered& value, void* out);
Result<void> read_text(const Shape& shape, std::string_view text, void* out);

std::string write_text(const Shape& shape, const void* object);
void write_value(const Shape& shape, const void* object, Value& out);
void write_value(const Shape& shape, const void* object, Ordered& out);

void write_schema(const Shape& shape, Value& out);

/// Empty for a value that the table does not list.
std::string_view enum_text(const EnumShape& shape, std::int64_t value);
std::vector<std::string_view> enum_texts(const EnumShape& shape);
std::optional<std::int64_t> enum_value(const EnumShape& shape, std::string_view text);

}  // namespace detail
}  // namespace talvine::json
