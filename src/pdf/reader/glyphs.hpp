#pragma once

#include <SplashOutputDev.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "pdf/geometry.hpp"

class PDFDoc;

/// What Poppler's fonts know of a glyph, in glyph space.
namespace talvine::pdf {

/// The text of a glyph that Poppler maps to `codes`; `actual_text` is what the marked content
/// around it says, if anything. Ligatures and CJK radicals, which handwriting fonts lack, become
/// the characters that they stand for.
std::string glyph_text(const GfxFont& font, std::span<const Unicode> codes,
                       std::string_view actual_text);

/// Whether a glyph's text holds no character that a reader could read: none at all, or only
/// control characters and the marks of characters that could not be read or of none.
bool reads_as_nothing(std::string_view text);

/// Whether a glyph's text is one large operator, which sets its limits over and under it or its
/// scripts beside it: a sum, a product, an integral, a big union or intersection and their kin.
bool is_large_operator(std::string_view text);

/// Whether a simple font names the glyph of `code` an accent where `text` is an ASCII character
/// that looks like one, as the backtick that a grave accent reads as, or where `text` is the
/// arrow that a math font's arrow over a vector reads as.
bool names_accent(const GfxFont& font, CharCode code, std::string_view text);

/// The Type 3 fonts that name each glyph "a" and its own code and map none to text, as TeX's
/// bitmap fonts become when printed: such names say nothing, so the codes are those of TeX's own
/// text layouts, which Poppler reads as Latin-1 and control characters. A font whose codes show
/// the Cork layout reads by it; one whose codes show none takes it where the other such fonts of
/// the document show it and nothing else.
class CodeNamedFonts {
public:
    struct Reading {
        /// Which of these fonts, counting from 1; 0 for any other font.
        std::uint32_t font = 0;
        /// For a font in the Cork layout, what the code stands for where Poppler reads it
        /// otherwise.
        std::string_view text;
        /// For another, the letters of the ligature that the code may stand for.
        std::string_view ligature;
    };

    explicit CodeNamedFonts(PDFDoc& file) : file_(file) {}

    Reading read(GfxFont& font, CharCode code);

private:
    /// What the codes that a font has glyphs for show of its layout.
    enum class Shown {
        NotNamedByCodes,
        /// Letters above 127, or quotation marks and dashes at 16-22 and no code below them.
        Cork,
        /// Codes of 16-22 and below: accents of the older layout or a math font's letters and
        /// signs, read as ever with Cork's ligatures inside words.
        CorkOrOther,
        /// Codes below 16 alone: ligatures inside words at 11-15.
        Older,
        /// No letters, or other codes above 126, of a layout of 256 codes that may be another
        /// than Cork.
        Other,
        /// Only codes that read alike in every layout, and Cork's ligatures.
        Nothing,
    };
    struct Layout {
        std::uint32_t font = 0;
        bool is_cork = false;
        /// The code of "ff", followed by those of "fi", "fl", "ffi" and "ffl".
        CharCode first_ligature = 0;
    };

    static Shown shown_by(GfxFont& font);
    /// Whether the fonts that the document's pages name show the Cork layout and no other.
    bool document_shows_cork();

    PDFDoc& file_;
    std::map<Ref, Layout> layouts_;
    std::optional<bool> document_shows_cork_;
};

/// A PDF text string in UTF-8.
std::string decode_text_string(const GooString& string);

/// The text of a marked span, which its writer gives where the font maps a glyph of it to nothing:
/// a vowel sign drawn before its consonant, two dashes drawn as one glyph. Glyphs that mean
/// something of their own keep it.
class SpanText {
public:
    /// What a glyph of the span gives.
    enum class Part {
        /// Its own text, as outside a span.
        Own,
        /// What the span's text holds beyond the text of its glyphs before.
        Span,
        /// Nothing: its text is part of what a glyph before it gave.
        Within,
    };

    /// An empty text is no span.
    void begin(std::string text);
    void end() { begin({}); }
    /// For the glyph whose own text is `text`, which becomes what it gives.
    Part take(std::string& text);

private:
    std::string text_;
    /// By the span's glyphs from their own maps, until one of them gives the rest.
    std::string given_;
    bool spent_ = false;
    /// In the rest that a glyph gave: how far the glyphs after it have been found, in bytes.
    std::size_t found_ = 0;
};

/// How far the pen moves for a glyph, in glyph space.
struct Advance {
    /// Across the glyph; for a font that writes downwards, the width around its vertical origin.
    double width = 0;
    /// Down the glyph, for a font that writes downwards.
    std::optional<double> down;
};

/// Takes the first character off a shown string, and gives its advance.
Advance take_advance(const GfxFont& font, std::string_view& string);

/// From glyph space to the page, for a glyph whose origin is given in user space.
Transform glyph_transform(const GfxState& state, Point origin);

/// Measures glyphs with the font files, embedded or substituted, that the renderer will draw with.
class Outlines : private SplashOutputDev {
public:
    explicit Outlines(PDFDoc& file);

    /// Empty for a glyph without ink, and for one that cannot be loaded.
    Box bounds(const std::shared_ptr<GfxFont>& font, CharCode code);

private:
    Box measure(const std::shared_ptr<GfxFont>& font, CharCode code);
    /// Nothing when the font cannot be loaded. Poppler reads the program of such a font anew each
    /// time that it is asked for it, so it is asked once.
    SplashFont* load(const std::shared_ptr<GfxFont>& font);

    std::map<std::pair<Ref, CharCode>, Box> measured_;
    std::set<Ref> unloadable_;
    /// The font loaded last, which Poppler keeps until another is loaded.
    std::optional<std::pair<Ref, SplashFont*>> loaded_;
};

}  // namespace talvine::pdf
