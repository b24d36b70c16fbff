#pragma once

#include <optional>

#include "prepare/tex/token_stream.hpp"

// How a formula defines a macro, and how a call of it reads its arguments.
namespace talvine::prepare::tex {

struct Macro {
    /// What a call must have between the name and the first argument.
    Tokens prefix{};
    /// One for each parameter: what ends its argument, or nothing if that is a token or a group.
    std::vector<Tokens> delimiters{};
    /// Makes the first argument an optional one.
    std::optional<Tokens> firstDefault{};
    Tokens body{};

    /// Takes the arguments of a call from `input` and puts them into the body, unless that gives
    /// more than `maxTokens`.
    Result<Tokens> call(TokenStream& input, std::size_t maxTokens) const;
};

/// The command that is being defined, braced or not.
Result<Token> readMacroName(TokenStream& input);

// These read what follows the name.

/// "#1,#2{body}"
Result<Macro> readDef(TokenStream& input);
/// "[2][default]{body}"
Result<Macro> readNewCommand(TokenStream& input);
/// "{word}"
Result<Macro> readMathOperator(TokenStream& input, bool hasLimits);

}  // namespace talvine::prepare::tex
