/*
 * Builds the shape of a C++ type, through which untyped code reads and writes its objects.
 * `shape_of` picks a `make_shape` overload by tag; the overload supplies functions that cast the
 * untyped pointer back to the type. Containers keep a pointer to their element's `shape_of`
 * without calling it, so building one shape does not build the next. Types without an overload
 * here reach the general template and its `describe`.
 */
#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <filesystem>
#include <limits>
#include <map>
#include <type_traits>

#include "base/json/shape.hpp"

/// The shape of each standard type; any other type supplies its own through `describe`.
namespace talvine::json::detail {

template <class T>
const Shape& shape_of();

// The cast is unchecked: the pointer must lead to an object of exactly the type whose shape is in
// use.
template <class T>
T& as(void* object) {
    return *static_cast<T*>(object);
}

template <class T>
const T& as(const void* object) {
    return *static_cast<const T*>(object);
}

// Assigns a fresh `T()`, which empties a vector, map or optional; a `std::array` keeps its length
// and gets value-initialised elements.
template <class T>
void reset(void* object) {
    as<T>(object) = T();
}

template <class T>
Shape make_shape(Tag<T> tag) {
    return describe(tag).into_shape();
}

inline Shape make_shape(Tag<bool>) {
    return {Scalar::Boolean};
}
inline Shape make_shape(Tag<float>) {
    return {Scalar::F32};
}
inline Shape make_shape(Tag<double>) {
    return {Scalar::F64};
}
inline Shape make_shape(Tag<std::string>) {
    return {Scalar::Text};
}
inline Shape make_shape(Tag<std::filesystem::path>) {
    return {Scalar::Path};
}
inline Shape make_shape(Tag<Value>) {
    return {Scalar::FreeValue};
}
inline Shape make_shape(Tag<Ordered>) {
    return {Scalar::FreeOrdered};
}

// `load` widens with the sign and `store` cuts back: an i8 of -1 travels as 64 one bits and
// returns as -1. `store` checks no range, so a caller compares with `min` and `max` first.
template <std::integral T>
Shape integer_shape(std::string_view name) {
    return {IntegerShape{
        .name = name,
        .min = std::numeric_limits<T>::min(),
        .max = std::numeric_limits<T>::max(),
        .store = [](void* out, std::uint64_t bits) { as<T>(out) = static_cast<T>(bits); },
        .load = [](const void* in) { return static_cast<std::uint64_t>(as<T>(in)); },
    }};
}

// `bool` is integral too, but the plain overload above wins over this template.
template <std::integral T>
Shape make_shape(Tag<T>) {
    constexpr std::array kSignedNames{"i8", "i16", "i32", "i64"};
    constexpr std::array kUnsignedNames{"u8", "u16", "u32", "u64"};
    // Sizes 1, 2, 4 and 8 give the indexes 0, 1, 2 and 3, so a four-byte unsigned type is named
    // "u32".
    constexpr std::size_t width = std::countr_zero(sizeof(T));
    return integer_shape<T>(std::is_signed_v<T> ? kSignedNames[width] : kUnsignedNames[width]);
}

// Takes the inner shape as an argument so that a `usize` optional can name its number differently
// while storing the same type.
template <class T>
Shape optional_shape(ShapeRef inner) {
    using Optional = std::optional<T>;
    return {OptionalShape{
        .inner = inner,
        .clear = reset<Optional>,
        .emplace = [](void* out) -> void* { return &as<Optional>(out).emplace(); },
        .get = [](const void* in) -> const void* {
            return as<Optional>(in) ? &*as<Optional>(in) : nullptr;
        },
    }};
}

template <class T>
Shape make_shape(Tag<std::optional<T>>) {
    return optional_shape<T>(shape_of<T>);
}

template <class List>
Shape list_shape(std::optional<std::size_t> fixed_length, void* (*place)(void*, std::size_t)) {
    return {ListShape{
        .element = shape_of<typename List::value_type>,
        .fixed_length = fixed_length,
        .clear = reset<List>,
        .place = place,
        .size = [](const void* in) { return as<List>(in).size(); },
        .at = [](const void* in, std::size_t index) -> const void* { return &as<List>(in)[index]; },
    }};
}

template <class T>
Shape make_shape(Tag<std::vector<T>>) {
    using List = std::vector<T>;
    // The index is ignored, so elements must be placed in order. The returned address holds until
    // the next placement, which may move the elements.
    return list_shape<List>(std::nullopt, [](void* out, std::size_t) -> void* {
        return &as<List>(out).emplace_back();
    });
}

template <class T, std::size_t Length>
Shape make_shape(Tag<std::array<T, Length>>) {
    using List = std::array<T, Length>;
    // Unlike the vector, this writes at the index itself, which must stay below `Length`.
    return list_shape<List>(
        Length, [](void* out, std::size_t index) -> void* { return &as<List>(out)[index]; });
}

template <class T, class Less>
Shape make_shape(Tag<std::map<std::string, T, Less>>) {
    using Map = std::map<std::string, T, Less>;
    // `place` creates a default value for a new key and returns the existing one for a repeated
    // key.
    return {MapShape{
        .mapped = shape_of<T>,
        .clear = reset<Map>,
        .place = [](void* out, const std::string& key) -> void* { return &as<Map>(out)[key]; },
        .for_each =
            [](const void* in, const MapShape::Visitor& visit) {
                for (const auto& [key, mapped] : as<Map>(in)) {
                    visit(key, &mapped);
                }
            },
    }};
}

/// Stands for a `T` whose field has the option `usize`.
template <class T>
struct AsSize;

// `AsSize` is just a tag and needs no definition; the functions in this shape act on a plain
// `std::size_t`.
inline Shape make_shape(Tag<AsSize<std::size_t>>) {
    return integer_shape<std::size_t>("usize");
}

inline Shape make_shape(Tag<AsSize<std::optional<std::size_t>>>) {
    return optional_shape<std::size_t>(shape_of<AsSize<std::size_t>>);
}

template <class T>
const Shape& shape_of() {
    // Built once, on the first call, and kept until the program ends, so references and pointers
    // into a shape may be held.
    static const Shape shape = make_shape(Tag<T>{});
    return shape;
}

template <class T>
requires std::is_enum_v<T>
const EnumShape& enum_shape_of() {
    return std::get<EnumShape>(shape_of<T>().kind);
}

template <class T>
ShapeRef field_shape(const FieldOptions& options) {
    // `AsSize` has shapes for these two types alone; for other types the option has no effect.
    if constexpr (std::is_same_v<T, std::size_t> || std::is_same_v<T, std::optional<std::size_t>>) {
        return options.usize ? shape_of<AsSize<T>> : shape_of<T>;
    } else {
        return shape_of<T>;
    }
}

}  // namespace talvine::json::detail
