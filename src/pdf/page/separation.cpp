#include "pdf/page/separation.hpp"

#include <fmt/core.h>

#include <optional>
#include <utility>

#include "base/base64.hpp"
#include "base/number_text.hpp"
#include "base/unicode.hpp"
#include "base/uuid.hpp"
#include "pdf/content.hpp"
#include "pdf/page/text_device.hpp"

namespace talvine::pdf {
namespace {

// Text rendering modes.
constexpr int kFill = 0;
constexpr int kStroke = 1;
constexpr int kInvisible = 3;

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

TextFindings examine(const Page& page, std::string_view content,
                     const std::vector<Candidate>& candidates, float scale,
                     const ResourceLimits& limits) {
    const std::string prefix = "Talvine" + hex_encode(secure_random_bytes(kRandomTagBytes));
    Rewriter tagged(content);
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        tagged.wrap(candidates[index].source, fmt::format("/{}{} BMC", prefix, index), "EMC");
    }
    TextDevice device(page.pixel_box(scale), limits, prefix, candidates.size());
    page.interpret(std::move(tagged).finish(), scale, device);

    TextFindings findings = device.take_findings();
    // An annotation that paints may cover any of the text, and is not part of the content.
    if (device.gave_up() || page.has_painting_annotations()) {
        findings.unsupported = true;
        findings.tags.clear();
    }
    return findings;
}

}  // namespace

Result<PageTextResult> separate_text(const Page& page, std::string_view content, float scale,
                                     const ResourceLimits& limits) {
    const std::vector<Candidate> candidates = find_candidates(content);
    TextFindings findings = examine(page, content, candidates, scale, limits);
    if (findings.image_over_limit) return fail("pixel_limit", "PDF 内嵌图像超过像素限制");
    if (findings.chars_used > limits.max_text_chars) return fail("text_limit", "PDF 页面文字过长");

    PageTextResult result{.unsupported = findings.unsupported};
    Rewriter without_text(content);
    for (std::size_t index = 0; index < findings.tags.size(); ++index) {
        TagRecord& tag = findings.tags[index];
        if (!tag.editable || tag.lines.empty()) continue;
        for (PdfTextLine& line : tag.lines)
            merge_line(result.lines, std::move(line));
        // The operation stays, since it also moves the position of the text that follows.
        without_text.wrap(candidates[index].source, fmt::format("{} Tr", kInvisible),
                          fmt::format("{} Tr", candidates[index].mode));
    }
    result.content = std::move(without_text).finish();
    std::erase_if(result.lines, [](const PdfTextLine& line) { return is_blank(line.text); });
    return result;
}

}  // namespace talvine::pdf
