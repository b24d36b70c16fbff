/*
 * Cuts text into views and puts pieces together again, copying characters only where `replace_all`
 * builds its result. `split` and `split_lines` loop on `split_once`, each turn going on with what
 * follows the separator found, while `split_white_space` decodes UTF-8 one code point at a time.
 * The views must not outlive the caller's text.
 */
#include "base/strings.hpp"

#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine {

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    // An empty separator would match at 0 and leave the text as it was, so the loop would never
    // end.
    while (const auto halves = split_once(text, separator)) {
        pieces.push_back(halves->first);
        text = halves->second;
    }
    // Added even when empty: "a," gives "a" and "", and an empty text gives one empty piece.
    pieces.push_back(text);
    return pieces;
}

std::optional<std::pair<std::string_view, std::string_view>> split_once(
    std::string_view text, std::string_view separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return std::pair(text.substr(0, at), text.substr(at + separator.size()));
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (const auto halves = split_once(text, "\n")) {
        // Drops one "\r" at most, and only before "\n"; a last line without "\n" keeps its "\r".
        lines.push_back(strip_suffix(halves->first, "\r").value_or(halves->first));
        text = halves->second;
    }
    if (!text.empty()) lines.push_back(text);
    return lines;
}

std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> words;
    // Trimming before each turn makes the text start with a word, so `end` passes 0 and the loop
    // advances.
    for (text = trim_start(text); !text.empty(); text = trim_start(text)) {
        std::size_t end = 0;
        while (end < text.size()) {
            const Decoded next = decode_at(text, end);
            if (is_white_space(next.code_point)) break;
            end += next.length;
        }
        words.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return words;
}

std::optional<std::string_view> strip_prefix(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return std::nullopt;
    return text.substr(prefix.size());
}

std::optional<std::string_view> strip_suffix(std::string_view text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return std::nullopt;
    return text.substr(0, text.size() - suffix.size());
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    // Replaced text is not searched again: "aa" to "b" turns "aaa" into "ba".
    return join(split(text, from), to);
}

}  // namespace talvine
