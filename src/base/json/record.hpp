#pragma once

#include <initializer_list>
#include <utility>

#include "base/json/shape_of.hpp"

/// Typed JSON. One description of a type drives its reader, its writer and its JSON Schema:
///
///     json::Record<Guide> describe(json::Tag<Guide>) {
///         return json::record("Guide",
///                             json::required("row", &Guide::row, {.doc = "..."}),
///                             json::defaulted("via", &Guide::via, {.omit_default = true}));
///     }
///
/// Members may be booleans, integers, reals, strings, paths, `Value` or `Ordered`, described types,
/// and `std::optional`, `std::vector`, `std::array` or string-keyed `std::map` of any of these.
/// Names and descriptions are kept as views: pass literals.
namespace talvine::json {

// Records

template <class T>
struct Field {
    detail::FieldShape shape;

    template <class Member>
    Field(std::string_view name, detail::Presence presence, Member T::*member,
          const FieldOptions& options)
        : shape{name, presence, detail::field_shape<Member>(options), options,
                [member](void* record) -> void* { return &(detail::as<T>(record).*member); }} {}
};

/// A key that must be present.
template <class T, class Member>
Field<T> required(std::string_view name, Member T::*member, const FieldOptions& options = {}) {
    return {name, detail::Presence::Required, member, options};
}

/// A key that may be absent or null. The array form still needs its element.
template <class T, class Member>
Field<T> optional(std::string_view name, std::optional<Member> T::*member,
                  const FieldOptions& options = {}) {
    return {name, detail::Presence::Optional, member, options};
}

/// A key that may be absent, or left off the end of the array form. The member then keeps what it
/// has in a default-constructed record.
template <class T, class Member>
Field<T> defaulted(std::string_view name, Member T::*member, const FieldOptions& options = {}) {
    return {name, detail::Presence::Defaulted, member, options};
}

/// A record whose keys stand beside those of the enclosing one, which then has no array form.
template <class T, class Member>
Field<T> embedded(Member T::*member) {
    return {{}, detail::Presence::Embedded, member, {}};
}

template <class T>
class Record {
public:
    Record(std::string_view name, std::vector<detail::FieldShape> fields)
        : shape_{name, std::move(fields), detail::reset<T>, std::make_shared<const T>()} {}

    /// Unknown keys are refused unless this is called.
    Record skipping_unknown_keys() && {
        shape_.skips_unknown_keys = true;
        return std::move(*this);
    }

    /// Schemas show `Other` wherever this record is used.
    template <class Other>
    Record published_as() && {
        shape_.published_as = detail::shape_of<Other>;
        return std::move(*this);
    }

    detail::Shape into_shape() && { return {std::move(shape_)}; }

private:
    detail::RecordShape shape_;
};

/// A struct, read from an object or from an array of its fields in the order given here.
template <class T, class... Rest>
Record<T> record(std::string_view name, Field<T> first, Rest... rest) {
    return {name, {std::move(first.shape), std::move(rest.shape)...}};
}

// Enumerations

template <class T>
struct Enumerator {
    T value;
    std::string_view text;
    std::string_view doc{};
};

template <class T>
struct Enumeration {
    detail::EnumShape shape;

    detail::Shape into_shape() && { return {std::move(shape)}; }
};

/// An enumeration, written as one of the texts.
template <class T>
Enumeration<T> enumeration(std::string_view name, std::initializer_list<Enumerator<T>> table) {
    detail::EnumShape shape{
        .name = name,
        .entries = {},
        .store = [](void* out, std::int64_t value) { detail::as<T>(out) = static_cast<T>(value); },
        .load = [](const void* in) { return static_cast<std::int64_t>(detail::as<T>(in)); },
    };
    for (const Enumerator<T>& row : table) {
        shape.entries.push_back({static_cast<std::int64_t>(row.value), row.text, row.doc});
    }
    return {std::move(shape)};
}

// Choices

template <class T>
struct Choice {
    detail::ChoiceShape shape;

    detail::Shape into_shape() && { return {std::move(shape)}; }
};

namespace detail {

template <class... Types>
std::vector<ChoiceShape::Alternative> alternatives_of(Tag<std::variant<Types...>>) {
    using Variant = std::variant<Types...>;
    return {ChoiceShape::Alternative{
        .shape = shape_of<Types>,
        .emplace = [](void* out) -> void* { return &as<Variant>(out).template emplace<Types>(); },
        .get = [](const void* in) -> const void* { return std::get_if<Types>(&as<Variant>(in)); },
    }...};
}

}  // namespace detail

/// A `std::variant` written as the bare alternative, and read as the first alternative that fits.
template <class T>
Choice<T> untagged(std::string_view name,
                   const std::array<FieldOptions, std::variant_size_v<T>>& options = {}) {
    auto alternatives = detail::alternatives_of(Tag<T>{});
    for (std::size_t index = 0; index < options.size(); ++index) {
        alternatives[index].options = options[index];
    }
    return {{name, false, std::move(alternatives)}};
}

/// A `std::variant` written as an object of one key, the tag of the alternative it holds.
template <class T>
Choice<T> tagged(std::string_view name,
                 const std::array<std::string_view, std::variant_size_v<T>>& tags) {
    auto alternatives = detail::alternatives_of(Tag<T>{});
    for (std::size_t index = 0; index < tags.size(); ++index) {
        alternatives[index].tag = tags[index];
    }
    return {{name, true, std::move(alternatives)}};
}

// Reading and writing. The functions that return a JSON value take its type as a parameter only so
// that this header can do without its definition.

/// Reads a `Value` or an `Ordered`. Keys are visited in the object's order, and the first fault is
/// reported.
template <class T, class Json>
requires std::same_as<Json, Value> || std::same_as<Json, Ordered> Result<T> read(
    const Json& value) {
    T out{};
    TRY(detail::read_value(detail::shape_of<T>(), value, &out));
    return out;
}

/// Reads JSON text. A repeated key is refused, and messages end with the line and the column.
template <class T>
Result<T> read_text(std::string_view text) {
    T out{};
    TRY(detail::read_text(detail::shape_of<T>(), text, &out));
    return out;
}

/// The stored form: compact, keys in declared order, a `float` in its own shortest digits.
template <class T>
std::string to_text(const T& object) {
    return detail::write_text(detail::shape_of<T>(), &object);
}

/// The stored form as a value, to place in a larger document.
template <class T, class Json = Ordered>
Json to_ordered(const T& object) {
    Json out;
    detail::write_value(detail::shape_of<T>(), &object, out);
    return out;
}

/// The form for replies: keys sorted, a `float` widened to `double`.
template <class T, class Json = Value>
Json to_value(const T& object) {
    Json out;
    detail::write_value(detail::shape_of<T>(), &object, out);
    return out;
}

/// The JSON Schema (2020-12) of a record, with the named types it uses under "$defs".
template <class T, class Json = Value>
Json schema() {
    Json out;
    detail::write_schema(detail::shape_of<T>(), out);
    return out;
}

/// The text of an enumerator.
template <class T>
std::string_view name_of(T value) {
    return detail::enum_text(detail::enum_shape_of<T>(), static_cast<std::int64_t>(value));
}

/// The texts of an enumeration, in declared order.
template <class T>
std::vector<std::string_view> names_of() {
    return detail::enum_texts(detail::enum_shape_of<T>());
}

/// The enumerator with exactly this text.
template <class T>
std::optional<T> enum_from(std::string_view text) {
    const auto value = detail::enum_value(detail::enum_shape_of<T>(), text);
    return value ? std::optional(static_cast<T>(*value)) : std::nullopt;
}

}  // namespace talvine::json
