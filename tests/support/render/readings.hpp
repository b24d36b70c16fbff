#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/parameters.hpp"

namespace talvine::test {

/// Something counted in what tesseract reads off a page: the share of it that `read` holds of what
/// `typed` holds, from 0 to 1.
struct Measure {
    std::string_view name;
    double (*share)(std::string_view typed, std::string_view read);
};

/// A text written on a page and read back by tesseract, with what is counted in the reading.
struct Reading {
    std::string_view name;
    std::string text;
    Parameters params;
    std::string_view language;
    std::string_view layout;  ///< tesseract's page segmentation mode.
    /// The hands whose writing of the text should read about as well as print.
    std::vector<std::string_view> hands;
    std::vector<Measure> measures;
    /// The seeds, from 1, over which a test averages a hand's reading: more for a short text,
    /// whose few characters make one misread count for much.
    int seeds = 3;
};

/// The readings the shipped hands are held to: digits, points, question numbers, I and l in
/// words, and Chinese prose.
std::vector<Reading> readings();

/// The share read right of each measure of `reading`, in the order of its measures, on the first
/// page written in `hand` at `seed`, or typed where there is no hand.
std::vector<double> read_right(const Reading& reading, std::optional<std::string_view> hand,
                               std::uint64_t seed);

/// Whether tesseract can read `reading`'s language and the system has a print font to compare
/// with; if not, why not.
std::optional<std::string> cannot_read(const Reading& reading);

/// The share of the characters, or words, of `typed` that `read` has in the same order.
template <typename Text>
double share_read(const Text& typed, const Text& read) {
    std::vector<std::size_t> row(read.size() + 1, 0);
    for (const auto& c : typed) {
        std::size_t diagonal = 0;
        for (std::size_t j = 1; j <= read.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = c == read[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return typed.empty() ? 1 : static_cast<double>(row.back()) / static_cast<double>(typed.size());
}

/// The Chinese characters of `text`.
std::u32string ideographs(std::string_view text);

}  // namespace talvine::test
