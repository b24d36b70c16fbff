/*
 * Strips Markdown and HTML from a text in independent passes, each of which takes a view and
 * returns a new string. Passes that are plain substitutions are lists of rules, run in order by
 * one helper; comments and links are found by direct search and cut out through a Rewriter. Line
 * marks go one line at a time through a cleaner that remembers whether it is in a list, so lines
 * must reach it in text order. Unless the mode is Latex, lines framed by "|" bypass that cleaner
 * and are gathered into runs for formatTable.
 */
#include "prepare/markdown/decoration.hpp"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "prepare/cancel_token.hpp"
#include "prepare/markdown/tables.hpp"
#include "prepare/text/regex.hpp"

namespace talvine::prepare {
namespace {

/// A rewrite, with a text that each of its matches contains, so that most texts are spared it.
struct Rule {
    // Compared exactly, letter case included, so a rule that ignores case needs a trigger without
    // letters, such as "<".
    Utf16View trigger;
    Regex pattern;
    Utf16View replacement;
};

// Each rule works on the result of the one before, and its trigger is looked up in that result
// too, so the order of a list is part of its meaning.
Utf16 applyRules(Utf16View text, std::span<const Rule> rules) {
    Utf16 result(text);
    for (const Rule& rule : rules) {
        if (contains(result, rule.trigger)) result = rule.pattern.replace(result, rule.replacement);
    }
    return result;
}

// A comment that is never closed stays, together with all that follows it. The closer is searched
// for behind the whole opener, so the dashes of "<!-->" do not count twice.
Utf16 stripComments(Utf16View text) {
    static constexpr Utf16View kOpener = u"<!--";
    static constexpr Utf16View kCloser = u"-->";
    Rewriter rewriter(text);
    for (std::size_t start; (start = text.find(kOpener, rewriter.position())) != npos;) {
        const std::size_t end = text.find(kCloser, start + kOpener.size());
        if (end == npos) break;
        rewriter.replace(start, end + kCloser.size(), u"");
    }
    return rewriter.finish();
}

/// From each "(" to just past the ")" that closes it on its line.
std::unordered_map<std::size_t, std::size_t> pairParentheses(Utf16View text) {
    std::unordered_map<std::size_t, std::size_t> ends;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            // An escaped parenthesis neither opens nor closes: in "(a\)b)" the pair runs from 0 to
            // 6.
            case u'\\': ++i; break;
            case u'\n': open.clear(); break;
            case u'(': open.push_back(i); break;
            case u')':
                if (open.empty()) break;
                // The innermost open one is closed first: "(a(b))" gives 2 to 5 and then 0 to 6.
                ends.emplace(open.back(), i + 1);
                open.pop_back();
                break;
            default: break;
        }
    }
    return ends;
}

/// Longer markers come first, or "***" would be taken for "**" and "*".
Utf16 stripDoubledMarkers(Utf16View text) {
    static const Rule rules[] = {
        {u"***", Regex(R"(\*\*\*(.+?)\*\*\*)"), u"$1"},
        {u"___", Regex("___(.+?)___"), u"$1"},
        {u"**", Regex(R"(\*\*(.+?)\*\*)"), u"$1"},
        {u"__", Regex("__(.+?)__"), u"$1"},
        {u"~~", Regex("~~(.+?)~~"), u"$1"},
    };
    return applyRules(text, rules);
}

/// Not inside a word, so that 2*3*4 stays.
const Rule& singleAsterisks() {
    static const Rule rule{u"*", Regex(R"((?<![\w*])\*([^\s*][^*\n]*)\*(?![\w*]))"), u"$1"};
    return rule;
}

// The result is a view into `line`, so the text behind it must outlive it.
Utf16View withoutPrefix(Utf16View line, const Regex& prefix) {
    const auto match = prefix.matchAt(line);
    return match ? line.substr(match->end()) : line;
}

/// Cleans the lines of a text one after another.
class LineCleaner {
public:
    Utf16View clean(Utf16View line) {
        static const Regex quote(R"((?:[ \t]*>)+[ \t]*)");
        static const Regex heading(R"(\s*#{1,6}\s+)");
        static const Regex task(R"(\s*[-*+]\s+\[[ xX]\]\s+)");
        static const Regex bullet(R"(\s*[-*+]\s+)");

        // Comes first, because it has to see the quote marks and the bullet that the next steps
        // remove.
        line = withoutListIndent(line);
        // ">>>" is no quotation: it sets the line flush right.
        if (!trimStart(line).starts_with(u">>>")) line = withoutPrefix(line, quote);
        // The task pattern precedes the bullet pattern, which would otherwise take "- " from "-
        // [x] done" and leave the box behind.
        for (const Regex* prefix : {&heading, &task, &bullet}) {
            line = withoutPrefix(line, *prefix);
        }
        return isSeparator(line) ? kSeparatorLine : trimEnd(line);
    }

private:
    // Marks may be mixed and spaced, as in "_ _ _". The count also keeps out blank lines, for
    // which the first test holds.
    static bool isSeparator(Utf16View line) {
        const auto isMark = [](char16_t unit) { return isOneOf(unit, u"*_-"); };
        return std::ranges::all_of(line,
                                   [&](char16_t unit) { return isMark(unit) || isSpace(unit); }) &&
               std::ranges::count_if(line, isMark) >= 3;
    }

    Utf16View withoutListIndent(Utf16View line) {
        static const Regex bulletLine(R"([ \t]*(?:>[ \t]*)*[-*+][ \t])");
        const bool isBullet = bulletLine.matchAt(line).has_value();
        const bool quoted = unitAt(line, skipWhile(line, 0, isBlank)) == u'>';
        // Reads inList_ as the previous line left it, so it must stand before the update. An
        // indented line right after a bullet thus loses its indent too; unless it is a bullet or
        // quoted itself, the list ends with it.
        const bool dedent = (inList_ || isBullet) && isBlank(unitAt(line, 0));
        inList_ = isBullet || (inList_ && quoted);
        return dedent ? trimStart(line) : line;
    }

    // Carried from line to line, so a text needs a cleaner of its own.
    bool inList_ = false;
};

}  // namespace

// Matches only at the start of the text, and only if the first line inside looks like "key:", so
// that a leading separator followed by prose stays. "---\ntitle: x\n---\nBody" becomes "Body".
Utf16 stripFrontMatter(Utf16View text) {
    static const Regex frontMatter(
        R"(---[ \t]*\n(?=[ \t]*[\w-]+[ \t]*:)[\s\S]*?\n---[ \t]*(?:\n|$))");
    return Utf16(withoutPrefix(text, frontMatter));
}

Utf16 stripHtml(Utf16View text) {
    // A tag with an attribute outside the listed ones does not match and stays whole.
    static const Rule rules[] = {
        {u"<", Regex(R"(<br\s*/?>)", Regex::Mode::IgnoreCase), u"\n"},
        {u"<", Regex(R"(<hr\s*/?>)", Regex::Mode::IgnoreCase), u"\n---\n"},
        {u"<",
         Regex(R"(</?(?:p|div|span|strong|em|b|i|u|s|del|strike|sub|sup|pre|code|blockquote|ul|ol)"
               R"(|li|h[1-6]|table|thead|tbody|tr|td|th))"
               R"((?:\s+(?:class|id|style|title|lang|dir)\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'<>]+))*)"
               R"(\s*/?>)",
               Regex::Mode::IgnoreCase),
         u""},
    };
    return applyRules(stripComments(text), rules);
}

Utf16 stripTildeFences(Utf16View text) {
    static const Rule rules[] = {{u"~~~", Regex(R"(~~~[^\n]*\n([\s\S]*?)~~~)"), u"$1"}};
    return applyRules(text, rules);
}

Utf16 stripMarkdownLinks(Utf16View text) {
    if (!contains(text, u"](")) return Utf16(text);
    // Paired once for the whole text, so that a target may hold parentheses itself: "[a](b(c))"
    // becomes "a".
    const auto targetEnds = pairParentheses(text);
    Rewriter rewriter(text);
    for (std::size_t open = text.find(u'['); open != npos;) {
        // Every "[" before this point would end at the same place, so only the first is tried.
        const std::size_t close = text.find_first_of(u"]\n", open);
        const auto target = targetEnds.find(close + 1);
        // The position test skips a "[" inside a target that has just been replaced.
        if (startsAt(text, close, u"](") && open >= rewriter.position() &&
            target != targetEnds.end()) {
            const bool image = unitAt(text, open - 1) == u'!';
            rewriter.replace(image ? open - 1 : open, target->second, slice(text, open + 1, close));
        }
        open = text.find(u'[', close);
    }
    return rewriter.finish();
}

Utf16 unescapeCopiedSource(Utf16View text) {
    // The order matters: in "\#&#x20;Title" the entity must become a space before the second rule
    // can see a heading and drop its backslash. The last rule removes a single backslash at a line
    // end, but not a doubled one.
    static const Rule rules[] = {
        {u"&#", Regex("&#(?:x0*20|0*32);", Regex::Mode::IgnoreCase), u" "},
        {u"\\#", Regex(R"(^\\(?=#{1,6}[ \t]))", Regex::Mode::Multiline), u""},
        {u"\\*", Regex(R"(\\\*\\\*(.+?)\\\*\\\*)"), u"**$1**"},
        {u"\\", Regex(R"((?<!\\)\\$)", Regex::Mode::Multiline), u""},
    };
    return applyRules(text, rules);
}

Utf16 cleanLines(Utf16View text, TableMode mode, bool english) {
    std::vector<Utf16> output;
    std::vector<Utf16View> tableLines;
    const auto flushTable = [&] {
        // Also runs with no lines gathered, before every ordinary line, so formatTable must return
        // nothing for an empty list.
        std::ranges::move(formatTable(tableLines, mode, english), std::back_inserter(output));
        tableLines.clear();
    };

    LineCleaner cleaner;
    for (const Utf16View line : split(text, u'\n')) {
        pollCancellation();
        if (mode != TableMode::Latex && trim(line).starts_with(u'|') &&
            trim(line).ends_with(u'|')) {
            tableLines.push_back(line);
        } else {
            // The gathered table has to be written before the line that ends it, or the two would
            // change places.
            flushTable();
            output.emplace_back(cleaner.clean(line));
        }
    }
    // Without this, a table at the very end of the text would be lost.
    flushTable();
    return join(output, u"\n");
}

// Doubled markers go first, so that "**_a_**" becomes "_a_" and then "a". The underscore rule
// needs a non-word unit on both sides, which keeps "snake_case_name".
Utf16 stripEmphasis(Utf16View text) {
    static const Rule rules[] = {
        {u"==", Regex("==(.+?)=="), u"$1"},
        singleAsterisks(),
        {u"_", Regex(R"((?<!\w)_([^\s_][^_\n]*)_(?!\w))"), u"$1"},
    };
    return applyRules(stripDoubledMarkers(text), rules);
}

Utf16 stripCellEmphasis(Utf16View text) {
    return applyRules(stripDoubledMarkers(text), {&singleAsterisks(), 1});
}

}  // namespace talvine::prepare
