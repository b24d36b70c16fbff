#include "pdf/page/separation.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "base/base64.hpp"
#include "base/number_text.hpp"
#include "base/unicode.hpp"
#include "pdf/content.hpp"
#include "pdf/page/occlusion_grid.hpp"
#include "pdf/page/text_device.hpp"
#include "platform/random.hpp"

namespace talvine::pdf {
namespace {

// Text rendering modes.
constexpr int kFill = 0;
constexpr int kStroke = 1;
constexpr int kInvisible = 3;

/// How many lines are compared with those that stay in the picture, at most.
constexpr std::size_t kMaxComparisons = 4'000'000;

/// Enough that no marked content of the page's own can be mistaken for a tag.
constexpr std::size_t kRandomTagBytes = 16;

/// A text-showing operation that only fills or only strokes.
struct Candidate {
    std::string_view source;
    int mode;
};

/// None when the operations cannot be told apart with certainty, as around an inline image.
std::vector<Candidate> find_candidates(std::string_view content) {
    std::vector<Candidate> candidates;
    std::optional<int> mode = kFill;
    std::vector<std::optional<int>> saved_modes;
    ContentScanner scanner(content);
    while (const auto operation = scanner.next()) {
        if (operation->name == "BI") return {};
        if (operation->name == "q") {
            saved_modes.push_back(mode);
        } else if (operation->name == "Q") {
            mode = saved_modes.empty() ? kFill : saved_modes.back();
            if (!saved_modes.empty()) saved_modes.pop_back();
        } else if (operation->name == "Tr") {
            mode = parse_integer<int>(operation->last_operand);
        } else if (operation->shows_text() && (mode == kFill || mode == kStroke)) {
            candidates.push_back({operation->source, *mode});
        }
    }
    if (scanner.malformed()) return {};
    return candidates;
}

/// Copies a content stream, putting operators around some of its operations.
class Rewriter {
public:
    explicit Rewriter(std::string_view content) : rest_(content) {}

    /// `source` is a view into the content, and lies after those of earlier calls.
    void wrap(std::string_view source, std::string_view before, std::string_view after) {
        const std::string_view passed(rest_.begin(), source.begin());
        written_ += fmt::format("{}\n{}\n{}\n{}\n", passed, before, source, after);
        rest_.remove_prefix(passed.size() + source.size());
    }

    std::string finish() && { return std::move(written_.append(rest_)); }

private:
    std::string_view rest_;
    std::string written_;
};

Result<TextFindings> examine(const Page& page, std::string_view content,
                             const std::vector<Candidate>& candidates, float scale,
                             const ResourceLimits& limits) {
    const std::string prefix =
        "Talvine" + hex_encode(platform::secure_random_bytes(kRandomTagBytes));
    Rewriter tagged(content);
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        tagged.wrap(candidates[index].source, fmt::format("/{}{} BMC", prefix, index), "EMC");
    }
    TextDevice device(page.pixel_box(scale), limits, prefix, candidates.size());
    TRY(page.interpret(std::move(tagged).finish(), scale, device));

    TextFindings findings = device.take_findings();
    // An annotation that paints may cover any of the text, and is not part of the content.
    if (device.gave_up() || TRY(page.has_painting_annotations())) {
        findings.unsupported = true;
        findings.pieces.clear();
    }
    return findings;
}

/// A line of the page, and the tagged operations that show its glyphs.
struct PieceLine {
    PdfTextLine line;
    std::vector<std::size_t> tags;
    /// Whether all of its glyphs can be lifted off.
    bool liftable = true;
};

std::vector<PieceLine> lines_of(std::vector<TextPiece> pieces) {
    std::vector<PdfTextLine> merged;
    std::vector<PieceLine> lines;
    for (TextPiece& piece : pieces) {
        const std::size_t before = merged.size();
        merge_line(merged, std::move(piece.line));
        if (merged.size() > before) lines.emplace_back();
        if (piece.tag) lines.back().tags.push_back(*piece.tag);
        lines.back().liftable = lines.back().liftable && piece.liftable && piece.tag;
    }
    for (std::size_t index = 0; index < lines.size(); ++index)
        lines[index].line = std::move(merged[index]);
    return lines;
}

/// Whether a line that stays in the picture stands in `line`, as a fraction or a mark in smaller
/// type among its words does, or just before or after it.
bool stands_in(const PdfTextLine& staying, const PdfTextLine& line) {
    // As far from its words as the next word may stand.
    const double reach = kMaxGlyphGap * line.height;
    return staying.y < line.y + line.height && line.y < staying.y + staying.height &&
           staying.x < line.x + line.width + reach && line.x < staying.x + staying.width + reach;
}

/// Marks the lines that a line that stays stands in as staying too, and those that these stand
/// in, so that a printed line held together by a mark in smaller type stays whole. Only lines
/// whose tops lie near are compared, and only so many times: beyond that every line stays.
void keep_lines_around(std::vector<PieceLine>& lines) {
    std::vector<std::size_t> by_top(lines.size());
    std::iota(by_top.begin(), by_top.end(), 0);
    std::ranges::sort(by_top, {}, [&](std::size_t index) { return lines[index].line.y; });
    double tallest = 0;
    for (const PieceLine& line : lines)
        tallest = std::max(tallest, line.line.height);
    std::vector<std::size_t> staying;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (!lines[index].liftable && !is_blank(lines[index].line.text)) staying.push_back(index);
    }
    std::size_t comparisons = 0;
    // Grows while it is walked, each line joining it once.
    for (std::size_t next = 0; next < staying.size(); ++next) {
        const PdfTextLine& kept = lines[staying[next]].line;
        auto other = std::ranges::lower_bound(by_top, kept.y - tallest, {},
                                              [&](std::size_t at) { return lines[at].line.y; });
        for (; other != by_top.end() && lines[*other].line.y < kept.y + kept.height; ++other) {
            if (++comparisons > kMaxComparisons) {
                for (PieceLine& line : lines)
                    line.liftable = false;
                return;
            }
            PieceLine& line = lines[*other];
            if (!line.liftable || !stands_in(kept, line.line)) continue;
            line.liftable = false;
            if (!is_blank(line.line.text)) staying.push_back(*other);
        }
    }
}

/// Which tagged operations can be lifted off: those whose glyphs all can, and whose lines hold
/// no glyph that stays in the picture, nor one of another operation that stays. A word is then
/// never parted between print and hand.
std::vector<bool> liftable_tags(const std::vector<PieceLine>& lines, std::vector<bool> editable) {
    // The operations that share lines, joined.
    std::vector<std::size_t> parent(editable.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](std::size_t tag) {
        while (parent[tag] != tag)
            tag = parent[tag] = parent[parent[tag]];
        return tag;
    };
    for (const PieceLine& line : lines) {
        for (const std::size_t tag : line.tags)
            parent[root(tag)] = root(line.tags.front());
    }
    std::vector<bool> whole(editable.size(), true);
    for (std::size_t tag = 0; tag < editable.size(); ++tag)
        whole[root(tag)] = whole[root(tag)] && editable[tag];
    for (const PieceLine& line : lines) {
        if (!line.liftable && !line.tags.empty()) whole[root(line.tags.front())] = false;
    }
    for (std::size_t tag = 0; tag < editable.size(); ++tag)
        editable[tag] = whole[root(tag)];
    return editable;
}

}  // namespace

Result<PageTextResult> separate_text(const Page& page, std::string_view content, float scale,
                                     const ResourceLimits& limits) {
    const std::vector<Candidate> candidates = find_candidates(content);
    TextFindings findings = TRY(examine(page, content, candidates, scale, limits));
    if (findings.image_over_limit) return fail("pixel_limit", "PDF 内嵌图像超过像素限制");
    if (findings.chars_used > limits.max_text_chars) return fail("text_limit", "PDF 页面文字过长");

    PageTextResult result{.unsupported = findings.unsupported};
    std::vector<PieceLine> lines = lines_of(std::move(findings.pieces));
    keep_lines_around(lines);
    const std::vector<bool> lifted = liftable_tags(lines, std::move(findings.editable));
    std::vector<bool> shown(lifted.size());
    for (PieceLine& line : lines) {
        if (line.tags.empty() || !lifted[line.tags.front()]) {
            // Text in sight stays in the picture.
            result.unsupported = result.unsupported || !is_blank(line.line.text);
            continue;
        }
        for (const std::size_t tag : line.tags)
            shown[tag] = true;
        result.lines.push_back(std::move(line.line));
    }
    Rewriter without_text(content);
    for (std::size_t index = 0; index < shown.size(); ++index) {
        if (!shown[index]) continue;
        // The operation stays, since it also moves the position of the text that follows.
        without_text.wrap(candidates[index].source, fmt::format("{} Tr", kInvisible),
                          fmt::format("{} Tr", candidates[index].mode));
    }
    result.content = std::move(without_text).finish();
    std::erase_if(result.lines, [](const PdfTextLine& line) { return is_blank(line.text); });
    return result;
}

}  // namespace talvine::pdf
