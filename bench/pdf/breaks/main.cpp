// pdf_breaks [--fonts] PDF: prints each break between the printed lines of a PDF's text as its
// import decides it, one a line, in the order the text writes them: "joined" or "kept", the rule
// that decided, and the two lines as the text writes them, without the marks about the scripts
// that the import writes, parted by tabs. bench/pdf/sentence_breaks.py reads it to tell which rule
// kept each break inside a sentence.
//
// With --fonts it also prints each printed line as Poppler reads it, one a line: "fonts", a mask
// with "f" for each character whose font is fixed-pitch, "p" for any other and " " for the
// spaces between words, and the line's text, parted by tabs. A font is fixed-pitch where its
// descriptor says so, or where all the letters that its widths give take the same width.

#include <GfxFont.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Page.h>
#include <TextOutputDev.h>
#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf.hpp"
#include "core/document/prose.hpp"
#include "pdf/text/text_import.hpp"
#include "platform/file.hpp"

namespace talvine::pdf {
namespace {

constexpr ResourceLimits kLimits{.max_pixels = 40'000'000,
                                 .max_text_chars = 1'000'000,
                                 .max_pages = 1000,
                                 .max_file_bytes = 100'000'000,
                                 .max_archive_bytes = 1'000'000'000};
/// Fewer letters with a width than this say nothing about the pitch of a face.
constexpr int kLeastLettersForPitch = 8;
/// Widths that differ by less than this share of the widest are one pitch.
constexpr double kPitchTolerance = 0.01;

/// Latin, Greek and Cyrillic letters, whose widths tell a typewriter face from a book face.
bool is_measured_letter(Unicode u) {
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
           (u >= 0xC0 && u < 0x530 && u != 0xD7 && u != 0xF7);
}

/// Whether the letters of `font` all take one width, as its widths give them.
bool widths_are_fixed(const GfxFont& font) {
    double narrowest = 0;
    double widest = 0;
    int letters = 0;
    const int length = font.isCIDFont() ? 2 : 1;
    for (CharCode code = 0; code < (CharCode{1} << (8 * length)); ++code) {
        const char bytes[2] = {static_cast<char>(length == 2 ? code >> 8 : code),
                               static_cast<char>(code & 0xFF)};
        CharCode read = 0;
        const Unicode* u = nullptr;
        int u_length = 0;
        double width = 0;
        double dy = 0;
        double ox = 0;
        double oy = 0;
        if (font.getNextChar(bytes, length, &read, &u, &u_length, &width, &dy, &ox, &oy) !=
                length ||
            u_length != 1 || u == nullptr || !is_measured_letter(u[0]) || width <= 0) {
            continue;
        }
        narrowest = letters == 0 ? width : std::min(narrowest, width);
        widest = std::max(widest, width);
        ++letters;
    }
    return letters >= kLeastLettersForPitch && widest - narrowest <= kPitchTolerance * widest;
}

/// Whether each font that a page's resources name, and those of the forms it draws, is
/// fixed-pitch, by the font's base name.
class FontPitches {
public:
    explicit FontPitches(XRef* xref) : xref_(xref) {}

    void add_resources(Dict* resources) {
        if (resources == nullptr) return;
        const Object fonts = resources->lookup("Font");
        if (fonts.isDict()) {
            for (int i = 0; i < fonts.dictGetLength(); ++i) {
                const Object& reference = fonts.getDict()->getValNF(i);
                const Ref id = reference.isRef() ? reference.getRef() : Ref::INVALID();
                if (reference.isRef() && !seen_.insert(id).second) continue;
                const Object dict = fonts.getDict()->getVal(i);
                if (!dict.isDict()) continue;
                const std::unique_ptr<GfxFont> font =
                    GfxFont::makeFont(xref_, fonts.getDict()->getKey(i), id, dict.getDict());
                if (!font || !font->getName()) continue;
                const bool fixed = font->isFixedWidth() || widths_are_fixed(*font);
                // Two fonts of one name are taken as fixed-pitch only where both are.
                const auto [place, added] = fixed_.emplace(*font->getName(), fixed);
                if (!added) place->second = place->second && fixed;
            }
        }
        const Object forms = resources->lookup("XObject");
        if (!forms.isDict()) return;
        for (int i = 0; i < forms.dictGetLength(); ++i) {
            const Object& reference = forms.getDict()->getValNF(i);
            if (reference.isRef() && !forms_.insert(reference.getRef()).second) continue;
            const Object form = forms.getDict()->getVal(i);
            if (!form.isStream() || !form.streamGetDict()->lookup("Subtype").isName("Form"))
                continue;
            const Object inner = form.streamGetDict()->lookup("Resources");
            if (inner.isDict()) add_resources(inner.getDict());
        }
    }

    [[nodiscard]] bool is_fixed(const TextFontInfo* info) const {
        if (info == nullptr) return false;
        if (info->isFixedWidth()) return true;
        const GooString* name = info->getFontName();
        if (name == nullptr) return false;
        const auto found = fixed_.find(name->toStr());
        return found != fixed_.end() && found->second;
    }

private:
    XRef* xref_;
    std::set<Ref> seen_;
    std::set<Ref> forms_;
    std::map<std::string, bool> fixed_;
};

void print_font_lines(const std::string& path) {
    PDFDoc file(std::make_unique<GooString>(path));
    if (!file.isOk()) return;
    FontPitches pitches(file.getXRef());
    for (int number = 1; number <= file.getNumPages(); ++number) {
        pitches.add_resources(file.getPage(number)->getResourceDict());
        TextOutputDev device(nullptr, /*physLayoutA=*/false, /*fixedPitchA=*/0,
                             /*rawOrderA=*/false, /*append=*/false);
        file.displayPage(&device, number, 72, 72, 0, /*useMediaBox=*/true, /*crop=*/false,
                         /*printing=*/false);
        for (const TextFlow* flow = device.getFlows(); flow; flow = flow->getNext()) {
            for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext()) {
                for (const TextLine* line = block->getLines(); line; line = line->getNext()) {
                    std::string text;
                    std::string mask;
                    for (const TextWord* word = line->getWords(); word; word = word->getNext()) {
                        if (!text.empty()) {
                            text += ' ';
                            mask += ' ';
                        }
                        for (int i = 0; i < word->getLength(); ++i) {
                            const Unicode u = *word->getChar(i);
                            append_utf8(text,
                                        u == '\t' || u == '\n' || u == '\r' ? U' ' : char32_t(u));
                            mask += pitches.is_fixed(word->getFontInfo(i)) ? 'f' : 'p';
                        }
                    }
                    fmt::print("fonts\t{}\t{}\n", mask, text);
                }
            }
        }
    }
}

/// `text` without the marks of what the import writes in the notation, which its readers drop.
std::string without_marks(std::string_view text) {
    std::string kept;
    for (const char32_t c : CodePoints(text)) {
        if (!document::is_notation_mark(c)) append_utf8(kept, c);
    }
    return kept;
}

Result<> print_breaks(const char* path) {
    const Bytes file = TRY(TRY(platform::File::open(path)).read_to_end());
    std::vector<layout::LoggedBreak> breaks;
    TRY(read_text(file, kLimits, &breaks));
    for (const layout::LoggedBreak& logged : breaks) {
        fmt::print("{}\t{}\t{}\t{}\n", logged.decision.joined ? "joined" : "kept",
                   logged.decision.rule, without_marks(logged.line), without_marks(logged.next));
    }
    return {};
}

}  // namespace
}  // namespace talvine::pdf

int main(int argc, char** argv) {
    const bool fonts = argc == 3 && std::strcmp(argv[1], "--fonts") == 0;
    if (argc != 2 && !fonts) {
        std::fputs("usage: pdf_breaks [--fonts] PDF\n", stderr);
        return EXIT_FAILURE;
    }
    const char* path = argv[argc - 1];
    const auto printed = talvine::pdf::print_breaks(path);
    if (!printed) std::fprintf(stderr, "pdf_breaks: %s\n", printed.error().message.c_str());
    // The import has started Poppler, whose settings the second reading shares.
    if (printed && fonts) talvine::pdf::print_font_lines(path);
    return printed ? EXIT_SUCCESS : EXIT_FAILURE;
}
