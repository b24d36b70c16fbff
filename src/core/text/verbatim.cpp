/*
 * Decides which stretches of a text are left as written. FenceTracker is fed the lines in order
 * and remembers the open fence, while LiteralWords is asked at rising offsets within one line. A
 * candidate word is first cut, at white space for URLs and absolute paths and at word marks
 * otherwise, and then judged by how it starts and by what it contains.
 */
#include "core/text/verbatim.hpp"

#include <algorithm>

#include "base/lookup.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine::text {
namespace {

constexpr std::size_t kMinFenceRun = 3;
// Also used by ends_word, so a mark added here both lets a word start after it and cuts the word
// before it.
constexpr std::u32string_view kOpeningMarks = U"([{\"'=:：，；";
constexpr std::u32string_view kClosingBrackets = U")]}";
// Strings rather than characters, because words are UTF-8 here and "。" takes three bytes.
constexpr std::string_view kClosingPunctuation[] = {")", "]", "}", ",", ";", "。", "；", "，"};

bool ends_word(char32_t c) {
    return precedes_word(c) || is_among(c, kClosingBrackets);
}

/// URLs and absolute paths may hold brackets and colons, so only white space ends them.
bool runs_to_white_space(std::string_view rest) {
    for (std::string_view start : {"http://", "https://", "www.", "/", "\\"}) {
        if (rest.starts_with(start)) return true;
    }
    std::size_t second = 0;
    next_code_point(rest, second);
    // Whatever the first character is, it passes for a drive letter, so `C:/a` and `C:\a` both
    // match.
    return rest.substr(second).starts_with(":/") || rest.substr(second).starts_with(":\\");
}

// The stopping character is left out, so the result is empty when the text starts with one. Whole
// code points are decoded, so none is split.
std::string_view take_until(std::string_view text, bool (*stops)(char32_t)) {
    for (std::size_t next = 0; next < text.size();) {
        const std::size_t at = next;
        if (stops(next_code_point(text, next))) return text.substr(0, at);
    }
    return text;
}

std::string_view trim_closing_punctuation(std::string_view word) {
    while (true) {
        const auto* mark = std::ranges::find_if(
            kClosingPunctuation, [&](std::string_view end) { return word.ends_with(end); });
        if (mark == std::end(kClosingPunctuation)) return word;
        word.remove_suffix(mark->size());
    }
}

// Two slashes are required, so `2024/5/1,` passes once its comma is off, while `1/2` stays open to
// being a fraction.
bool is_date_like(std::string_view word) {
    word = trim_closing_punctuation(word);
    return word.find_first_not_of("0123456789-./") == std::string_view::npos &&
           std::ranges::count(word, '/') >= 2;
}

bool has_literal_start(std::string_view word) {
    for (std::string_view start : {"/", "./", "../", "\\\\", "www."}) {
        if (word.starts_with(start)) return true;
    }
    // The emptiness test must come first, since substr(1) throws on an empty word.
    return !word.empty() && word.substr(1).starts_with(":/");
}

// Without a scheme or drive, a word needs a slash plus an underscore, a dot after the last slash,
// or the form of a date. `a/b_c` and `src/a.cpp` pass, `1.5/2` does not, and neither does `a/b_`
// when a group follows its underscore.
bool has_literal_content(std::string_view word, bool before_group) {
    if (contains(word, ":\\") || contains(word, "://")) return true;
    const std::size_t last_slash = word.rfind('/');
    if (last_slash == std::string_view::npos) return false;
    const std::size_t underscore = word.find('_');
    const bool opens_subscript = before_group && underscore == word.size() - 1;
    return (underscore != std::string_view::npos && !opens_subscript) ||
           contains(word.substr(last_slash), ".") || is_date_like(word);
}

}  // namespace

bool FenceTracker::hides(std::string_view line) {
    line = trim_start(line);
    const bool inside = open_run_ > 0;
    if (!line.starts_with('`') && !line.starts_with('~')) return inside;
    // A line made of nothing but marks finds no other character, so its length is the run.
    const std::size_t run = std::min(line.find_first_not_of(line.front()), line.size());
    if (run < kMinFenceRun) return inside;

    if (!inside) {
        marker_ = line.front();
        // The length is kept because only a run of the same mark, at least as long, closes the
        // fence: "~~~" does not end "```", nor does "```" end "````".
        open_run_ = run;
    } else if (line.front() == marker_ && run >= open_run_) {
        open_run_ = 0;
    }
    return true;
}

bool precedes_word(char32_t c) {
    return is_white_space(c) || is_among(c, kOpeningMarks);
}

std::string_view LiteralWords::at(std::size_t offset) {
    const std::string_view rest = line_.substr(offset);
    const bool wide = runs_to_white_space(rest);
    // The word around this offset was already found ordinary, so only the start of its tail is
    // tested. In `\a(\b c` the call at 0 sets the end to 5, and the call at 3 looks no further
    // than `\b`.
    if (wide && offset < ordinary_until_) {
        const std::string_view tail = rest.substr(0, ordinary_until_ - offset);
        return has_literal_start(tail) ? tail : std::string_view();
    }

    const std::string_view word = take_until(rest, wide ? is_white_space : ends_word);
    const std::size_t end = offset + word.size();
    const bool before_group = word.ends_with('_') && opens_group_ && opens_group_(end);
    if (has_literal_start(word) || has_literal_content(word, before_group)) return word;
    // Only words that ran to white space are remembered; the others end early and are cheap to
    // read again.
    if (wide) ordinary_until_ = end;
    return {};
}

}  // namespace talvine::text
