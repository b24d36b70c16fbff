#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

/// The stretches of a text in which no notation is read: code fences, backtick spans, and words
/// that are URLs, paths or dates. The parser and the picture scanner must agree on them.
namespace talvine::text {

/// Follows code fences through the lines of a text.
class FenceTracker {
public:
    /// Takes the next line and tells whether it is a fence line or lies inside a fence.
    bool hides(std::string_view line);

private:
    char marker_ = 0;
    std::size_t open_run_ = 0;  ///< 0 outside a fence.
};

/// The end of the backtick span that starts at `start`; an unclosed one takes the whole line.
template <typename Unit>
std::size_t code_span_end(std::basic_string_view<Unit> line, std::size_t start) {
    const std::size_t body = line.find_first_not_of(Unit{'`'}, start);
    std::size_t run = 0;
    for (std::size_t at = body; at < line.size(); ++at) {
        run = line[at] == Unit{'`'} ? run + 1 : 0;
        if (run == body - start) return at + 1;
    }
    return line.size();
}

/// Whether a word may start after `c`.
bool precedes_word(char32_t c);

/// Finds the URLs, paths and dates of one line. Offsets are bytes and must not decrease.
class LiteralWords {
public:
    /// Tells whether a matched "{" or "(" stands at an offset: an underscore just before one
    /// opens a subscript, and does not make the word a file name.
    using OpensGroup = std::function<bool(std::size_t)>;

    explicit LiteralWords(std::string_view line, OpensGroup opens_group = {})
        : line_(line), opens_group_(std::move(opens_group)) {}

    /// The word that starts at `offset` if it is to be left as written, else nothing.
    std::string_view at(std::size_t offset);

private:
    std::string_view line_;
    OpensGroup opens_group_;
    /// The end of the last word that ran to white space and was not literal. No tail of it can
    /// be literal by its content, which keeps `(\a(\a(\a…` from being read over and over.
    std::size_t ordinary_until_ = 0;
};

}  // namespace talvine::text
