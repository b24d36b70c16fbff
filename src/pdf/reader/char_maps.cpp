#include "pdf/reader/char_maps.hpp"

#include <Object.h>
#include <XRef.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/reader/nesting.hpp"
#include "pdf/reader/stream_data.hpp"

namespace talvine::pdf {
namespace {

/// Some tens of milliseconds of Poppler's loading: 64 fonts that each give a meaning to every code
/// of two bytes, where the fonts of a document map some hundreds of codes.
constexpr std::uint64_t kMaxMappedCodes = std::uint64_t{1} << 22;
/// Codes that map to text of several units are each looked up in a list of all of them as the page
/// is drawn, so they cost as their number squared.
constexpr std::uint64_t kMaxCodesToSeveral = std::uint64_t{1} << 13;
/// A font of one byte a code has 256 codes, and Poppler reports an error for each code of its map
/// beyond them, which costs this many times as much as a code that it maps.
constexpr std::uint64_t kSimpleFontCost = 16;
/// A map longer than this counts as mapping too many codes.
constexpr std::uint64_t kMaxMapBytes = 4 << 20;
/// How long a chain of maps, each using the next, may be.
constexpr int kMaxUsedMaps = 8;
/// The longest code of a map, and the text of one unit, in hexadecimal digits.
constexpr std::size_t kMaxCodeDigits = 8;
constexpr std::size_t kUnitDigits = 4;

struct Codes {
    std::uint64_t all = 0;
    /// Of them, those that map to text of more than one unit.
    std::uint64_t to_several = 0;

    static constexpr Codes too_many() { return {kMaxMappedCodes + 1, 0}; }
    [[nodiscard]] bool are_too_many() const {
        return all > kMaxMappedCodes || to_several > kMaxCodesToSeveral;
    }
    /// For codes that cost `cost` times as much to load.
    [[nodiscard]] Codes times(std::uint64_t cost) const {
        return {std::min(all, kMaxMappedCodes + 1) * cost, to_several};
    }
    Codes& operator+=(const Codes& other) {
        all = std::min(all + other.all, kMaxMappedCodes + 1);
        to_several = std::min(to_several + other.to_several, kMaxCodesToSeveral + 1);
        return *this;
    }
};

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool is_delimiter(char c) {
    return is_space(c) || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

/// The tokens of a map, which is PostScript: hexadecimal strings keep their brackets.
class Tokens {
public:
    explicit Tokens(std::string_view text) : rest_(text) {}

    /// Empty at the end.
    std::string_view next() {
        skip_space();
        if (rest_.empty()) return {};
        const char first = rest_.front();
        if (first == '<') return take(rest_.find('>') + 1);
        if (first == '(') return take(string_end());
        if (std::string_view("[]{}>").find(first) != std::string_view::npos) return take(1);
        std::size_t end = 1;
        while (end < rest_.size() && !is_delimiter(rest_[end]))
            ++end;
        return take(end);
    }

private:
    void skip_space() {
        while (!rest_.empty() && (is_space(rest_.front()) || rest_.front() == '%')) {
            if (rest_.front() == '%') {
                const std::size_t line_end = rest_.find_first_of("\r\n");
                rest_.remove_prefix(line_end == std::string_view::npos ? rest_.size() : line_end);
            } else {
                rest_.remove_prefix(1);
            }
        }
    }

    /// Just past the parenthesis that closes the string that starts `rest_`.
    [[nodiscard]] std::size_t string_end() const {
        int depth = 0;
        for (std::size_t index = 0; index < rest_.size(); ++index) {
            if (rest_[index] == '\\') {
                ++index;
            } else if (rest_[index] == '(') {
                ++depth;
            } else if (rest_[index] == ')' && --depth == 0) {
                return index + 1;
            }
        }
        return rest_.size();
    }

    /// `length` may be past the end, or npos + 1 = 0 for a bracket that is never closed.
    std::string_view take(std::size_t length) {
        if (length == 0 || length > rest_.size()) length = rest_.size();
        const std::string_view token = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return token;
    }

    std::string_view rest_;
};

std::optional<std::uint64_t> code_of(std::string_view token) {
    if (token.size() < 2 || token.front() != '<' || token.back() != '>') return std::nullopt;
    std::uint64_t code = 0;
    std::size_t digits = 0;
    for (const char c : token.substr(1, token.size() - 2)) {
        if (is_space(c)) continue;
        const std::size_t digit =
            std::string_view("0123456789abcdef").find(static_cast<char>(c | ' '));
        if (digit == std::string_view::npos || ++digits > kMaxCodeDigits) return std::nullopt;
        code = code * 16 + digit;
    }
    return code;
}

/// Whether a value of a map is text of more than one unit.
bool is_several_units(std::string_view value) {
    return value.starts_with('<') && value.size() > kUnitDigits + 2;
}

/// Calls `entry` for each entry of a map, with the first and the last of its codes (nothing for
/// a code that cannot be read), its value, and for a value that lists one text for each code
/// ("["), how many of those are of several units, until `entry` gives false.
template <typename Entry>
void for_each_entry(std::string_view map, Entry entry) {
    Tokens tokens(map);
    for (std::string_view token = tokens.next(); !token.empty(); token = tokens.next()) {
        // The code space says how long codes are, and maps none.
        if (!token.starts_with("begin") || token == "begincodespacerange") continue;
        const bool ranges = token.ends_with("range");
        if (!ranges && !token.ends_with("char")) continue;
        const std::string end = "end" + std::string(token.substr(std::string_view("begin").size()));
        for (std::string_view from = tokens.next(); !from.empty() && from != end;
             from = tokens.next()) {
            const std::string_view to = ranges ? tokens.next() : from;
            const std::string_view value = tokens.next();
            std::uint64_t several = 0;
            if (value == "[") {
                for (std::string_view each = tokens.next(); !each.empty() && each != "]";
                     each = tokens.next()) {
                    several += is_several_units(each) ? 1 : 0;
                }
            }
            if (!entry(code_of(from), code_of(to), value, several)) return;
        }
    }
}

/// The codes that the entries of one map give something to, counted once for each entry that
/// names them.
Codes count_codes(std::string_view map) {
    Codes count;
    for_each_entry(map, [&](std::optional<std::uint64_t> first, std::optional<std::uint64_t> last,
                            std::string_view value, std::uint64_t several) {
        const std::uint64_t codes = first && last && *first <= *last ? *last - *first + 1 : 0;
        // An array holds one value for each code.
        count += {codes, value == "[" ? several : is_several_units(value) ? codes : 0};
        return !count.are_too_many();
    });
    return count;
}

/// Whether `font` takes a byte for a code, as Poppler takes every font but a composite one.
bool is_simple_font(Dict& font) {
    return !font.lookup("Subtype").isName("Type0");
}

class CodeCount {
public:
    explicit CodeCount(XRef& xref) : xref_(xref) {}

    [[nodiscard]] bool too_many() const { return total_.are_too_many(); }

    /// Counts the maps that the dictionaries within `object` name.
    void walk(const Object& object) { walk_nesting(object, *this); }

    // What the walk asks.
    [[nodiscard]] bool done() const { return too_many(); }
    void array(const Object&) {}
    bool entry(Dict& entries, std::string_view key, const Object& value) {
        if (key != "ToUnicode" && key != "Encoding") return true;
        total_ += codes_of(value, 0).times(is_simple_font(entries) ? kSimpleFontCost : 1);
        return false;
    }

private:
    /// The codes of the map that `entry` refers to, with those of the maps it uses.
    Codes codes_of(const Object& entry, int used) {
        if (!entry.isRef()) return {};
        const auto [known, fresh] = counted_.try_emplace(entry.getRef(), Codes::too_many());
        // A map that uses itself counts as too many.
        if (!fresh) return known->second;
        const Object map = entry.fetch(&xref_);
        if (!map.isStream()) return known->second = {};
        std::string text;
        decode_into(text, *map.getStream(), kMaxMapBytes);
        if (text.size() > kMaxMapBytes || used >= kMaxUsedMaps) return Codes::too_many();
        Codes codes = count_codes(text);
        codes += codes_of(map.streamGetDict()->lookupNF("UseCMap"), used + 1);
        return counted_[entry.getRef()] = codes;
    }

    XRef& xref_;
    std::map<Ref, Codes> counted_;
    Codes total_;
};

}  // namespace

std::bitset<kSimpleCodes> simple_codes_of(std::string_view map) {
    std::bitset<kSimpleCodes> codes;
    for_each_entry(map, [&](std::optional<std::uint64_t> first, std::optional<std::uint64_t> last,
                            std::string_view value, std::uint64_t) {
        // An empty text gives the code nothing.
        if (first && last && value != "<>") {
            for (std::uint64_t code = *first;
                 code <= std::min<std::uint64_t>(*last, kSimpleCodes - 1); ++code) {
                codes.set(code);
            }
        }
        return true;
    });
    return codes;
}

bool maps_too_many_codes(XRef& xref, const std::function<void(const Object&)>& also) {
    CodeCount count(xref);
    for (int number = 0; number < xref.getNumObjects() && !count.too_many(); ++number) {
        const XRefEntry* entry = xref.getEntry(number, /*complainIfMissing=*/false);
        if (!entry) continue;
        // The generation of an object in an object stream is 0.
        std::optional<Object> object;
        if (entry->type == xrefEntryUncompressed) {
            object = xref.fetch(Ref{number, entry->gen});
        } else if (entry->type == xrefEntryCompressed) {
            object = xref.fetch(Ref{number, 0});
        }
        if (!object) continue;
        count.walk(*object);
        also(*object);
    }
    return count.too_many();
}

}  // namespace talvine::pdf
