#pragma once

// Typed reading of the JSON that the engine and saved files deliver.

#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json/value.hpp"
#include "desk/models/convert.hpp"
#include "desk/models/failure.hpp"

namespace talvine::desk {

Outcome<json::Ordered> parseJson(std::string_view text);
Outcome<json::Ordered> parseJsonObject(std::string_view text);

/// The format error "Expected `expected` for `key`".
tl::unexpected<Failure> typeError(std::string_view key, std::string_view expected);

/// The first of these members that is present and not null; otherwise null.
const json::Ordered& firstMember(const json::Ordered& object,
                                 std::initializer_list<std::string_view> keys);

/// A string's content, or the JSON text of any other value.
QString textForm(const json::Ordered& value);

std::optional<QString> asText(const json::Ordered& value);

/// Only the value `true` counts, not "true" or 1.
bool isTrue(const json::Ordered& value);

Outcome<QString> requiredText(const json::Ordered& object, std::string_view key);
Outcome<std::int64_t> requiredInteger(const json::Ordered& object, std::string_view key);

/// The text of `firstMember`; nothing for null, an error for any other type.
Outcome<std::optional<QString>> optionalText(const json::Ordered& object,
                                             std::initializer_list<std::string_view> keys);

/// An array of exactly `count` integers.
std::optional<std::vector<std::int64_t>> asIntegers(const json::Ordered& value, std::size_t count);

/// An array of texts; `name` words the error.
Outcome<QStringList> textList(const json::Ordered& value, std::string_view name);

/// The bytes of a standard Base64 text; `name` words the error.
Outcome<QByteArray> base64Bytes(const json::Ordered& value, std::string_view name);

/// A text, or null for none.
json::Ordered jsonText(const std::optional<QString>& text);

}  // namespace talvine::desk
