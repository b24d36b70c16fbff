#include "pdf/reader/object_claims.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "base/unicode.hpp"

namespace talvine::pdf {
namespace {

/// Larger than any claim that a file may make, and small enough to count on without overflow.
constexpr std::uint64_t kSaturated = 1'000'000'000'000'000;

bool is_blank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool is_digit(char c) {
    return is_ascii_digit(static_cast<unsigned char>(c));
}

bool ends_name(char c) {
    return is_blank(c) || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

/// -1 for a character that is no hexadecimal digit.
int hex_digit(char c) {
    if (!is_ascii_hex_digit(static_cast<unsigned char>(c))) return -1;
    return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

/// Reads the name whose slash is at `at`, with its escapes, and moves `at` past it. Of a name
/// longer than `longest`, only as much is read.
std::string read_name(std::string_view file, std::size_t& at, std::size_t longest) {
    std::string name;
    for (++at; at < file.size() && !ends_name(file[at]) && name.size() <= longest; ++at) {
        const int high = file[at] == '#' && at + 2 < file.size() ? hex_digit(file[at + 1]) : -1;
        const int low = high >= 0 ? hex_digit(file[at + 2]) : -1;
        if (low >= 0) {
            name += static_cast<char>(high * 16 + low);
            at += 2;
        } else {
            name += file[at];
        }
    }
    return name;
}

void skip_blanks(std::string_view file, std::size_t& at) {
    while (at < file.size() && is_blank(file[at]))
        ++at;
}

/// Reads the whole number that follows `at` after blanks, and moves `at` past it. Poppler reads a
/// number with a plus sign as the number.
std::optional<std::uint64_t> read_number(std::string_view file, std::size_t& at) {
    skip_blanks(file, at);
    if (at + 1 < file.size() && file[at] == '+' && is_digit(file[at + 1])) ++at;
    const std::size_t start = at;
    std::uint64_t value = 0;
    for (; at < file.size() && is_digit(file[at]); ++at)
        value = std::min(kSaturated, value * 10 + static_cast<std::uint64_t>(file[at] - '0'));
    if (at == start) return std::nullopt;
    return value;
}

/// Where each `word` of the file ends.
template <typename Each>
void for_each_end_of(std::string_view file, std::string_view word, Each each) {
    for (std::size_t found = file.find(word); found != std::string_view::npos;
         found = file.find(word, found + 1)) {
        each(found, found + word.size());
    }
}

/// A subsection of a cross-reference table or stream: the number of its first object, and how many
/// follow.
struct Subsection {
    std::uint64_t first;
    std::uint64_t count;

    [[nodiscard]] std::uint64_t claimed() const { return first + count; }
};

std::optional<Subsection> read_subsection(std::string_view file, std::size_t& at) {
    const auto first = read_number(file, at);
    const auto count = first ? read_number(file, at) : std::nullopt;
    if (!count) return std::nullopt;
    return Subsection{*first, *count};
}

/// The objects that the table at `at`, after the keyword, claims, subsection by subsection. Each
/// entry is its offset, its generation and a letter.
std::uint64_t claimed_by_table(std::string_view file, std::size_t at, std::uint64_t most) {
    std::uint64_t claimed = 0;
    while (const auto subsection = read_subsection(file, at)) {
        claimed = std::max(claimed, subsection->claimed());
        if (claimed > most) return claimed;
        for (std::uint64_t entry = 0; entry < subsection->count; ++entry) {
            if (!read_number(file, at) || !read_number(file, at)) return claimed;
            skip_blanks(file, at);
            if (at == file.size() || (file[at] != 'n' && file[at] != 'f')) return claimed;
            ++at;
        }
    }
    return claimed;
}

/// The objects that the subsections of a cross-reference stream, listed at `at` after the key,
/// claim.
std::uint64_t claimed_by_index(std::string_view file, std::size_t at) {
    skip_blanks(file, at);
    if (at == file.size() || file[at] != '[') return 0;
    ++at;
    std::uint64_t claimed = 0;
    while (const auto subsection = read_subsection(file, at))
        claimed = std::max(claimed, subsection->claimed());
    return claimed;
}

bool breaks_line(char c) {
    return c == '\n' || c == '\r';
}

/// Poppler reads a file whose table it builds anew a piece of a line at a time, each piece at most
/// this long: where a line is longer, each piece after the first starts a line for it.
constexpr std::size_t kLinePiece = 255;

/// Where the lines of a file start, asked at places that never go back before the line last
/// asked for, so that a file is read once however many places are asked.
class LineStarts {
public:
    explicit LineStarts(std::string_view file) : file_(file) {}

    /// Where the line that holds `at` starts.
    std::size_t of(std::size_t at) {
        if (at < start_) start_ = scanned_ = 0;
        for (; scanned_ < at; ++scanned_) {
            if (breaks_line(file_[scanned_])) start_ = scanned_ + 1;
        }
        return start_;
    }

    /// Whether a piece of a long line that Poppler reads starts at `at`.
    bool starts_piece(std::size_t at) {
        const std::size_t start = of(at);
        return at > start && (at - start) % kLinePiece == 0;
    }

private:
    std::string_view file_;
    std::size_t scanned_ = 0;
    std::size_t start_ = 0;
};

/// Whether an object's number that begins at `at` is one that Poppler takes, when it builds its
/// table anew: one that starts a line or a piece of a long line, after spaces, or follows the end
/// of another object. A number in the middle of a line, as in a page's text, is not an object.
bool starts_object(std::string_view file, std::size_t at, LineStarts& lines) {
    if (lines.starts_piece(at)) return true;
    while (at > 0 && is_blank(file[at - 1]) && !breaks_line(file[at - 1])) {
        --at;
        if (lines.starts_piece(at)) return true;
    }
    return at == 0 || breaks_line(file[at - 1]) || file.substr(0, at).ends_with("endobj");
}

/// The objects that the object whose keyword begins at `keyword` claims: all up to its number. The
/// number and the generation stand before the keyword, each after blanks. Where a piece of a long
/// line starts within the number, Poppler reads the number from there.
std::uint64_t claimed_by_object(std::string_view file, std::size_t keyword, LineStarts& lines) {
    std::size_t at = keyword;
    const auto skip_back = [&](auto test) {
        const std::size_t end = at;
        while (at > 0 && test(file[at - 1]))
            --at;
        return at != end;
    };
    if (!skip_back(is_blank) || !skip_back(is_digit) || !skip_back(is_blank)) return 0;
    const std::size_t number_end = at;
    if (!skip_back(is_digit)) return 0;
    const std::size_t line = lines.of(at);
    const std::size_t last_piece = line + (number_end - 1 - line) / kLinePiece * kLinePiece;
    if (last_piece > at) {
        at = last_piece;
    } else if (!starts_object(file, at, lines)) {
        return 0;
    }
    const auto number = read_number(file.substr(0, number_end), at);
    return number ? *number + 1 : 0;
}

/// The most objects that a file of `bytes` may claim: each takes more than a byte of it, and any
/// file may claim as many as the shortest table that Poppler makes.
std::uint64_t most_objects(std::size_t bytes) {
    constexpr std::uint64_t kShortestTable = 1024;
    return std::max<std::uint64_t>(kShortestTable, bytes);
}

}  // namespace

bool claims_more_objects_than_it_holds(std::string_view file) {
    const std::uint64_t most = most_objects(file.size());
    std::uint64_t claimed = 0;
    const auto claim = [&](std::uint64_t objects) { claimed = std::max(claimed, objects); };
    for_each_end_of(file, "xref", [&](std::size_t start, std::size_t end) {
        // Not the keyword that says where the last table starts.
        if (start == 0 || !is_ascii_letter(static_cast<unsigned char>(file[start - 1])))
            claim(claimed_by_table(file, end, most));
    });
    // Keys may be written with escapes, which Poppler reads as the letters they stand for.
    for_each_end_of(file, "/", [&](std::size_t start, std::size_t) {
        std::size_t at = start;
        const std::string key = read_name(file, at, std::string_view("Index").size());
        if (key == "Size") claim(read_number(file, at).value_or(0));
        if (key == "Index") claim(claimed_by_index(file, at));
    });
    LineStarts lines(file);
    for_each_end_of(file, "obj", [&](std::size_t start, std::size_t) {
        claim(claimed_by_object(file, start, lines));
    });
    return claimed > most;
}

}  // namespace talvine::pdf
