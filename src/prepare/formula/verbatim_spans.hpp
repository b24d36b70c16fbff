#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "prepare/text/text.hpp"

// The ends of the spans that the math scan passes through unchanged.
namespace talvine::prepare {

/// Patterns that are tried at one position see no more of the text than this.
inline Utf16View scanWindow(Utf16View text, std::size_t index) {
    constexpr std::size_t kWindowLength = 512;
    return text.substr(index, kWindowLength);
}

/// For the run of backticks or tildes at `index`. Unclosed, a span ends with its line and a fence
/// with the text.
std::size_t codeEnd(Utf16View text, std::size_t index);

/// For the "⟦" at `index`.
std::size_t markerEnd(Utf16View text, std::size_t index);

/// For a URL or file path at `index`. Relative paths count only at the start of a word.
std::optional<std::size_t> pathEnd(Utf16View text, std::size_t index, bool atBoundary);

/// For an amount of money at the "$" at `index`, given where an inline formula there would close.
std::optional<std::size_t> currencyEnd(Utf16View text, std::size_t index,
                                       std::optional<std::size_t> closer);

/// Finds the ends of the Markdown links and images of one text.
class LinkDelimiters {
public:
    explicit LinkDelimiters(Utf16View text) : text_(text) {}

    std::optional<std::size_t> endAt(std::size_t index);

private:
    void buildIndex();

    Utf16View text_;
    bool indexed_ = false;
    /// The offsets of the unescaped "]", ascending.
    std::vector<std::size_t> closers_;
    /// From each matched "(" to just past its ")".
    std::unordered_map<std::size_t, std::size_t> parenEnds_;
};

}  // namespace talvine::prepare
