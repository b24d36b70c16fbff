/*
 * Matches brackets in two ways. BracketTable makes a separate pass over the line for each kind and
 * tolerates strays and crossings, whereas Nesting keeps one stack for all kinds and refuses them.
 * split_top_level feeds a text through Nesting and cuts it wherever the separator meets an empty
 * stack outside a string.
 */
#include "core/text/brackets.hpp"

namespace talvine::text {
namespace {

// Opener and closer are paired by position, so both strings must keep the same order and length.
constexpr std::u32string_view kOpeners = U"([{⟦";
constexpr std::u32string_view kClosers = U")]}⟧";

/// The position of the quote that closes the string opened at `quote`, or past the line's end.
std::size_t string_end(std::u32string_view line, std::size_t quote) {
    std::size_t at = quote + 1;
    while (at < line.size() && line[at] != U'"') {
        at += line[at] == U'\\' ? 2 : 1;
    }
    return at;
}

}  // namespace

BracketTable::BracketTable(std::u32string_view line) : closers_(line.size()) {
    for (std::size_t pair = 0; pair < kOpeners.size(); ++pair) {
        match_pair(line, kOpeners[pair], kClosers[pair]);
    }
}

void BracketTable::match_pair(std::u32string_view line, char32_t open, char32_t close) {
    std::vector<std::size_t> pending;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == open) {
            pending.push_back(at);
        } else if (pending.empty()) {
            continue;
        } else if (line[at] == close) {
            // In "([)]" the round pass records 2 for position 0 and the square pass 3 for position
            // 1, though the pairs cross.
            closers_[pending.back()] = at;
            pending.pop_back();
        } else if (open == kMarkerOpen && line[at] == U'"') {
            // A closing marker inside a quoted string must not end the group, so the scan resumes
            // after the closing quote.
            at = string_end(line, at);
        }
    }
}

std::optional<std::size_t> BracketTable::closer(std::size_t position) const {
    if (position >= closers_.size() || closers_[position] == 0) return std::nullopt;
    return closers_[position];
}

bool Nesting::feed(char32_t c) {
    if (escaped_) {
        escaped_ = false;
    } else if (c == U'"') {
        in_string_ = !in_string_;
    } else if (in_string_) {
        escaped_ = c == U'\\';
    } else if (const auto pair = kOpeners.find(c); pair != std::u32string_view::npos) {
        expected_closers_.push_back(kClosers[pair]);
    } else if (kClosers.find(c) != std::u32string_view::npos) {
        // Also false when no bracket is open at all.
        if (!expected_closers_.ends_with(c)) return false;
        expected_closers_.pop_back();
    }
    return true;
}

std::optional<std::vector<std::u32string_view>> split_top_level(std::u32string_view text,
                                                                char32_t separator) {
    std::vector<std::u32string_view> parts;
    Nesting nesting;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!nesting.feed(text[at])) return std::nullopt;
        if (text[at] == separator && nesting.at_top_level()) {
            parts.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    if (!nesting.at_top_level()) return std::nullopt;
    // The last part is added even when empty, so an empty text gives one empty part. With a comma
    // as separator, "a,(b,c),d" gives "a", "(b,c)" and "d".
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace talvine::text
