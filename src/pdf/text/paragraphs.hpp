#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/text/stretch.hpp"

namespace talvine::pdf {

/// Text with the places where a printed line that ended in a hyphen ran on into the next: the
/// hyphen stays until the whole document shows whether the word is hyphenated anyway.
struct JoinedText {
    std::string text;
    /// Byte offsets of those hyphens in `text`, ascending.
    std::vector<std::size_t> line_end_hyphens;
    /// Where the breaks of the text are logged, the place in the log of the break that runs on
    /// past each of those hyphens.
    std::vector<std::size_t> hyphen_breaks;

    /// Adds `more`, after `separator` where this text is not empty.
    void append(JoinedText more, std::string_view separator);
};

/// Takes out the hyphens at `hyphens`, offsets into `text`, that the printer put in to break a
/// word at the end of a line: between two lowercase letters, between two words of a command's
/// name that each start with a capital, or before a capital where the document writes the word
/// whole elsewhere, and in each case where it writes the same word with a hyphen nowhere else.
/// Gives the places in `hyphens` of those taken out.
std::vector<std::size_t> drop_printers_hyphens(std::string& text,
                                               std::span<const std::size_t> hyphens);

}  // namespace talvine::pdf

namespace talvine::pdf::layout {

struct StretchLines;

/// Whether a printed line runs on into the next, and the rule that decided it.
struct BreakDecision {
    bool joined = false;
    std::string_view rule;
};

/// A break between two printed lines that the text writes one after the other, as the
/// paragraphs were joined.
struct LoggedBreak {
    std::string line;
    std::string next;
    BreakDecision decision;
};

/// The printed lines of a page, stretch by stretch, as they are read one after the other, before
/// they are joined into paragraphs.
class PageLines {
public:
    PageLines();
    ~PageLines();
    PageLines(PageLines&&) noexcept;
    PageLines& operator=(PageLines&&) noexcept;

    /// Adds the stretches of one direction of text, at `angle`, which no paragraph of the
    /// directions before it runs on into. The stretches that `aside` marks stand beside the
    /// text, as the numbers of its lines: a paragraph runs on over them, as over a footer. Those
    /// that `notes` marks are notes of the margin, which a paragraph runs on past as well and
    /// which are read after it.
    void add_direction(std::span<const Segments> stretches, std::int32_t angle,
                       const std::vector<bool>& aside, const std::vector<bool>& notes = {});

    /// Adds the rules that lie level on the page, along its upright text, as the rule over the
    /// notes at its foot does.
    void add_rules(std::span<const Rule> level) {
        rules_.insert(rules_.end(), level.begin(), level.end());
    }

    /// Adds where the page paints images and shapes along its upright text, as a logo beside a
    /// notice that its lines end short of.
    void add_pictures(std::span<const Box> pictures) {
        pictures_.insert(pictures_.end(), pictures.begin(), pictures.end());
    }

    /// Adds the shapes no larger than a letter that the page paints along its upright text, as
    /// the square drawn before an item of a list.
    void add_dots(std::span<const Box> dots) {
        dots_.insert(dots_.end(), dots.begin(), dots.end());
    }

    [[nodiscard]] bool empty() const { return stretches_.empty(); }
    /// The fewest characters, in code points, that its text holds.
    [[nodiscard]] std::uint64_t least_characters() const;

private:
    friend JoinedText join_paragraphs(std::span<PageLines> pages, std::vector<LoggedBreak>* log);
    std::vector<StretchLines> stretches_;
    std::vector<Rule> rules_;
    std::vector<Box> pictures_;
    std::vector<Box> dots_;
};

/// The text of pages read one after the other, a blank line after each page and each stretch of
/// one: a line for each paragraph, or for each printed line where it does not run on into the
/// next. A line stays apart where it ends on purpose: a short line, a heading, an item of a list,
/// a line before a new indent or wider space, the rows of a table, code in a typewriter face, and
/// verse or an address, whose lines end short of the next word. A paragraph runs on from one
/// stretch into the next where a sentence does, as from the foot of a column or a page to the
/// head of the next, over the running heads, footers and page numbers between them: those are
/// written after the paragraph, as lines of their own.
/// Lines of paragraphs too short to show their own measure are measured against the columns that
/// the running text of the pages sets, which the pages keep.
/// Where `log` is given, it receives each break between printed lines that are written one after
/// the other, in the order the text writes them, with the rule that joined or kept it: lines that
/// wait for a paragraph to end, as running heads and notes, follow its last line there.
JoinedText join_paragraphs(std::span<PageLines> pages, std::vector<LoggedBreak>* log = nullptr);

}  // namespace talvine::pdf::layout
