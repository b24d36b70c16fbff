#include "pdf/text/text_import.hpp"

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/errors.hpp"
#include "core/document/prose.hpp"
#include "pdf/form_walk.hpp"
#include "pdf/text/layout.hpp"

namespace talvine::pdf {
namespace {

struct PageText {
    layout::PageLines lines;
    bool partly_images = false;
};

Result<PageText> read_page_text(const Page& page, FormWalk& forms, std::uint64_t chars_allowed,
                                std::optional<layout::LineCount>& count) {
    const std::string content = TRY(forms.checked_content(page));
    const FormWalk::AnnotationText annotations = TRY(forms.check_appearances(page));
    TRY(check_page_size(page.width(), page.height()));
    TextImportDevice device(page.width() * page.height(), chars_allowed, annotations.shown);
    device.expect_content(content.size());
    // Fields and stamps show their text through annotations, as a filled form shows its values.
    // Those that show none are left out: they add no text, and drawing them can cost more than
    // the page.
    if (annotations.shown) {
        TRY(page.interpret_as_shown(content, /*scale=*/1, device, annotations.textless));
    } else {
        TRY(page.interpret_sharing_fonts(content, forms.needs(), device));
    }
    device.forget_hidden_text();
    device.forget_ligatures_outside_words();
    if (device.has_too_much_text()) return document::text_too_long();
    // A mark that no font gives text for, as a bullet drawn from a symbol font, is as much a
    // shape of its own as one drawn with lines.
    std::vector<Box> dots(device.dots().begin(), device.dots().end());
    for (const InkMark& mark : device.marks()) {
        if (mark.angle == 0) dots.push_back(mark.ink);
    }
    return PageText{layout_page(build_segments(device.glyphs(), device.marks(), device.bars(),
                                               device.posts(), device.fills()),
                                device.rules(), device.pictures(), dots, &count),
                    device.is_partly_images()};
}

/// Takes the hyphens that the text dropped out of the lines of the breaks that log them: the
/// line that ran on past each, and the same line as the next of the break before it.
void drop_logged_hyphens(std::vector<layout::LoggedBreak>& breaks,
                         std::span<const std::size_t> hyphen_breaks,
                         std::span<const std::size_t> dropped) {
    const auto drop_hyphen = [](std::string& line) {
        if (line.ends_with('-')) line.pop_back();
    };
    for (const std::size_t hyphen : dropped) {
        const std::size_t at = hyphen_breaks[hyphen];
        if (at > 0 && breaks[at - 1].next == breaks[at].line) drop_hyphen(breaks[at - 1].next);
        drop_hyphen(breaks[at].line);
    }
}

}  // namespace

Result<document::ImportedDocument> read_text(ByteSpan bytes, const ResourceLimits& limits,
                                             std::vector<layout::LoggedBreak>* breaks) {
    const Document file = TRY(Document::open(bytes, limits.max_pages, "PDF 需要解密后再导入"));
    FormWalk forms(limits.max_archive_bytes);
    std::vector<layout::PageLines> pages;
    std::vector<std::string> warnings;
    // Paragraphs run on from page to page, so the text is joined once all pages are read; the
    // characters of their lines alone stop a document that is too long early.
    std::uint64_t chars = 0;
    // The numbers of the lines in the margin count on from page to page.
    std::optional<layout::LineCount> count;
    for (std::uint64_t index = 0; index < file.page_count(); ++index) {
        const Page page = TRY(file.page(index));
        auto [lines, partly_images] =
            TRY(read_page_text(page, forms, limits.max_text_chars - chars, count));
        if (partly_images) warnings = {"pdf_partial_text"};
        if (lines.empty()) continue;
        chars += lines.least_characters();
        if (chars > limits.max_text_chars) return document::text_too_long();
        pages.push_back(std::move(lines));
    }
    JoinedText joined = layout::join_paragraphs(pages, breaks);
    if (document::count_marked_characters(joined.text) > limits.max_text_chars) {
        return document::text_too_long();
    }
    if (is_blank(joined.text)) {
        return fail("no_document_text",
                    "PDF 没有可提取的文字，请使用保留版式或填写模式；扫描件需先 OCR");
    }
    const std::vector<std::size_t> dropped =
        drop_printers_hyphens(joined.text, joined.line_end_hyphens);
    if (breaks) drop_logged_hyphens(*breaks, joined.hyphen_breaks, dropped);
    return document::ImportedDocument{std::move(joined.text), std::move(warnings)};
}

}  // namespace talvine::pdf
