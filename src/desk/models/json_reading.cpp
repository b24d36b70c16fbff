#include "desk/models/json_reading.hpp"

#include "base/base64.hpp"

namespace talvine::desk {

Outcome<json::Ordered> parseJson(std::string_view text) {
    auto value = json::parse_ordered(text);
    if (!value) return formatError(toQString(value.error().message));
    return Outcome<json::Ordered>(tl::in_place, std::move(*value));
}

Outcome<json::Ordered> parseJsonObject(std::string_view text) {
    auto value = parseJson(text);
    if (value && !value->is_object()) return formatError("Expected a JSON object");
    return value;
}

tl::unexpected<Failure> typeError(std::string_view key, std::string_view expected) {
    return formatError(QString("Expected %1 for \"%2\"").arg(toQString(expected), toQString(key)));
}

const json::Ordered& firstMember(const json::Ordered& object,
                                 std::initializer_list<std::string_view> keys) {
    static const json::Ordered null;
    for (const std::string_view key : keys) {
        const json::Ordered& value = json::member(object, key);
        if (!value.is_null()) return value;
    }
    return null;
}

QString textForm(const json::Ordered& value) {
    if (const auto text = asText(value)) return *text;
    return toQString(json::dump(value));
}

std::optional<QString> asText(const json::Ordered& value) {
    const auto text = json::as_string(value);
    if (!text) return std::nullopt;
    return toQString(*text);
}

bool isTrue(const json::Ordered& value) {
    return json::as_bool(value).value_or(false);
}

Outcome<QString> requiredText(const json::Ordered& object, std::string_view key) {
    if (auto text = asText(json::member(object, key))) return std::move(*text);
    return typeError(key, "a text");
}

Outcome<std::int64_t> requiredInteger(const json::Ordered& object, std::string_view key) {
    if (const auto number = json::as_i64(json::member(object, key))) return *number;
    return typeError(key, "an integer");
}

Outcome<std::optional<QString>> optionalText(const json::Ordered& object,
                                             std::initializer_list<std::string_view> keys) {
    const json::Ordered& value = firstMember(object, keys);
    if (!value.is_null() && !value.is_string()) return typeError(*keys.begin(), "a text");
    return asText(value);
}

std::optional<std::vector<std::int64_t>> asIntegers(const json::Ordered& value, std::size_t count) {
    if (!value.is_array() || value.size() != count) return std::nullopt;
    std::vector<std::int64_t> numbers;
    for (const json::Ordered& element : value) {
        const auto number = json::as_i64(element);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

Outcome<QStringList> textList(const json::Ordered& value, std::string_view name) {
    if (!value.is_array()) return typeError(name, "a list of texts");
    QStringList texts;
    for (const json::Ordered& element : value) {
        const auto text = asText(element);
        if (!text) return typeError(name, "a list of texts");
        texts.append(*text);
    }
    return texts;
}

Outcome<QByteArray> base64Bytes(const json::Ordered& value, std::string_view name) {
    const auto text = json::as_string(value);
    if (!text) return typeError(name, "a text");
    const auto bytes = base64_decode(*text);
    if (!bytes) return typeError(name, "Base64");
    return toQByteArray(ByteSpan(*bytes));
}

json::Ordered jsonText(const std::optional<QString>& text) {
    return text ? json::Ordered(text->toStdString()) : json::Ordered();
}

}  // namespace talvine::desk
