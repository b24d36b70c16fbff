#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

/// The names a header needs to mention JSON values and to declare how its types are described.
namespace talvine::json {

/// A JSON value whose objects keep their keys in byte order.
using Value = nlohmann::json;

/// A JSON value whose objects keep their keys in the order they were added.
using Ordered = nlohmann::ordered_json;

/// The code of every error in parsing or reading.
inline constexpr std::string_view kErrorCode = "invalid_json";

/// Picks the `describe` overload of `T`. Declare that overload in the namespace of `T`:
///
///     json::Record<Guide> describe(json::Tag<Guide>);
///
/// and define it in a source file with the builders of "base/json/record.hpp".
template <class T>
struct Tag {};

template <class T>
class Record;

template <class T>
struct Enumeration;

template <class T>
struct Choice;

}  // namespace talvine::json
