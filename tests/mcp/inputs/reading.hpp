#pragma once

#include <string>
#include <string_view>

#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "support/results.hpp"

namespace talvine::test {

inline json::Value json_of(std::string_view text) {
    return must(json::parse(text));
}

/// Reads `text` the way a tool's arguments are read: as a value that was parsed beforehand.
template <class T>
Result<T> arguments(std::string_view text) {
    return json::read<T>(json_of(text));
}

/// The message that refuses the arguments, or "ok".
template <class T>
std::string verdict(std::string_view text) {
    const Result<T> result = arguments<T>(text);
    return result ? "ok" : result.error().message;
}

/// A stored document after it was read and written again, or the message that refuses it.
template <class T>
std::string restored(std::string_view text) {
    const Result<T> result = json::read_text<T>(text);
    return result ? json::to_text(*result) : result.error().message;
}

/// One text, the function to put it through, and what must come out.
struct ReadingCase {
    std::string (*read)(std::string_view);
    std::string text;
    std::string expected;
};

}  // namespace talvine::test
