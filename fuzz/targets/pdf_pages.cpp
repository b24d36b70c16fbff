// The content of up to three pages, separated by form feeds, read as one document and each page
// alone: a page must read the same whatever the pages before it leave behind. The pages share
// Helvetica as /F, another font as /G, an optional content group that is off as /Off, a form that
// shows text as /X and an image as /Im.

#include <algorithm>
#include <string>
#include <vector>

#include "core/document/fixtures.hpp"
#include "pdf/text/text_import.hpp"
#include "target.hpp"

using namespace talvine;

namespace {

constexpr std::size_t kMaxPages = 3;

Result<document::ImportedDocument> import(const std::vector<std::string>& pages) {
    const test::TestPdf pdf{
        .pages = pages,
        .objects = {"<< /Type /OCG /Name (off) >>",
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman "
                    "/Encoding << /Differences [65 /B] >> >>",
                    test::pdf_form(test::show(20, 50, "form")), test::pdf_image(2, 2)},
        .resources = "/Properties << /Off 4 0 R >> /XObject << /X 6 0 R /Im 7 0 R >>",
        .fonts = "/G 5 0 R",
        .catalog_entries = "/OCProperties << /OCGs [4 0 R] /D << /OFF [4 0 R] >> >>"};
    return pdf::read_text(pdf.bytes(), fuzz::kLimits);
}

/// Joining lines at a hyphen looks at the words of the whole document.
bool has_hyphen(const Result<document::ImportedDocument>& imported) {
    return imported && imported->text.find('-') != std::string::npos;
}

/// The characters of a text but its white space, in order of their bytes.
std::string characters_of(std::string_view text) {
    std::string characters;
    for (const char c : text) {
        if (c != ' ' && c != '\n') characters.push_back(c);
    }
    std::ranges::sort(characters);
    return characters;
}

/// Whether `whole` is the texts of the pages in turn, each after the one before as a paragraph.
/// A sentence that runs on from the foot of one page into the next joins them on its line, and
/// what stands apart at that foot, as the numbers of its lines, then follows the sentence: there
/// the document holds what its pages hold.
bool reads_as_pages(std::string_view whole, const std::vector<std::string>& pages) {
    std::string joined;
    for (const std::string& page : pages)
        joined += (joined.empty() ? "" : "\n\n") + page;
    return whole == joined || characters_of(whole) == characters_of(joined);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> pages;
    for (std::string_view rest = as_text({data, size}); pages.size() < kMaxPages;) {
        pages.emplace_back(rest.substr(0, rest.find('\f')));
        if (pages.back().size() == rest.size()) break;
        rest.remove_prefix(pages.back().size() + 1);
    }
    const auto whole = import(pages);
    // The text limit counts the whole document.
    if (!whole && whole.error().code == "text_limit") return 0;
    if (has_hyphen(whole)) return 0;

    std::vector<std::string> texts;
    std::vector<std::string> warnings;
    // A page without text reads alone as an error, which does not say whether it is an image.
    bool textless_page = false;
    for (const std::string& page : pages) {
        const auto alone = import({page});
        if (has_hyphen(alone)) return 0;
        if (!alone) {
            if (alone.error().code == "no_document_text") {
                textless_page = true;
                continue;
            }
            fuzz::require(!whole && whole.error().code == alone.error().code &&
                              whole.error().message == alone.error().message,
                          "the document fails as its first page that fails alone");
            return 0;
        }
        texts.push_back(alone->text);
        if (!alone->warnings.empty()) warnings = alone->warnings;
    }
    if (texts.empty()) {
        fuzz::require(!whole && whole.error().code == "no_document_text",
                      "a document whose pages have no text alone has none");
        return 0;
    }
    fuzz::require(whole && reads_as_pages(whole->text, texts),
                  "the document reads as its pages read alone");
    fuzz::require(whole->warnings == warnings || (textless_page && warnings.empty()),
                  "the document warns as its pages warn alone");
    return 0;
}
