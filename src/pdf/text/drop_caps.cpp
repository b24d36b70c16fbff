#include "pdf/text/drop_caps.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ranges>
#include <span>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "pdf/text/stretch.hpp"

namespace talvine::pdf::layout {
namespace {

/// Whether a segment holds one letter alone.
bool is_lone_letter(const TextSegment& segment) {
    const std::string_view text = trim(segment.text);
    if (text.empty()) return false;
    const Decoded first = decode_at(text, 0);
    return first.length == text.size() && is_alphabetic(first.code_point);
}

/// The segments that start the lines beside a drop cap at `cap`, from the top, if there are
/// such lines: each the first right of the cap on its baseline, the first beside its top, the
/// last on its baseline, one under the other in step, all of one size.
std::optional<std::vector<std::size_t>> lines_beside(const std::vector<TextSegment>& segments,
                                                     std::size_t cap) {
    const TextSegment& letter = segments[cap];
    const double cap_baseline = baseline_of(letter);
    // The segments come baseline after baseline: those beside the cap lie around it.
    const auto near = [&](std::size_t index) {
        const double baseline = baseline_of(segments[index]);
        return segments[index].angle == letter.angle && baseline >= letter.box.y0 - letter.size &&
               baseline <= cap_baseline + letter.size;
    };
    std::size_t from = cap;
    while (from > 0 && near(from - 1))
        --from;
    std::size_t to = cap + 1;
    while (to < segments.size() && near(to))
        ++to;
    const auto around = std::span(segments).subspan(from, to - from);
    std::vector<std::size_t> beside;
    for (std::size_t index = from; index < to; ++index) {
        const TextSegment& line = segments[index];
        const double size = line.size;
        const double baseline = baseline_of(line);
        if (index == cap || line.angle != letter.angle || letter.size < kMinDropCapShare * size ||
            baseline < letter.box.y0 || baseline > cap_baseline + kStartTolerance * size ||
            line.box.x0 < letter.box.x1 - kMaxKern * size ||
            line.box.x0 > letter.box.x1 + kMaxDropCapGap * size) {
            continue;
        }
        // Nothing of its baseline stands between the cap and the line.
        const bool first_right = std::ranges::none_of(around, [&](const TextSegment& other) {
            return &other != &line && &other != &letter && other.group == line.group &&
                   other.box.x1 > letter.box.x0 && other.box.x0 < line.box.x0;
        });
        if (first_right) beside.push_back(index);
    }
    if (beside.size() < 2 || beside.size() > kMaxDropCapLines) return std::nullopt;
    std::ranges::sort(beside, {}, [&](std::size_t index) { return baseline_of(segments[index]); });
    const TextSegment& top = segments[beside.front()];
    const TextSegment& bottom = segments[beside.back()];
    if (baseline_of(top) - letter.box.y0 > kMaxLineStep * top.size ||
        std::abs(baseline_of(bottom) - cap_baseline) > kStartTolerance * bottom.size ||
        !is_alphabetic(decode_at(trim(top.text), 0).code_point)) {
        return std::nullopt;
    }
    for (std::size_t at = 1; at < beside.size(); ++at) {
        const TextSegment& upper = segments[beside[at - 1]];
        const TextSegment& lower = segments[beside[at]];
        const double step = baseline_of(lower) - baseline_of(upper);
        if (step <= 0 || step > kMaxLineStep * upper.size ||
            std::abs(lower.size - top.size) > kSizeToleranceInParagraph * top.size) {
            return std::nullopt;
        }
    }
    return beside;
}

/// Whether the drop cap at `cap` is a word of its own, as "A" in "A long time ago", rather
/// than the first letter of the word beside it: the text of the first line beside it starts a
/// space further in than the lines under it do, or, where it is drawn nearer the letter than
/// those, as the rest of a first word set in small capitals may be, a space from the letter.
bool stands_alone(const std::vector<TextSegment>& segments, std::size_t cap,
                  std::span<const std::size_t> beside) {
    const TextSegment& first = segments[beside.front()];
    const double space = kWordGap * first.size;
    const double under =
        std::ranges::min(beside.subspan(1) | std::views::transform([&](std::size_t index) {
                             return segments[index].box.x0;
                         }));
    if (first.box.x0 > under + space) return true;
    return first.box.x0 < under - space && first.box.x0 - segments[cap].box.x1 > space;
}

}  // namespace

void join_drop_caps(std::vector<TextSegment>& segments) {
    // A drop cap stands beside the text of most of the page, in its usual size.
    std::vector<double> sizes;
    for (const TextSegment& segment : segments)
        sizes.push_back(segment.size);
    const double text_size = median(std::move(sizes));
    std::size_t tried = 0;
    for (std::size_t cap = 0; cap < segments.size() && tried < kMaxDropCapsTried; ++cap) {
        if (!is_lone_letter(segments[cap]) || segments[cap].size < kMinDropCapShare * text_size) {
            continue;
        }
        ++tried;
        const std::optional<std::vector<std::size_t>> beside = lines_beside(segments, cap);
        if (!beside) continue;
        const TextSegment& letter = segments[cap];
        const bool word_of_its_own = stands_alone(segments, cap, *beside);
        for (const std::size_t index : *beside)
            segments[index].box.x0 = letter.box.x0;
        TextSegment& first = segments[beside->front()];
        first.text = std::string(trim(letter.text)) + (word_of_its_own ? " " : "") +
                     std::string(trim(first.text));
        first.weight += letter.weight;
        segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(cap));
        --cap;
    }
}

}  // namespace talvine::pdf::layout
