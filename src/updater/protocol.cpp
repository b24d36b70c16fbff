/*
 * Makes tokens and checks the form of tokens, hashes and versions. Only the text is judged: a
 * valid hash need not match any file. Generator and check take the token length from one constant,
 * so they must change together.
 */
#include "updater/protocol.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "platform/random.hpp"

namespace talvine::updater {
namespace {

constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kSha256Digits = 64;

bool isPlainNumber(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_ascii_digit) &&
           (text == "0" || !text.starts_with('0'));
}

bool isLabel(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return is_ascii_alphanumeric(c) || c == '.' || c == '-';
    });
}

}  // namespace

std::string secureToken() {
    // The padding keeps two digits per byte: 10 becomes "0a", so the length is fixed at 64.
    return fmt::format("{:02x}", fmt::join(platform::secure_random_bytes(kTokenBytes), ""));
}

bool isLowerHex(std::string_view text, std::size_t digits) {
    return text.size() == digits && text.find_first_not_of("0123456789abcdef") == text.npos;
}

bool validToken(std::string_view text) {
    return isLowerHex(text, 2 * kTokenBytes);
}

bool validSha256(std::string_view text) {
    return isLowerHex(text, kSha256Digits);
}

// "1.2.0-rc.1" passes. "1.02.0" fails on its leading zero, and "1.2.0+5" because "0+5" is no plain
// number.
bool validVersion(std::string_view text) {
    const auto labelled = split_once(text, "-");
    if (labelled && !isLabel(labelled->second)) return false;
    const auto numbers = split(labelled ? labelled->first : text, ".");
    return numbers.size() == 3 && std::ranges::all_of(numbers, isPlainNumber);
}

}  // namespace talvine::updater
