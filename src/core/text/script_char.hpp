#pragma once

#include <optional>

namespace talvine::text {

struct ScriptChar {
    char32_t base;
    bool superscript;
};

/// What a Unicode superscript or subscript character such as "²" or "ₙ" stands for.
std::optional<ScriptChar> script_char(char32_t c);

}  // namespace talvine::text
