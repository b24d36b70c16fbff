/*
 * Parses JSON text for tests and unwraps the outcome with `must`.
 */
#pragma once

#include "desk/models/json_reading.hpp"
#include "support/desk/waiting.hpp"

namespace talvine::test {

inline json::Ordered jsonOf(std::string_view text) {
    return must(desk::parseJson(text));
}

}  // namespace talvine::test
