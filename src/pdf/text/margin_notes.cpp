#include "pdf/text/margin_notes.hpp"

#include <algorithm>
#include <vector>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "pdf/text/line_marks.hpp"

namespace talvine::pdf::layout {
namespace {

/// The last segment of the line of text above the segment at `index` that starts at or right of
/// `text_start`, if that line lies within a line's step.
const TextSegment* line_above(Segments segments, std::size_t index, double text_start) {
    const TextSegment& segment = segments[index];
    for (std::size_t other = index; other-- > 0;) {
        const TextSegment& above = segments[other];
        if (above.group == segment.group || above.box.x0 < text_start) continue;
        return segment.box.y1 - above.box.y1 <= kMaxLineStep * segment.size ? &above : nullptr;
    }
    return nullptr;
}

bool has_letter(std::string_view text) {
    return std::ranges::any_of(CodePoints(text), [](char32_t c) { return is_alphabetic(c); });
}

}  // namespace

std::size_t move_margin_notes(Segments stretch) {
    std::vector<double> starts;
    for (const TextSegment& segment : stretch) {
        if (segment.is_substantial()) starts.push_back(segment.box.x0);
    }
    if (starts.size() < kMinColumnLines) return 0;
    const double edge = median(starts);
    // An indented first line starts further in, a heading further out by less than a gutter.
    const double text_start = edge - kStartTolerance * common_size(stretch);
    std::vector<bool> notes(stretch.size(), false);
    std::size_t count = 0;
    std::size_t beside_paragraphs = 0;
    for (std::size_t index = 0; index + 1 < stretch.size(); ++index) {
        const TextSegment& note = stretch[index];
        const TextSegment& text = stretch[index + 1];
        const double size = note.size;
        if (note.box.x0 >= text_start || note.box.x1 > edge) continue;
        // Nothing else stands in the margin, as the labels of a form or a diagram do; lines
        // further out may reach past the edge, as code with its line numbers does.
        if (text.group != note.group || text.box.x0 < text_start || !text.is_substantial() ||
            note.box.x1 > edge - kGutterWidth * size ||
            note.box.x1 - note.box.x0 < kMinTextBeforeGutter * size || !has_letter(note.text)) {
            return 0;
        }
        notes[index] = true;
        ++count;
        const TextSegment* above = line_above(stretch, index, text_start);
        beside_paragraphs += above && above->is_substantial() && !ends_sentence(above->text);
    }
    if (!stretch.empty() && stretch.back().box.x0 < text_start && stretch.back().box.x1 <= edge) {
        return 0;
    }
    if (count == 0 || count * kMaxOverhangs > starts.size() || 2 * beside_paragraphs <= count) {
        return 0;
    }
    std::vector<TextSegment> moved;
    moved.reserve(stretch.size());
    for (const bool of_notes : {true, false}) {
        for (std::size_t index = 0; index < stretch.size(); ++index) {
            if (notes[index] == of_notes) moved.push_back(std::move(stretch[index]));
        }
    }
    std::ranges::move(moved, stretch.begin());
    return count;
}

}  // namespace talvine::pdf::layout
