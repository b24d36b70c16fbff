/*
 * Splits a letter's signature and date from its body, and lays the three parts out as one text.
 * `extractLetterEnding` works upwards from the last line, the date first and then the signature
 * above it, using patterns and the ">>>" mark as evidence. `formatLetter` goes the other way: it
 * indents the body's paragraphs and puts the mark before each ending line.
 */
#include "prepare/markdown/letter.hpp"

#include <algorithm>
#include <utility>

#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

constexpr Utf16View kRightAlignment = u">>>";
constexpr Utf16View kIndent = u"\u3000\u3000";
constexpr std::size_t kMaxSignatureLength = 24;
constexpr std::size_t kMaxSignatureLinesAboveDate = 2;
constexpr std::size_t kMinPageBreakLength = 3;

bool isRightAligned(Utf16View line) {
    return trimStart(line).starts_with(kRightAlignment);
}

Utf16View withoutAlignment(Utf16View line) {
    return trim(isRightAligned(line) ? trimStart(line).substr(kRightAlignment.size()) : line);
}

bool isSignatureLine(Utf16View line) {
    static const Regex relation(
        "爱你的|想你的|牵挂你的|(?:你的)?"
        "(?:儿子|女儿|父亲|母亲|爸爸|妈妈|朋友|同学|学生|晚辈|老师|爱人|丈夫|妻子)");
    static const Regex wishOrPronoun(
        "祝|愿|请|望|盼|保重|谢谢|感谢|再见|晚安|早安|一切|身体|工作|生活|正文|此致|敬礼|我|你|您");
    static const Regex nameOrClosing(
        R"((?:[\u3400-\u9fff·]{2,4}|[A-Za-z][A-Za-z .'-]{1,30}|.*(?:敬上|谨上|谨启))$)");

    // The mark alone is enough, whatever the line says.
    if (isRightAligned(line)) return true;
    // `text` must not be blank, because `back()` needs a unit; `extractLetterEnding` checks for
    // that first.
    const Utf16View text = trim(line);
    if (text.size() > kMaxSignatureLength || isOneOf(text.back(), u"。！？!?；;，,：:"))
        return false;
    // Relations go first: "你的朋友" begins with a pronoun.
    return relation.matchAt(text) || (!wishOrPronoun.matchAt(text) && nameOrClosing.matchAt(text));
}

// Accepts "3月5日", "2024-3-5" and "二〇二四年三月五日", with or without the mark. An empty line matches
// neither pattern.
bool isDate(Utf16View line) {
    static const Regex arabic(R"((?:\d{4}\s*[年./-]\s*)?\d{1,2}\s*[月./-]\s*\d{1,2}\s*日?$)");
    static const Regex chinese(
        "(?:[〇零一二三四五六七八九]{4}年)?"
        "[〇零一二三四五六七八九十廿卅]+月[〇零一二三四五六七八九十廿卅]+日$");
    const Utf16View text = withoutAlignment(line);
    return arabic.matchAt(text) || chinese.matchAt(text);
}

/// The last line that is not blank; empty when there is none.
Utf16View lastLine(Utf16View text) {
    text = trimEnd(text);
    const std::size_t feed = text.rfind(u'\n');
    return feed == npos ? text : text.substr(feed + 1);
}

Utf16View withoutLastLine(Utf16View text) {
    // Trailing blank lines go too, while the newline before the last line stays: "Hi\nAnn\n"
    // becomes "Hi\n".
    return text.substr(0, trimEnd(text).size() - lastLine(text).size());
}

// `line` must not be empty. A row of three or more hyphens and a first line ending in a colon stay
// at the margin.
bool takesIndent(Utf16View line, bool first) {
    const bool pageBreak =
        line.size() >= kMinPageBreakLength && runEnd(line, 0, u'-') == line.size();
    const bool salutation = first && isOneOf(line.back(), u"：:");
    return !isRightAligned(line) && !pageBreak && !salutation;
}

}  // namespace

LetterParts extractLetterEnding(Utf16View source) {
    const Utf16 text = normalizeNewlines(source);
    Utf16View rest = text;
    const auto takeLastLine = [&] {
        return withoutAlignment(lastLine(std::exchange(rest, withoutLastLine(rest))));
    };

    LetterParts parts;
    // Two marked lines at the end are taken as signature and date even if the last one matches no
    // date pattern.
    const bool dated = isDate(lastLine(rest)) || (isRightAligned(lastLine(rest)) &&
                                                  isRightAligned(lastLine(withoutLastLine(rest))));
    if (dated) parts.date = takeLastLine();

    std::vector<Utf16View> signature;
    while (signature.size() < (dated ? kMaxSignatureLinesAboveDate : 1) && !isAllSpace(rest) &&
           isSignatureLine(lastLine(rest))) {
        // Lines are met from the bottom up, so inserting at the front keeps their reading order.
        signature.insert(signature.begin(), takeLastLine());
    }
    parts.signature = join(signature, u"\n");
    parts.body = trim(rest);
    return parts;
}

Utf16 formatLetter(Utf16View body, Utf16View signature, Utf16View date) {
    std::vector<Utf16> lines;
    const Utf16 paragraphs = replaceAll(body, u"\r", u"");
    for (const Utf16View untrimmed : split(paragraphs, u'\n')) {
        const Utf16View line = trim(untrimmed);
        // Blank lines are dropped, so `lines` is still empty at the first line with text, even
        // after leading blanks.
        if (!line.empty())
            lines.push_back(concat(takesIndent(line, lines.empty()) ? kIndent : u"", line));
    }
    for (const Utf16View ending : {signature, date}) {
        for (const Utf16View line : split(ending, u'\n')) {
            // An existing mark is removed first, so that it is not doubled.
            const Utf16View text = withoutAlignment(line);
            if (!text.empty()) lines.push_back(concat(kRightAlignment, text));
        }
    }
    return join(lines, u"\n");
}

}  // namespace talvine::prepare
