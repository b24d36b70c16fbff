#include "pdf/text/paragraphs.hpp"

#include <string_view>

#include "base/unicode.hpp"

namespace talvine::pdf::layout {

std::string join_lines(Segments segments) {
    std::string text;
    const TextSegment* previous = nullptr;
    for (const TextSegment& segment : segments) {
        const std::string_view words = trim(segment.text);
        if (previous) {
            const bool same_line =
                previous->group == segment.group &&
                segment.box.x0 - previous->box.x1 <= kMaxGapWithinLine * segment.size;
            if (!same_line) text += '\n';
            if (same_line && !joins_cjk(text, words)) text += ' ';
        }
        text += words;
        previous = &segment;
    }
    return text;
}

}  // namespace talvine::pdf::layout
