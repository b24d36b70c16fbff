#include "pdf/reader/glyphs.hpp"

#include <GfxFont.h>
#include <PDFDoc.h>
#include <Page.h>
#include <UTF.h>
#include <UnicodeTypeTable.h>
#include <splash/SplashFont.h>
#include <splash/SplashPath.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "base/scope_exit.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "pdf/reader/device.hpp"

namespace talvine::pdf {
namespace {

/// Large enough for FreeType's fixed-point outlines to be exact to a fraction of a unit.
constexpr double kMeasuringSize = 100;

constexpr Unicode kFirstNonAscii = 0x80;

bool is_ligature(Unicode code) {
    return code >= 0xFB00 && code <= 0xFB06;
}

/// CJK fonts share one glyph between a radical and its ideograph, and some PDF writers then name
/// the radical.
bool is_radical(Unicode code) {
    return code >= 0x2E80 && code <= 0x2FD5;
}

/// A code that is no Unicode scalar value becomes U+FFFD.
std::string to_text(std::span<const Unicode> codes) {
    std::string text;
    for (const Unicode code : codes)
        append_utf8(text, code);
    return text;
}

/// Frees code points that Poppler allocated.
std::string take_text(Unicode* codes, int length) {
    const ScopeExit release([&] { gfree(codes); });
    return to_text({codes, static_cast<std::size_t>(length)});
}

std::string compatibility_form(Unicode code) {
    int length = 0;
    Unicode* codes = unicodeNormalizeNFKC(&code, 1, &length, nullptr);
    return take_text(codes, length);
}

/// For such a font Poppler passes the glyph numbers off as characters.
bool has_only_glyph_numbers(const GfxFont& font) {
    if (!font.isCIDFont() || font.hasToUnicodeCMap()) return false;
    const GooString* collection = static_cast<const GfxCIDFont&>(font).getCollection();
    return collection && collection->toStr() == "Adobe-Identity";
}

}  // namespace

std::string glyph_text(const GfxFont& font, std::span<const Unicode> codes,
                       std::string_view actual_text) {
    std::string text;
    if (has_only_glyph_numbers(font)) return text;
    for (const Unicode code : codes) {
        if (code < kFirstNonAscii) {
            // As most glyphs mean; a character of its own in UTF-8.
            text += static_cast<char>(code);
        } else if (is_radical(code) && count_code_points(actual_text) == 1) {
            text += actual_text;
        } else if (is_radical(code) || is_ligature(code)) {
            text += compatibility_form(code);
        } else {
            append_utf8(text, code);
        }
    }
    return text;
}

bool reads_as_nothing(std::string_view text) {
    for (const char32_t c : CodePoints(text)) {
        if (!is_control(c) && c != kReplacementCharacter && c != U'\uFFFE' && c != U'\uFFFF')
            return false;
    }
    return true;
}

bool is_large_operator(std::string_view text) {
    // The n-ary operators of the mathematical operators and their supplement.
    constexpr std::pair<char32_t, char32_t> kOperators[] = {
        {0x220F, 0x2211}, {0x222B, 0x2233}, {0x22C0, 0x22C3}, {0x2A00, 0x2A1C}};
    const CodePoints points(text);
    auto c = points.begin();
    if (c == points.end()) return false;
    const char32_t first = *c;
    if (++c != points.end()) return false;
    return std::ranges::any_of(kOperators, [&](const auto& range) {
        return first >= range.first && first <= range.second;
    });
}

bool names_accent(const GfxFont& font, CharCode code, std::string_view text) {
    if (text != "`" && text != "^" && text != "~" && text != "→") return false;
    constexpr CharCode kSimpleCodes = 256;
    if (font.isCIDFont() || code >= kSimpleCodes) return false;
    const char* name = static_cast<const Gfx8BitFont&>(font).getCharName(static_cast<int>(code));
    if (!name) return false;
    const std::string_view named(name);
    if (text == "→") return named == "vector";
    return named == "grave" || named == "circumflex" || named == "tilde";
}

namespace {

/// TeX's Cork layout keeps its quotation marks and dashes at 16-22, its ligatures at 27-31 and
/// accented letters above 127; its older layout has ligatures at 11-15 where Cork has accents,
/// and its math fonts Greek letters and signs in the codes below 32.
constexpr CharCode kCorkLigatures = 27;
constexpr CharCode kOlderLigatures = 11;
constexpr std::array<std::string_view, 5> kLigatures = {"ff", "fi", "fl", "ffi", "ffl"};
constexpr CharCode kFirstCorkMark = 16;
constexpr CharCode kLastCorkMark = 22;
/// Above Cork's marks and up to here, the layouts differ only in Cork's ligatures and a few
/// signs, and hold ASCII from 32.
constexpr CharCode kLastShared = 126;
constexpr CharCode kCorkHyphen = 127;
constexpr CharCode kFirstCorkAccented = 128;
constexpr int kSimpleCodes = 256;

/// What a code of the Cork layout stands for where Poppler, reading it as Latin-1, reads
/// something else or nothing; empty where it reads it right.
std::string_view cork_text(CharCode code) {
    // Its accents, in the spacing forms that join the letters they stand over, then its single
    // quotation marks.
    static constexpr std::array<std::string_view, kFirstCorkMark> kBelowMarks = {
        "ˋ", "´", "ˆ", "˜", "¨", "˝", "˚", "ˇ", "˘", "¯", "˙", "¸", "˛", "‚", "‹", "›"};
    static constexpr std::array<std::string_view, kLastCorkMark - kFirstCorkMark + 1> kMarks = {
        "“", "”", "„", "«", "»", "–", "—"};
    static constexpr std::array<std::string_view, 64> kAccented = {
        "Ă", "Ą", "Ć", "Č", "Ď", "Ě", "Ę", "Ğ", "Ĺ", "Ľ", "Ł", "Ń", "Ň", "Ŋ", "Ő", "Ŕ",
        "Ř", "Ś", "Š", "Ş", "Ť", "Ţ", "Ű", "Ů", "Ÿ", "Ź", "Ž", "Ż", "Ĳ", "İ", "đ", "§",
        "ă", "ą", "ć", "č", "ď", "ě", "ę", "ğ", "ĺ", "ľ", "ł", "ń", "ň", "ŋ", "ő", "ŕ",
        "ř", "ś", "š", "ş", "ť", "ţ", "ű", "ů", "ÿ", "ź", "ž", "ż", "ĳ", "¡", "¿", "£"};
    if (code < kFirstCorkMark) return kBelowMarks[code];
    if (code <= kLastCorkMark) return kMarks[code - kFirstCorkMark];
    if (code >= kCorkLigatures && code - kCorkLigatures < kLigatures.size())
        return kLigatures[code - kCorkLigatures];
    if (code >= kFirstCorkAccented && code - kFirstCorkAccented < kAccented.size())
        return kAccented[code - kFirstCorkAccented];
    // Dotless i and j, the quotation marks where ASCII has its apostrophe and backtick, and the
    // letters where Latin-1 has ×, ß, ÷ and ÿ.
    switch (code) {
        case 25: return "ı";
        case 26: return "ȷ";
        case '\'': return "’";
        case '`': return "‘";
        case kCorkHyphen: return "-";
        case 215: return "Œ";
        case 223: return "SS";
        case 247: return "œ";
        case 255: return "ß";
        default: return {};
    }
}

/// The code that a name of the form "a" and a code stands for.
std::optional<int> named_code(std::string_view name) {
    int code = 0;
    // Written in digits without leading zeros, as a code is: no sign.
    if (name.size() < 2 || name.front() != 'a' || name[1] < '0' || name[1] > '9' ||
        (name[1] == '0' && name.size() > 2))
        return std::nullopt;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + 1, end, code);
    if (error != std::errc() || stop != end || code >= kSimpleCodes) return std::nullopt;
    return code;
}

}  // namespace

CodeNamedFonts::Shown CodeNamedFonts::shown_by(GfxFont& font) {
    if (font.getType() != fontType3 || font.hasToUnicodeCMap()) return Shown::NotNamedByCodes;
    auto& simple = static_cast<Gfx8BitFont&>(font);
    const Dict* procs = simple.getCharProcs();
    if (!procs || procs->getLength() == 0) return Shown::NotNamedByCodes;
    constexpr std::string_view kNoGlyph = ".notdef";
    for (int index = 0; index < procs->getLength(); ++index) {
        const std::string_view name = procs->getKey(index);
        if (name == kNoGlyph) continue;
        const std::optional<int> code = named_code(name);
        const char* named = code ? simple.getCharName(*code) : nullptr;
        if (!named || named != name) return Shown::NotNamedByCodes;
    }
    bool named = false;
    bool letters = false;
    bool letters_above = false;
    bool marks = false;
    bool below_marks = false;
    bool other_above = false;
    for (int code = 0; code < kSimpleCodes; ++code) {
        const char* name = simple.getCharName(code);
        if (!name || name == kNoGlyph || !procs->hasKey(name)) continue;
        if (named_code(name) != code) return Shown::NotNamedByCodes;
        named = true;
        const auto unsigned_code = static_cast<CharCode>(code);
        letters |= unsigned_code < kFirstNonAscii && is_alphabetic(unsigned_code);
        if (unsigned_code < kFirstCorkMark) {
            below_marks = true;
        } else if (unsigned_code <= kLastCorkMark) {
            marks = true;
        } else if (unsigned_code > kLastShared) {
            const bool letter = unsigned_code >= kFirstNonAscii && is_alphabetic(unsigned_code);
            letters_above |= letter;
            other_above |= !letter;
        }
    }
    if (!named) return Shown::NotNamedByCodes;
    // A text font holds letters; a few signs at these codes, as a symbol that marks notes, are a
    // font of their own.
    if (!letters) return Shown::Other;
    // No other of TeX's layouts has letters above 127. Beside codes below the marks, the marks
    // may be accents of the older layout or a math font's Greek letters.
    if (letters_above || (marks && !below_marks)) return Shown::Cork;
    if (marks) return Shown::CorkOrOther;
    if (below_marks) return Shown::Older;
    // A layout of 256 codes, which may be another than Cork.
    if (other_above) return Shown::Other;
    return Shown::Nothing;
}

bool CodeNamedFonts::document_shows_cork() {
    if (document_shows_cork_) return *document_shows_cork_;
    bool cork = false;
    bool other = false;
    XRef* xref = file_.getXRef();
    std::set<Ref> seen;
    for (int number = 1; number <= file_.getNumPages() && !other; ++number) {
        ::Page* page = file_.getPage(number);
        Dict* resources = page ? page->getResourceDict() : nullptr;
        const Object fonts = resources ? resources->lookup("Font") : Object();
        for (int index = 0; fonts.isDict() && index < fonts.dictGetLength(); ++index) {
            const Object& entry = fonts.getDict()->getValNF(index);
            if (!entry.isRef() || !seen.insert(entry.getRef()).second) continue;
            Object dictionary = entry.fetch(xref);
            // Only a Type 3 font can be named by its codes: no other is made for this.
            if (!dictionary.isDict() || !dictionary.dictLookup("Subtype").isName("Type3")) continue;
            const std::unique_ptr<GfxFont> font =
                GfxFont::makeFont(xref, "", entry.getRef(), dictionary.getDict());
            const Shown shown = font ? shown_by(*font) : Shown::NotNamedByCodes;
            cork |= shown == Shown::Cork;
            other |= shown == Shown::CorkOrOther || shown == Shown::Older;
        }
    }
    document_shows_cork_ = cork && !other;
    return *document_shows_cork_;
}

CodeNamedFonts::Reading CodeNamedFonts::read(GfxFont& font, CharCode code) {
    if (font.getType() != fontType3) return {};
    auto [entry, is_new] = layouts_.try_emplace(*font.getID());
    Layout& layout = entry->second;
    if (is_new) {
        Shown shown = shown_by(font);
        if (shown == Shown::Nothing && document_shows_cork()) shown = Shown::Cork;
        if (shown != Shown::NotNamedByCodes) {
            layout.font = static_cast<std::uint32_t>(layouts_.size());
            layout.is_cork = shown == Shown::Cork;
            layout.first_ligature = shown == Shown::CorkOrOther ? kCorkLigatures : kOlderLigatures;
        }
    }
    if (layout.font == 0) return {};
    Reading reading{.font = layout.font};
    if (layout.is_cork) {
        reading.text = cork_text(code);
    } else if (code >= layout.first_ligature && code - layout.first_ligature < kLigatures.size()) {
        reading.ligature = kLigatures[code - layout.first_ligature];
    }
    return reading;
}

std::string decode_text_string(const GooString& string) {
    Unicode* codes = nullptr;
    const int length = TextStringToUCS4(string.toStr(), &codes);
    return take_text(codes, length);
}

namespace {

constexpr std::string_view kReplacement = "\uFFFD";

/// As a glyph that its font maps to nothing, or to U+FFFD, which the writer put for unknown.
bool means_nothing(std::string_view text) {
    while (text.starts_with(kReplacement))
        text.remove_prefix(kReplacement.size());
    return text.empty();
}

}  // namespace

void SpanText::begin(std::string text) {
    text_ = std::move(text);
    given_.clear();
    spent_ = false;
    found_ = 0;
}

SpanText::Part SpanText::take(std::string& text) {
    if (text_.empty()) return Part::Own;
    if (spent_) {
        if (means_nothing(text)) {
            text.clear();
            return Part::Within;
        }
        // Glyphs drawn in another order than their text is read, as the vowel sign is.
        const std::size_t at = std::string_view(text_).substr(given_.size()).find(text, found_);
        if (at == std::string_view::npos) {
            // The span's text is spent, and the glyphs past it say what they mean.
            end();
            return Part::Own;
        }
        found_ = at + text.size();
        text.clear();
        return Part::Within;
    }
    if (!means_nothing(text) || !text_.starts_with(given_) || text_.size() == given_.size()) {
        given_ += text;
        return Part::Own;
    }
    text = text_.substr(given_.size());
    spent_ = true;
    return Part::Span;
}

Advance take_advance(const GfxFont& font, std::string_view& string) {
    if (string.empty()) return {};
    // A simple font shows a glyph a byte, which its table of widths is read by; it writes across.
    if (!font.isCIDFont()) {
        const auto code = static_cast<unsigned char>(string.front());
        string.remove_prefix(1);
        return {.width = static_cast<const Gfx8BitFont&>(font).getWidth(code) * kUnitsPerEm};
    }
    CharCode code = 0;
    const Unicode* text = nullptr;
    int text_length = 0;
    Point advance;
    Point origin;
    const int taken = font.getNextChar(string.data(), static_cast<int>(string.size()), &code, &text,
                                       &text_length, &advance.x, &advance.y, &origin.x, &origin.y);
    string.remove_prefix(std::min(static_cast<std::size_t>(taken), string.size()));
    if (font.getWMode() == 0) return {.width = advance.x * kUnitsPerEm};
    // Vertical writing advances downwards, from the middle of the glyph's width.
    return {.width = 2 * origin.x * kUnitsPerEm, .down = -advance.y * kUnitsPerEm};
}

Transform glyph_transform(const GfxState& state, Point origin) {
    const auto on_page = [&](Point in_text_space) {
        Point user;
        Point page;
        state.textTransformDelta(in_text_space.x, in_text_space.y, &user.x, &user.y);
        state.transformDelta(user.x, user.y, &page.x, &page.y);
        return page;
    };
    const double unit = state.getFontSize() / kUnitsPerEm;
    Transform transform{on_page({unit * state.getHorizScaling(), 0}), on_page({0, unit}), {}};
    state.transform(origin.x, origin.y, &transform.origin.x, &transform.origin.y);
    return transform;
}

Outlines::Outlines(PDFDoc& file)
    : SplashOutputDev(splashModeMono8, /*bitmapRowPadA=*/1, /*reverseVideoA=*/false, nullptr) {
    startDoc(&file);
}

Box Outlines::bounds(const std::shared_ptr<GfxFont>& font, CharCode code) {
    const auto [entry, is_new] = measured_.try_emplace({*font->getID(), code});
    if (is_new) entry->second = measure(font, code);
    return entry->second;
}

SplashFont* Outlines::load(const std::shared_ptr<GfxFont>& font) {
    const Ref id = *font->getID();
    if (loaded_ && loaded_->first == id) return loaded_->second;
    if (unloadable_.contains(id)) return nullptr;
    const PDFRectangle page(0, 0, kMeasuringSize, kMeasuringSize);
    GfxState state(kPointsPerInch, kPointsPerInch, &page, /*rotateA=*/0, /*upsideDown=*/false);
    state.setFont(font, kMeasuringSize);
    doUpdateFont(&state);
    SplashFont* loaded = getCurrentFont();
    if (!loaded) unloadable_.insert(id);
    loaded_.emplace(id, loaded);
    return loaded;
}

Box Outlines::measure(const std::shared_ptr<GfxFont>& font, CharCode code) {
    SplashFont* loaded = load(font);
    const std::unique_ptr<SplashPath> outline(loaded ? loaded->getGlyphPath(static_cast<int>(code))
                                                     : nullptr);
    if (!outline || outline->getLength() == 0) return {};

    constexpr double kScale = kUnitsPerEm / kMeasuringSize;
    Box bounds = Box::of_nothing();
    for (int index = 0; index < outline->getLength(); ++index) {
        Point point;
        unsigned char flags = 0;
        outline->getPoint(index, &point.x, &point.y, &flags);
        bounds.include({point.x * kScale, point.y * kScale});
    }
    return bounds;
}

}  // namespace talvine::pdf
