/*
 * Exchanges one line of a stored section by predicting the outcome and then checking it. The same
 * exchange is made in the stored source and in the stored prepared text; the new source is then
 * prepared afresh and has to match the predicted text exactly. Images are compared separately
 * across the source, the old prepared text and the new one. Every check comes before the single
 * write at the end, so a refusal leaves the draft as it was.
 */
#include "mcp/editing/replace_text.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/lookup.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/text/inline_document.hpp"
#include "core/text/parse.hpp"
#include "mcp/drafts/section_text.hpp"
#include "mcp/drafts/writes.hpp"
#include "mcp/error.hpp"
#include "mcp/limits.hpp"
#include "mcp/markdown/packages.hpp"

namespace talvine::mcp::replace_text {
namespace {

/// A longer line, like one with punctuation, needs `retry_plain`.
constexpr std::size_t kMaxShortLineChars = 160;
// Brackets, asterisks, underscores, backslashes and dollar signs are absent, so a line held to
// this set cannot spell an image, emphasis or a formula.
constexpr std::u32string_view kPunctuation = U"，。！？；：、（）“”‘’,.!?;:()";

constexpr std::string_view kKeepIntact =
    "Leave the draft intact if the requested change or preservation of the remaining content "
    "cannot be verified.";
constexpr std::string_view kRetryPlain =
    "Retry replace_section_text with the same arguments plus retry_plain=true. The server will "
    "check the complete stored section and keep inline images verbatim.";
constexpr std::string_view kReadSource =
    "Read the complete section with read_section(view=source) at this revision. Use save_section "
    "with the same expected_revision only if you can preserve the remaining source and its "
    "intended layout.";

enum class Punctuation { Refused, Allowed };

/// What a section of nothing but plain lines and pictures holds.
struct SectionScan {
    // In source order, which the later comparison with the prepared text relies on.
    std::vector<text::Image> images;
    bool has_punctuation = false;
};

// The wording promises that nothing was saved, so this may only be used ahead of the write.
tl::unexpected<CoreError> refuse_with_advice(std::string_view reason, std::string_view advice) {
    return refuse(fmt::format("{} Nothing was saved. {}", reason, advice));
}

// Counted in code points, so a Chinese character counts as one and not as its three bytes.
bool is_too_long(std::string_view text) {
    return count_code_points(text) > kLimits.max_text_chars;
}

// Spaces at either end are refused because Markdown can read them as indented code or as a hard
// line break. A newline is not among the accepted characters, so a text that spans lines fails
// too.
bool is_plain_line(std::string_view line, Punctuation punctuation) {
    if (line.empty() || line.front() == ' ' || line.back() == ' ') return false;
    return std::ranges::all_of(CodePoints(line), [punctuation](char32_t c) {
        return is_alphanumeric(c) || c == ' ' ||
               (punctuation == Punctuation::Allowed && is_among(c, kPunctuation));
    });
}

// Punctuation is accepted here without a word; whether the client must opt in to it is settled
// later by `needs_opt_in`.
Result<> check_line(std::string_view line) {
    if (!is_too_long(line) && is_plain_line(line, Punctuation::Allowed)) return {};
    return refuse_with_advice("Use a single plain-text paragraph.", kKeepIntact);
}

// 160 letters pass without opt-in, while 161 letters or a single comma need it.
bool needs_opt_in(std::string_view line) {
    return count_code_points(line) > kMaxShortLineChars ||
           !is_plain_line(line, Punctuation::Refused);
}

/// `text` with the old line exchanged for the new. The old one must occur once, as a whole line.
Result<std::string> find_plain_line(std::string_view text, const inputs::ReplaceText& replace) {
    // `check_line` has already refused an empty `old_text`, which would match at position 0 of any
    // text.
    const std::size_t start = text.find(replace.old_text);
    if (start == std::string_view::npos) {
        return refuse(
            "No exact source match. Read the specified source revision to locate the intended text "
            "before editing.");
    }
    // The second search starts one byte after the first match, not behind its end, so overlapping
    // matches count: "aa" is ambiguous in "aaa". A match inside a longer line counts as well, so
    // "Hi" is ambiguous if another line reads "Hi there".
    if (contains(text.substr(start + 1), replace.old_text)) {
        return refuse(
            "Source match is ambiguous. Leave the draft unchanged and ask which occurrence the "
            "user means if their request does not identify it.");
    }
    // The match must reach from a line start to a line end, where the edges of the text serve as
    // both.
    const std::string_view before = text.substr(0, start);
    const std::string_view after = text.substr(start + replace.old_text.size());
    if (!(before.empty() || before.ends_with('\n')) ||
        !(after.empty() || after.starts_with('\n'))) {
        return refuse(
            "Match is not a whole plain-text line. Read the source at this revision and identify "
            "the complete paragraph before retrying.");
    }
    return fmt::format("{}{}{}", before, replace.new_text, after);
}

Result<text::Image> read_image_line(std::string_view line) {
    const text::ItemList items = text::parse_with_literals(line);
    const text::Image* image = items.size() == 1 ? items.front().as<text::Image>() : nullptr;
    if (!image) {
        return refuse_with_advice("Only single-line embedded images are supported.", kReadSource);
    }
    // Writing the image out again must give the very same line, so anything that the parser
    // dropped, such as odd spacing, is refused. The second test makes sure that the source is
    // recognised as an inline attachment and fills the whole link.
    if (line != fmt::format("![{}]({})", image->alt, image->source) ||
        drafts::replace_inline_attachments(line) != fmt::format("![{}](attachment)", image->alt)) {
        return refuse_with_advice("Only validated inline image data is supported.", kReadSource);
    }
    return *image;
}

// Accepts a section only if each paragraph is one line: "a", blank, "b" passes, but "a" directly
// followed by "b" is refused, since Markdown would join them.
Result<SectionScan> plain_line_tokens(std::string_view source) {
    SectionScan scan;
    bool in_paragraph = false;
    for (const std::string_view line : split(source, "\n")) {
        if (in_paragraph && !line.empty()) {
            return refuse_with_advice("Only standalone one-line paragraphs are supported.",
                                      kReadSource);
        }
        in_paragraph = !line.empty();
        // The strict test runs first, so `has_punctuation` is set only by a line that really needs
        // the wider set.
        if (line.empty() || is_plain_line(line, Punctuation::Refused)) continue;
        if (is_plain_line(line, Punctuation::Allowed)) {
            scan.has_punctuation = true;
        } else if (line.starts_with("![")) {
            scan.images.push_back(TRY(read_image_line(line)));
        } else {
            return refuse_with_advice("Unsupported markup in this section.", kReadSource);
        }
    }
    return scan;
}

// Uses the same parser as `read_image_line`, so the images of source and prepared text compare
// like for like.
std::vector<text::Image> images_of(std::string_view prepared) {
    std::vector<text::Image> images;
    for (const text::TextItem& item : text::parse_with_literals(prepared)) {
        if (const auto* image = item.as<text::Image>()) images.push_back(*image);
    }
    return images;
}

// Engine text is its own prepared form. Markdown is converted with the packages stored in the
// draft, not with a fresh choice that could change the rest of the section.
Result<std::string> prepare(const McpServer& server, std::string_view draft_id,
                            const std::string& source, drafts::SourceFormat format) {
    if (format == drafts::SourceFormat::Engine) return source;
    const auto packages = TRY(drafts::tex_packages(server.database, draft_id));
    return markdown::prepare_section(server.worker_script, source, packages);
}

}  // namespace

Result<json::Value> replace_section_text(const McpServer& server,
                                         const inputs::ReplaceText& replace) {
    // Loading comes first because all later checks are about the text at the expected revision.
    const auto saved = TRY(drafts::load_section_for_replace(server.database, replace));
    TRY(check_line(replace.old_text));
    TRY(check_line(replace.new_text));
    if (is_too_long(saved.source) || is_too_long(saved.prepared)) return refuse("Section too long");

    inputs::Save save;
    save.rsi_decision_id = replace.rsi_decision_id;
    save.draft_id = replace.draft_id;
    save.expected_revision = replace.expected_revision;
    save.section = replace.section;
    save.markdown = TRY(find_plain_line(saved.source, replace));
    // The old source is scanned, not the new one: its images are the ones that must survive, and a
    // plain new line cannot add any.
    const SectionScan scan = TRY(plain_line_tokens(saved.source));
    if (is_too_long(save.markdown)) return refuse("Section too long");

    // This is the prediction. It fails if conversion altered the line or made it occur twice, for
    // then there is nothing to compare with.
    const auto expected = find_plain_line(saved.prepared, replace);
    if (!expected) {
        return refuse("Cannot prove the same line in the prepared document", expected.error());
    }
    // Asked only once the line has been found in both texts, so the client is not sent to retry a
    // request that would fail on those grounds anyway.
    if (!replace.retry_plain && (scan.has_punctuation || needs_opt_in(replace.old_text) ||
                                 needs_opt_in(replace.new_text))) {
        return refuse_with_advice(
            "Ordinary punctuation or a long replacement line requires opt-in.", kRetryPlain);
    }

    const std::string prepared =
        TRY(prepare(server, replace.draft_id, save.markdown, saved.source_format));
    TRY(inline_document::validate_text(prepared, kLimits));
    // When "cat" becomes "dog" in a section of "cat" and "end", the fresh text must be exactly
    // "dog" and "end". Any other effect of the new line on its surroundings is refused here.
    if (prepared != *expected || images_of(saved.prepared) != scan.images ||
        images_of(prepared) != scan.images) {
        return refuse_with_advice("Cannot prove only the requested plain line changed.",
                                  kKeepIntact);
    }
    // The empty creation data marks an existing draft, and the section keeps the format it was
    // stored in.
    return drafts::save_sections(server.database, save, prepared, {}, drafts::SaveMode::Replace,
                                 saved.source_format);
}

}  // namespace talvine::mcp::replace_text
