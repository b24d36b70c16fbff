#pragma once

#include <cstddef>
#include <cstdint>

/// Every bound by which the text import reads a page: from glyphs to baselines, scripts and
/// segments, then gutters, columns and tables, and last the lines of the text. Each says what
/// printed page asks for it. Lengths are in font sizes unless they say otherwise; the size is
/// that of the glyph or text at hand, or the size of most of the text where a step looks at many
/// lines together.
namespace talvine::pdf {

/// Bounds from `low` to `high` times a size, both included.
struct Range {
    double low;
    double high;

    [[nodiscard]] bool contains(double value, double unit) const {
        return value >= low * unit && value <= high * unit;
    }
};

// What a page draws besides its text: images, rules and covers. These lengths are in page units.

/// The share of a page that images, taken together, cover where its text may be partly in them,
/// as in a scan or a page of screenshots; a logo or a signature covers less.
inline constexpr double kImageShareOfPage = 0.05;
/// The least length of a line that may rule a table: the underline of a word or a dash is shorter.
inline constexpr double kMinRuleLength = 40;
/// How far a rule may lean and still run level or upright: across its length its ends differ by
/// less than this.
inline constexpr double kMaxRuleSlant = 0.5;
/// Word processors draw the borders of a table as thin filled boxes: one no wider than this
/// along one side is a rule.
inline constexpr double kMaxFilledRuleWidth = 2;
/// The most rules of a page kept in each direction, level and upright: a hatched drawing may
/// hold any number.
inline constexpr std::size_t kMaxRules = 4096;
/// How many rules at different places have to cross the lines of text for the rules along the
/// text to rule a table: a rule or two beside a column, or a frame, make no grid.
inline constexpr std::size_t kGridVerticalRules = 3;
/// How many opaque boxes that annotations paint, as a filled field paints over the text that its
/// value replaces, may hide the glyphs beneath them: each looks at every glyph so far.
inline constexpr std::size_t kMaxCovers = 4096;
/// How many glyphs painted with no opacity a page may hold while it is not known whether anything
/// drawn shows them: each is looked at by every shape painted near them.
inline constexpr std::size_t kMaxUnshownGlyphs = 4096;
/// How many glyphs that read as no text a page keeps the ink of: each is looked at by the lines
/// near it.
inline constexpr std::size_t kMaxInkMarks = 4096;
/// How many of the shapes that a page paints are kept for such glyphs drawn after them.
inline constexpr std::size_t kMaxPaintedShapes = 4096;
/// How wide and tall a shape that the page paints may be, in page units, to be kept as a mark
/// that may stand before a line, as an item's: as large as a letter of the largest type that
/// sets a list. The lines it stands before tell from their own size whether it is one.
inline constexpr double kMaxDotExtent = 30;
/// How many comparisons of such a glyph with a shape painted near it a page may make.
inline constexpr std::size_t kMaxUnshownChecks = std::size_t{1} << 24;
/// How many times as tall as a glyph's em box a shape that shows it may be: the letters of a logo
/// are, a panel behind a paragraph is not.
inline constexpr double kMaxLetterShapeHeight = 2;
/// Room made for a page's glyphs ahead, from the bytes of its content, which show at least one
/// byte a glyph and mostly a few: a page of text grows its lists a time or two at most, and one of
/// drawings leaves the room it does not fill untouched. At most as many glyphs as a dense page of
/// small type holds, 5 MB.
inline constexpr std::size_t kContentBytesPerGlyph = 4;
inline constexpr std::size_t kMaxGlyphsExpected = std::size_t{1} << 16;

// Baselines and directions

/// How far from the first glyph of a baseline a glyph may stand and still be on it: the glyphs
/// of one printed line differ in height by the rounding of their positions, and the next line
/// lies a whole line away.
inline constexpr double kBaselineTolerance = 0.3;
/// A line that wanders, as the words of a scan's text layer do, stays one as long as each glyph
/// lies this close to the one before it, up to `kMaxBaselineSpread` from its first.
inline constexpr double kBaselineDrift = 0.1;
inline constexpr double kMaxBaselineSpread = 0.6;
/// The largest turn, in tenths of a degree, between the baselines of text that is read as one
/// direction: the text layer of a scan that lay slightly askew gives each block its own angle.
inline constexpr std::int32_t kMaxTurnWithinDirection = 50;
/// How many of the most common angles of a direction are tried as its frame.
inline constexpr std::size_t kMaxFramesTried = 8;

// Scripts: "x^{2}", "x_{i}", and marks that lead a footnote or an affiliation

/// The widest gap between the glyphs of one raised or lowered run, as "23" in "x^{23}".
inline constexpr double kMaxGapInScript = 0.5;
/// How much the glyphs of one run may differ in size.
inline constexpr double kSizeToleranceInScript = 0.15;
/// How far off its base's baseline a run may sit: a run that sits closer than a script does, yet
/// did not share the baseline, is text of that line. Positions are written to a few decimals, so a
/// script at a fifth of the size may come out a little lower than `kMinScriptShift`.
inline constexpr Range kBaseShift{0, 0.85};
inline constexpr double kMinScriptShift = 0.19;
/// The size of a script against its base: a smaller figure beside text, not a word of a heading's
/// line in body type.
inline constexpr Range kScriptSize{0.35, 0.86};
/// The same against a Chinese or Japanese character, which fills more of its em than a letter
/// does: a figure or a bracket raised after it stands well within its height in a size a little
/// nearer its own, as the citations of a Chinese thesis do.
inline constexpr Range kScriptSizeAfterCjk{0.35, 0.9};
/// The gap from the base to its script: just after it, or a little under an italic letter.
inline constexpr Range kScriptGap{-0.2, 0.55};
/// How far the text after a script's base may reach back under the script: further, and the run
/// would land in a word, as the raised figure of a fraction does over the line above it.
inline constexpr double kMaxScriptOverlap = 0.2;
/// How many baselines away, and how many glyphs back, the base of a script is looked for.
inline constexpr std::size_t kBaselineReach = 2;
inline constexpr std::ptrdiff_t kGlyphReach = 3;
/// How many baselines below a large operator hung from its top the line it hangs in is looked
/// for, where their baselines lie within its ink: in a display, its own upper script, a fraction's
/// numerator and a raised script of the line may stand between it and the line.
inline constexpr std::size_t kMaxBaselinesInSign = 6;
/// How far off the middle of such a sign's ink, in parts of its height, a line further down than
/// the nearest lies that the sign hangs in: TeX centres the sign on the line's axis, a quarter of
/// an em over its baseline.
inline constexpr double kMaxOffMiddleOfSign = 0.25;
/// How many scripts deep a script of a script is read into its base's.
inline constexpr std::size_t kMaxScriptDepth = 4;
/// What a script's shift counts, against its gap, in choosing between bases.
inline constexpr double kShiftWeight = 0.1;
/// A piece of an inline formula set off its line, as an accent over a capital, a limit under an
/// operator, a script of a script or the lowered letter of a logo: at most this many glyphs, and
/// at most this long in its own size. A word of its own line is longer.
inline constexpr std::size_t kMaxPieceGlyphs = 3;
inline constexpr double kMaxPieceLength = 3;
/// How far off its baseline a letter in the text's size may be set within its word, as the
/// lowered "E" of the TeX logo, half an x-height down.
inline constexpr double kMaxLoweredLetter = 0.25;
/// How far over the baseline of its letter an accent in its size may stand: as far as a capital
/// or a tall letter rises over the small ones, about a quarter of an em.
inline constexpr double kMaxAccentRaise = 0.5;
/// How far under its line an accent in the text's size set over nothing may stand: TeX lowers an
/// accent over an empty group by the x-height, so that it stands where its letter would.
inline constexpr double kMaxBareAccentDrop = 0.5;
/// How far over the baseline of its line the numerator of a fraction set in the line stands:
/// two fifths of an em in TeX's text style. A line number of the line before stands higher.
inline constexpr double kMaxNumeratorRaise = 0.5;
/// The widest space beside a sign of a formula that stands in its line off the baseline, as a
/// root or a sum: a formula's thick space is 5/18 of an em, with room for rounding.
inline constexpr double kMaxSpaceBesideSign = 0.5;
/// How far beyond the room of a sign of a line the limit over or under it may stand: TeX sets an
/// upper limit a fifth of an em over the sign, whose ink ends under the top of the sign's room.
inline constexpr double kMaxLimitGap = 0.15;
/// How far beyond the ink of a large operator its limit's room may stand. The extension font
/// keeps the clearances of its design size, at a smaller text too: an upper limit's baseline a
/// fifth of an em over the sign, a lower limit's top a sixth of one under it, which the limit's
/// own room and the measured ink leave near 0.18 em of the text; the room of a line beyond stands
/// further off.
inline constexpr double kMaxOperatorLimitGap = 0.3;

// Accents that a font without accented letters sets over or under a letter, as a glyph of their
// own: "´" over "e" reads "é"

/// How far the middle of an accent may lie from the middle of its letter, in widths of the
/// letter: an accent is centred over it, give or take the slant of an italic capital, while a
/// mark that stands beside a letter has its middle beyond the letter's end.
inline constexpr double kMaxAccentOffset = 0.4;
/// How much wider than its letter an accent may be, as an acute over a dotless i: a hat over
/// several letters of a formula is wider still.
inline constexpr double kMaxAccentWidth = 2.5;
/// How much an accent may differ in size from its letter.
inline constexpr double kAccentSizeTolerance = 0.3;
/// How far an accent over a letter may sit below its baseline, or one under it above: no
/// further than positions are rounded.
inline constexpr double kMaxAccentShift = 0.1;
/// How many glyphs away along the baseline the letter under an accent is looked for: another
/// accent over the same letter may lie between.
inline constexpr std::size_t kAccentReach = 3;
/// How far into a letter beside its own an accent on a baseline of its own may reach, in widths
/// of that letter: a hat over a narrow letter overhangs its neighbours a little, one that covers
/// half of a neighbour's width is a wide accent over several letters.
inline constexpr double kMaxAccentOverhang = 0.5;
/// How far under the baseline of its letter an accent set under it may stand, as TeX lowers a
/// macron under a letter: the glyph's ink stands high in its room, so that its baseline lies
/// some two thirds of an em under the letter's, well over that of the next line.
inline constexpr double kMaxAccentDrop = 0.8;
/// How far over each glyph under it a wide accent reaches, in ems of the glyph, more than where
/// it only touches it.
inline constexpr double kMinWideAccentShare = 0.05;
/// How near the middle of a glyph an accent's middle stands where it is set over that glyph, in
/// widths of the glyph, rather than over a group of glyphs beside it; and how much of the run
/// under it such an accent covers at least where it is the group's: an acute centred over an
/// apostrophe that only touches the letters beside it is the apostrophe's.
inline constexpr double kMaxGroupAccentOffset = 0.25;
inline constexpr double kMinWideAccentCover = 0.6;
/// How much wider than the run under it a wide accent may be, and how far its middle may lie
/// from the run's, in widths of the run: TeX's wide accents come in a few widths, the widest no
/// wider than the run, centred on it, so that it may reach only a little over the run's ends.
inline constexpr double kMaxWideAccentWidth = 1.5;
inline constexpr double kMaxWideAccentOffset = 0.2;

// Segments: glyphs that follow one another on a baseline

/// How many of its sizes a glyph advances at most: one that takes more room along its line is
/// set at a size that does not say how large it prints, as a glyph of a font drawn by its own
/// procedures, whose matrix scales it rather than its size does.
inline constexpr double kMaxAdvanceInSizes = 4;

/// The widest gap between the letters of a word: a wider one is a word space.
inline constexpr double kWordGap = 0.15;
/// How much wider than a line's own spacing between its Chinese or Japanese letters a gap has to
/// be to read as a space: a heading's label stands a quad from its title, while ruby wider than
/// its word, or the marks of a reading of classical Chinese, part letters by up to half an em.
inline constexpr double kWideCjkGap = 0.6;
/// Ruby stands against the em box of the word that it reads, up to this share of the smaller
/// size away, where the next line stands a line's leading away; and its glyphs, as the word's,
/// are at most this many sizes of the word wide.
inline constexpr double kMaxRubyGap = 0.15;
inline constexpr double kMaxRubyGlyphWidth = 2;
/// How far a letter may be kerned under the one before it or after it: the lowered "E" of the TeX
/// logo reaches a sixth of an em under its "T".
inline constexpr double kMaxKern = 0.2;
/// A smaller letter tucked under the one before it, as the raised "A" of the LaTeX logo under its
/// "L": how much smaller at most, and how far under it it may reach.
inline constexpr double kMinTuckedShare = 0.6;
inline constexpr double kMaxTuck = 0.5;
/// How much the sizes of the glyphs of one run differ at most: by no more than they are rounded.
inline constexpr double kOneSize = 0.02;
/// Of the runs of a baseline that reach into each other: how many are followed at once, and how
/// many pairs are compared at most.
inline constexpr std::size_t kMaxOpenRuns = 8;
inline constexpr std::size_t kMaxRunPairsTried = 4096;
/// The most glyphs of a baseline whose letters may end a word of the line beside it: a line of a
/// column beside it holds more.
inline constexpr std::size_t kMaxStrayGlyphs = 3;
/// The widest gap between glyphs of one segment: a wider one parts a line into segments whatever
/// lies above and below it, as the cells of a table.
inline constexpr double kColumnGap = 1.5;
/// The widest space on either side of a sign drawn with rules on the baseline, as a visible
/// space or a rule filling a line: a word space stretched in a justified line, with room.
inline constexpr double kMaxSpaceBesideBar = 0.5;
/// How far under its baseline, in its size, the bar that underlines a segment may lie: below
/// the letters' descenders, above the next line's ink.
inline constexpr double kMaxUnderlineDepth = 0.6;
/// How much of its size the bars that underline a segment may leave bare at either end, or run
/// past it, as the bar of a glyph's advance does past its ink.
inline constexpr double kUnderlineEndSlack = 0.5;
/// The widest gap, in the segment's size, between the bars of an underline drawn a glyph at a
/// time.
inline constexpr double kMaxUnderlineGap = 0.1;
/// The tallest box drawn with rules around a part of a line, in the line's size: a framed word
/// or a framed formula with a fraction in it; a frame around a paragraph is taller.
inline constexpr double kMaxFrameHeight = 3;
/// How far apart, in the line's size, the ends of the rules over and under a framed part of a
/// line may lie, and its sides from them: they are drawn to one width.
inline constexpr double kFrameCornerSlack = 0.1;
/// How far past its frame, in the line's size, the shadow of a framed part of a line reaches:
/// a few points.
inline constexpr double kMaxFrameShadow = 0.6;
/// How many rules and fills near its segments a page may look at in finding the boxes drawn
/// around parts of its lines, about a millisecond's work: a hatched drawing may hold thousands of
/// rules by each line, where a page of text holds a few.
inline constexpr std::size_t kMaxFrameChecks = std::size_t{1} << 20;
/// How far apart two advances of one typewriter face may lie: widths are given to a thousandth
/// of the size.
inline constexpr double kPitchTolerance = 0.01;
/// The cell of a typewriter face, in its size: about half an em, so that a Chinese or Japanese
/// character takes about two, where a quote or a point of a proportional face takes far less.
inline constexpr Range kTypewriterCell{0.45, 0.7};
/// How many cells of a typewriter face a listing's longest line may stop short of the tab stop
/// of its comments, and how far apart in sizes the rows of such a column may lie: a blank line
/// among them.
inline constexpr double kMaxTabCells = 3;
inline constexpr double kMaxRowsApart = 3;
/// How many baselines up and down such a column is followed.
inline constexpr std::size_t kMaxTabRows = 100;
/// The most glyphs of a word that dust on a scan leaves in its text layer.
inline constexpr std::size_t kMaxSpeckGlyphs = 2;
/// What the text of a line of a column weighs at least, a CJK character counting 2: a label, a
/// figure or a page number weighs less.
inline constexpr std::size_t kSubstantialWeight = 12;

// Drop caps: a large first letter beside the first lines of its paragraph

/// How much larger than the text beside it a drop cap is at least: it stands beside two lines or
/// more, where a heading's letter is at most twice the text's size and stands on a line of its
/// own.
inline constexpr double kMinDropCapShare = 1.8;
/// How far right of a drop cap the lines beside it start at most, in their size.
inline constexpr double kMaxDropCapGap = 2;
/// The most lines beside a drop cap.
inline constexpr std::size_t kMaxDropCapLines = 5;
/// How many large letters of a page are asked whether they are drop caps: a page opens a
/// chapter or two at most.
inline constexpr std::size_t kMaxDropCapsTried = 8;

// Gutters

/// The narrowest gutter between columns. Set text keeps its columns about an em apart, and its
/// word spaces well below that; TeX's usual 10 pt gutter is 0.83 of an em of 12 pt text.
inline constexpr double kGutterWidth = 0.8;
/// The narrowest gutter that many baselines on either side of it show: columns set half an em
/// apart, less what rounding the positions takes.
inline constexpr double kNarrowGutterWidth = 0.45;
/// The narrowest text that a gutter follows: the gap after a bullet or a number is an indent.
inline constexpr double kMinTextBeforeGutter = 3;
/// The fewest dots that end the ink before a gap for it to follow a leader.
inline constexpr std::size_t kMinLeaderDots = 4;
/// How many baselines above and below are asked whether a wide gap on a baseline is a gutter.
inline constexpr std::size_t kGutterReach = 4;
/// The fewest other baselines that must pass through a gutter.
inline constexpr std::size_t kMinGutterLines = 2;
/// The fewest baselines on one side, above or below, that show a gutter where text runs across
/// it on the other side, as a caption or a title over the first lines of the columns.
inline constexpr std::size_t kMinGutterLinesAlone = 3;
/// The widest step from one baseline to the next within text: set text steps about 1.2, and a
/// heading over one column has the other column's lines beside it.
inline constexpr double kMaxLineStep = 2;
/// How much smaller the type of a line may be than that of the line beside it in one block of
/// text: footnotes are set at about 0.8 of the text's size, a caption or an abstract at 0.9.
inline constexpr double kMinSizeShareInBlock = 0.85;

// Columns

/// The fewest substantial lines of a column.
inline constexpr std::size_t kMinColumnLines = 3;
/// The fewest rows under columns, each with text on both sides of their gutter, that are read
/// across as rows of their own: a single one may be the last lines of the two columns.
inline constexpr std::size_t kMinRowsBeside = 2;
/// How many times as much blank paper as lies between those rows sets them apart from the
/// columns over them.
inline constexpr double kRowsBesideGapShare = 1.5;
/// The fewest of a column that stands short at the head of a block across the columns, as a
/// paragraph of two lines at the top of each column over a worksheet.
inline constexpr std::size_t kMinShortColumnLines = 2;
/// The most lines of either of two boxes of text side by side, too short for columns, that are
/// read each whole, as an example's source beside what it prints: more make columns, which the
/// columns' own tests decide.
inline constexpr std::size_t kMaxBoxLines = 2 * kMinColumnLines;
/// The most lines of a listing beside what it typesets, set in a face of its own: the faces
/// tell the boxes apart where their lines are out of step, however long the listing runs.
inline constexpr std::size_t kMaxListingBoxLines = 4 * kMinColumnLines;
/// The least gutter, in the size of their text, between a listing and what it typesets.
inline constexpr double kListingGutter = 1.5;
/// The least height of blank paper, in the size of their text, that sets boxes side by side
/// apart from the text over and under them where that text stops short of the gap between them:
/// more than the leading of one text leaves between its lines.
inline constexpr double kMinBoxGap = 0.5;
/// The fewest baselines with text on both sides of a gutter narrower than `kGutterWidth`, and the
/// fewest substantial lines of a column beside it: the columns of a table may stand as close.
inline constexpr std::size_t kMinNarrowGutterRows = 2 * kMinColumnLines;
/// How many lines of a column at least there are for each that reaches into its gutter, as an
/// address too long for its justified column does.
inline constexpr std::size_t kMaxOverhangs = 4;
/// How many of the notes of a margin found last are asked whether the next stands right under
/// one of them: notes are found down the page, and the note above is among the last few.
inline constexpr std::size_t kNotesLookedBack = 4;
/// The widest note in a margin, as a share of the measure of the text beside it.
inline constexpr double kMaxNoteShare = 0.4;
/// The least advance, in its size, of a full-width glyph, as a Chinese character or mark.
inline constexpr double kFullWidth = 0.95;
/// The most places on a page weighed as the edge beside which notes stand, where a page of
/// scattered glyphs would show as many as it has gaps.
inline constexpr std::size_t kMaxNoteEdgesTried = 64;
/// How near the lines of a justified column end to its edge.
inline constexpr double kJustifiedEdge = 0.15;
/// How wide, of the wider of two lines on one baseline, the narrower is at least where the two
/// are the first lines of two columns, as of notes set in columns, rather than a number, a note or
/// a key's name beside a line.
inline constexpr double kMinColumnWidthShare = 0.75;
/// How near the starts of two words set one under the other lie, as in the columns of a table
/// of names: positions are rounded no further.
inline constexpr double kWordUnderWord = 0.05;
/// How far, in their size, lines that could not be broken within a justified measure may run
/// over it.
inline constexpr double kMaxOverrun = 0.5;
/// How much of its width a Chinese or Japanese mark at the end of a line may give up, as a stop
/// or a comma set in half its width there, in sizes of its text.
inline constexpr double kMarkSetHalf = 0.5;
/// How far apart the baselines of the parts of one printed line lie at most, as an entry of
/// contents and its page: by no more than positions are rounded, where the lines of a column
/// beside them, set to their own step, come as near only now and then.
inline constexpr double kOneBaseline = 0.1;
/// How many characters short of the longest a line of a column in a typewriter face may end and
/// still fill it: such columns are set to their width, where code before its comments, or labels
/// before a tab stop, end wherever their text does.
inline constexpr double kTypewriterReach = 2;
/// The share of the width of a column's text in which its lines end, all but the last of each
/// paragraph: the text of an invoice's items ends where its words do.
inline constexpr double kFilledPart = 0.25;
/// How far apart the lines of a column may start and still start together: the words beyond a
/// wide space of a justified line start anywhere.
inline constexpr double kAlignedStarts = 0.5;

// Tables

/// The fewest rules across a gutter that make a table of two columns.
inline constexpr std::size_t kMinTableRules = 3;
/// How far from text a rule may lie and still rule it.
inline constexpr double kRuleReach = 2;
/// A gap between the cells of a row narrower than this share of a gutter keeps them together, so
/// that a table spaced evenly keeps its columns of figures apart.
inline constexpr double kCellGapShare = 0.9;
/// How far the cells of a block of a table may lie from where those of the block beside it put
/// them, as in schedules of figures side by side.
inline constexpr double kAlignmentTolerance = 0.5;

// Dividing a page

/// The least height of blank paper across a page that parts two rows of columns, as between two
/// rows of boxes.
inline constexpr double kMinBandGap = 4;
/// The least height of blank paper between a table or a figure across the columns and their text.
inline constexpr double kMinFloatGap = 1.5;
/// The most baselines under columns that are read as headings over the text across the page below
/// them: a section's heading and its first subsection's.
inline constexpr std::size_t kMaxHeadingRowsUnderColumns = 2;
/// How deep the parts of a page are divided again.
inline constexpr std::size_t kMaxDepth = 15;
/// How many blocks one after the other a part of a page is divided into: a grid of names and
/// addresses over the columns of a paper gives a block or two for each of its lines.
inline constexpr std::size_t kMaxBlocksInRow = 64;
/// How many places to divide a page at are tried in each way of dividing it.
inline constexpr std::size_t kMaxBreaksExamined = 16;

// Numbers of lines in the margin

/// The most figures of the number of a line: a page or a document numbers its lines up to a few
/// thousand, while a longer run of figures is an amount or a code.
inline constexpr std::size_t kMaxLineNumberFigures = 5;
/// How many of the lines of prose beside numbers, at least, go on into the next one where its
/// first word would not have fitted, where the lines do not end together: ragged prose breaks
/// inside its sentences, but for the last lines of paragraphs and sentences that start a line.
inline constexpr struct {
    std::size_t in;
    std::size_t of;
} kMinRaggedShare{3, 4};
/// Of how many steps from one number of a line to the next, at most one may go up by more or
/// less than the lines between them: lines without a number, as a display or a heading set
/// apart, may lie between.
inline constexpr std::size_t kMinLinesNumberedInTurn = 4;
/// How many of the lines that numbers of lines in smaller type stand beside, at least, are
/// entries of contents, for those numbers to count the lines of a page of contents: a few lines
/// of a page of contents, as its heading, are no entries.
inline constexpr struct {
    std::size_t in;
    std::size_t of;
} kMinEntryShare{3, 4};
/// The least step of numbers that count only every few lines, as every fifth or tenth line is
/// numbered: a step of one numbers every line.
inline constexpr std::uint32_t kMinLineNumberStep = 2;
/// How far, as a share of the step between the lines of the text beside it, the spacing of a
/// grid of numbers may lie from a whole number of those steps and still keep to the lines, as the
/// figures of a table's column keep to its rows: a bill's grid drifts a third of a step against
/// its lines from one number to the next.
inline constexpr double kMaxShareOffLines = 0.2;
/// How many of the numbers of a grid that drifts against the lines beside it, at least, stand
/// between two lines rather than on one: a number is read on a line whose baseline lies within
/// 0.3 of its size of its own, about a third of a line's step in all.
inline constexpr struct {
    std::size_t in;
    std::size_t of;
} kMinShareBetweenLines{1, 3};
/// How many numbers, at least, a grid numbers down a page's whole block of text, from its top
/// to its foot, for it to be read as the page's own, apart from the text beside it: a review
/// copy numbers a step of about a line, forty or more to a page.
inline constexpr std::size_t kMinGridNumbers = 10;
/// The spacing, in sizes of the text beside it, that a grid of numbers down a whole page keeps
/// from one number to the next: about one line of that text, at a step of its own.
inline constexpr double kMinGridSpacing = 0.9;
inline constexpr double kMaxGridSpacing = 2;
/// How much of the lines of text of a page, at least, lie between the first and the last
/// number of a grid that numbers its whole block: the running heads and the page's number stand
/// above and below it.
inline constexpr double kMinShareOfLinesBesideGrid = 0.75;
/// How many columns of numbers, at most, are looked for on one side of a stretch: the prose's
/// and a listing's, which numbers its lines on its own, set closer to its text.
inline constexpr std::size_t kMaxNumberColumns = 4;
/// How many lines, at least, a run of numbers parted from another column numbers: a column of
/// a few numbers beside a column of others is more likely a list's or a table's, unless they go
/// up in equal steps of a few, as a page that numbers every few lines of its prose does.
inline constexpr std::size_t kMinColumnRunLines = 2 * kMinColumnLines;
/// How many runs of numbers counting up, at most, one side of a stretch is parted into: a column
/// or two, and figures among them that count no lines.
inline constexpr std::size_t kMaxNumberRuns = 8;

// Lines of text

/// The widest gap between two segments of one baseline that are still written on one line: wider
/// ones, as between the cells of a table, each take a line of their own.
inline constexpr double kMaxGapWithinLine = 2.5;

// Paragraphs: printed lines that run on are joined into one line of text

/// The narrowest printed line that runs on into the next: a line of an address, a label or a cell
/// of a table ends where its writer ended it.
inline constexpr double kMinRunningLineWidth = 8;
/// The narrowest line of Chinese or Japanese that runs on over a turn of a column or a page,
/// in characters: a line of verse, as long as the others of its poem, fills no column of prose.
inline constexpr double kMinWideRunningLineWidth = 15;
/// How many printed lines before and after a line show where the lines of its paragraph end and
/// start: a paragraph of two lines lies among others, and the text of a column changes width
/// where a figure or an indented quotation stands in it.
inline constexpr std::size_t kParagraphReach = 5;
/// How many other lines around a line must start where it does to set its measure without the
/// lines that start elsewhere.
inline constexpr std::size_t kMinLinesStartingTogether = 2;
/// The width of a word space, against which the next line's first word is held to see whether it
/// would have fitted on the line before: where it would have, as after a line of verse or the
/// last line of a ragged paragraph, the line was ended on purpose.
inline constexpr double kWordSpace = 0.25;
/// The room a Chinese, Japanese or Korean character takes against another character, in telling
/// a word's width from its share of a line's characters: such a character is set on a square em,
/// where letters and figures of running text are about half an em wide on average.
inline constexpr double kWideCharacterRoom = 2;
/// How much room a line may leave for the next word and still count as full: ragged lines are
/// set to a width that none of them may reach, and a word's width is told from its share of the
/// characters of its line.
inline constexpr double kFitTolerance = 1;
/// How far the next Chinese or Japanese character has to overhang the edge for a line before it
/// to count as full: lines of verse end a whole character short of one another, while a full
/// line of justified text may end short of a line that runs over by a comma or a figure.
inline constexpr double kWideFitOverhang = 0.25;
/// How much wider than the lines at the foot of a column the first line of the next may be and
/// still go on with their paragraph: ragged lines fall short of their measure by up to a long
/// word, while a heading or a caption across the page is twice as wide.
inline constexpr double kNextColumnWidth = 1.2;
/// How much more than the usual step from one baseline to the next parts two paragraphs, or a
/// heading from the text before it: space after a paragraph is most often a quarter of a line or
/// more, while the steps of one paragraph differ only by the rounding of their positions and the
/// scripts on them.
inline constexpr double kParagraphSpace = 0.2;
/// How far apart, in font sizes, two steps between the baselines of one paragraph may be: they
/// differ only by the rounding of the positions.
inline constexpr double kEvenSteps = 0.02;
/// The widest blank between the ink of two lines that TeX has set apart by its gap for lines
/// whose ink would come closer than the usual step lets them: a point, a tenth of 10-point type,
/// with room for rounding and for the em boxes that the ink is measured by.
inline constexpr double kLineSkip = 0.12;
/// The same under a root sign, in the page's units, which are TeX's points: the point of the gap
/// lies between the lines' boxes, and the box of a root sign holds a kern as thick as its bar,
/// 0.4 point, over its ink, so the blank is 1.4 points, with room for rounding. It is a length:
/// in larger type it is less than `kLineSkip`, and more blank than that is paper between
/// paragraphs.
inline constexpr double kRootLineSkip = 1.6;
/// The most of the size that `kRootLineSkip` counts for, in small type: the 1.4 points under a
/// root are 0.175 of 8-point footnotes, and a space between paragraphs of a fifth of the size,
/// under a line whose ink reaches the lowered letter of a logo, leaves 0.185.
inline constexpr double kMaxLineSkip = 0.18;
/// The widest blank, in the size, between a box drawn around a part of a line and the ink of the
/// line above or below, where TeX has set the two lines apart by its gap for lines to make room
/// for the box: a point of gap, and the depth of letters as g and y, which reach further below
/// the baseline than the em box that ink is measured by; a space between paragraphs adds a fifth
/// of the size or more.
inline constexpr double kFramedLineSkip = 0.25;
/// The tallest ink of a glyph that reads as no text that a line holds, in sizes of its text: a
/// root sign over a letter with a hat and a script. A taller one stands across lines, as a
/// delimiter of a display, or behind them, as an ornament.
inline constexpr double kMaxMarkHeight = 2.5;
/// The step between baselines of one paragraph where there are too few lines to show the usual
/// one: set text steps about 1.2.
inline constexpr double kMaxRunningLineStep = 1.6;
/// The widest step between baselines of two lines of a listing with a blank line between them:
/// two steps of a paragraph and the space after one. An example set off under a paragraph
/// follows it after more space.
inline constexpr double kMaxBlankLineStep = 2 * kMaxRunningLineStep + kParagraphSpace;
/// The least usual step between baselines of one paragraph: lines of a figure or a table set
/// closer together than text is never set do not show it.
inline constexpr double kMinRunningLineStep = 1;
/// The widest step between baselines of one paragraph of text set with double spacing
/// throughout, as theses and drafts for review are: a word processor sets 2.3 to 2.6 sizes.
inline constexpr double kMaxSpacedLineStep = 3;
/// How far the starts of two lines of one paragraph may lie apart: more, and the second starts a
/// new paragraph, as an indented first line, or is a quotation or an item.
inline constexpr double kStartTolerance = 0.5;
/// How wide a picture beside some lines, as a logo, is at the least, in sizes of their text: the
/// side of a frame drawn around them, however thick, is narrower.
inline constexpr double kMinPictureWidth = 2;
/// How deep the first line of a paragraph, or the text after the marker of a list item, may be
/// indented from the lines that follow it.
inline constexpr double kMaxIndent = 4;
/// How many rows a page's foot under its columns holds at most, as its number under a running
/// foot.
inline constexpr std::size_t kMaxFootRows = 2;
/// How many segments down a block the line under a heading over one of its columns is looked
/// for, as a row or two of both columns.
inline constexpr std::size_t kMaxRowsToLineUnder = 4 * kMinColumnLines;
/// How far a heading over a column may be set out from the column's lines, in sizes of its text:
/// as far as the number of a section, as a chapter's title over its sections' entries.
inline constexpr double kMaxHeadingOutdent = 2;
/// How far a mark set out before the edge of a list may stand from it, as the star of a command
/// in a glossary does, in sizes of its text.
inline constexpr double kMaxMarkOutdent = 1;
/// How wide a mark standing alone on a baseline may be, in sizes of its text, as a large
/// operator or a script set apart from the line it belongs to.
inline constexpr double kMaxLoneMarkWidth = 2;
/// The largest share of a list's measure that the last words of an entry set as one, as its
/// pages, take where they go under its hanging indent whole.
inline constexpr double kMaxCarriedShare = 0.25;
/// The least room, in sizes of its text, that a leader and the page it leads to take after the
/// last words of an entry: a few dots and a page of two or three figures. Those words go under
/// the entry's hanging indent where they would not have fitted with it.
inline constexpr double kLeaderRoom = 2;
/// About how wide a letter, a figure or a sign other than a Chinese or Japanese character is, as
/// a share of the size, where the width of a few of them is told before such a character.
inline constexpr double kNarrowCharacterShare = 0.5;
/// What share of the entries of one hanging indent in a list may fall short of the measure
/// before a line under the indent and still show the list wrapped at it, as where the printer
/// ended a line a word early to keep the leader after the next: a third.
inline constexpr double kMaxLooseEntryShare = 1.0 / 3;
/// How far short of its measure a ragged line may end for want of room for the next word, in
/// sizes of its text: a word is rarely longer, so a line of a list that ends further short ends
/// its entry, however long the name that starts the next.
inline constexpr double kMaxRaggedShortfall = 4;
/// Under how many of the first words after the first of a line the next line may hang, as the
/// lines of an item under "Multiply" in "❏ No. Stop. Multiply".
inline constexpr std::size_t kHangingWords = 3;
/// The largest share of its line that the mark or the label of an item takes, up to the text that
/// the item's next lines hang under: the name of a command described beside its text may be
/// long.
inline constexpr double kMaxLabelShare = 0.5;
/// How many letters may stand before the figures of the page that an entry of contents leads
/// to, as "U8" in an appendix lettered U, and how many figures follow them.
inline constexpr std::size_t kMaxPagePrefix = 2;
inline constexpr std::size_t kMaxPageFigures = 3;
/// How many figures the number of a line of code may take where the index of a program lists
/// the lines that name a command in place of pages.
inline constexpr std::size_t kMaxCodeLineFigures = 4;
/// The widest step from an entry of contents to the line before or after it: chapters may stand
/// a line apart, while a footer at the page's foot stands far below the last entry.
inline constexpr double kMaxEntryStep = 3;
/// The most lines without a page between two entries of contents that end in theirs, as verse
/// numbered every second line has one.
inline constexpr std::size_t kMaxLinesBetweenEntries = 0;
/// The widest share of the column that a line centred in it takes, as a line of an address:
/// a paragraph set narrower, as a quotation, is wider.
inline constexpr double kMaxCentredShare = 0.6;
/// How much the sizes of two lines of one paragraph may differ: a heading in larger type is none.
inline constexpr double kSizeToleranceInParagraph = 0.1;
/// How much the sizes of the lines of a paragraph of Chinese or Japanese may differ over the
/// turn of a column or a page, where no small letter shows that its sentence goes on: notes at
/// the foot may be set a tenth smaller than the text, and a title a tenth larger.
inline constexpr double kSizeToleranceOverTurn = 0.02;
/// The share of a line's letters that are of one script where the line is written in it: a
/// transliteration may borrow a letter or two of another.
inline constexpr double kOneScriptShare = 0.9;
/// The fewest words of a line of running text, a Chinese or Japanese character counting as one:
/// a name, a label or the heading of a box in a diagram has fewer.
inline constexpr std::size_t kMinRunningWords = 3;
/// How many baselines at the head and at the foot of a page may hold its running heads, footers
/// and page numbers: a running head with a rule or a second line under it, and a footer over
/// the page number, take two.
inline constexpr std::size_t kRunningBaselines = 2;
/// How many lines of a display, as a formula or a line of code set apart, may open a page before
/// the sentence that the page before left open goes on under them.
inline constexpr std::size_t kMaxDisplayLines = 8;
/// How many lines of a figure or a table with its caption, or of a chart's labels, may stand
/// between the two parts of a paragraph that runs on past them, with the running heads and the
/// page number at a page turn.
inline constexpr std::size_t kMaxFloatLines = 40;
/// How many lines of a figure at the head of a page, as panels of worked formulas side by side
/// with their labels, may stand over its caption where the sentence of the page before goes on
/// under it.
inline constexpr std::size_t kMaxFigureLines = 80;
/// How far below the last line of the text before it, in sizes of that text, a caption under a
/// figure or a table stands at the least: the marks of notes or a script between two lines push
/// the second down by a fraction of a line, a figure by several.
inline constexpr double kMinFloatHeight = 4;
/// How many rules over smaller type a page's notes are looked for under: the notes at the foot
/// stand under one of the first, while a table in small type may rule every row.
inline constexpr std::size_t kMaxNoteRules = 8;
/// How far apart, in page units, the baselines of a running head and its page number may lie
/// and still count as one.
inline constexpr double kSameBaseline = 1;
/// On how many pages the same text at the head or the foot has to stand to be a running head
/// or a footer, its figures aside: one that names the document or its chapter recurs, while the
/// heading or the last line of a page's own text does not.
inline constexpr std::size_t kMinRunningPages = 2;
/// For how many pages that set a line apart at a running head's place at most one may put a
/// line of its text there: a running head stands apart wherever it stands, while the first line
/// of the text is set apart only by a heading or a display above the text after it.
inline constexpr std::size_t kRunningPlaceShare = 8;
/// The largest share of the width of a page's text that a running head takes, where it names
/// the page's section rather than the document: a line of the text fills its measure.
inline constexpr double kMaxRunningHeadWidth = 0.75;
/// How wide a column of running text is at the least, as a share of the width of the text of
/// most pages: a column of two, not the column of a table or a listing.
inline constexpr double kMinTextColumnShare = 0.4;
/// How wide a block whose line reaches the edge of a column of the running text is at least, as
/// a share of that column, where the line fills the column: the last column of a table ends there
/// too.
inline constexpr double kMinFilledColumnShare = 0.5;
/// The least share of the pages of the document's most common column of text on which another
/// column stands that its running text sets as well: the other column of pages of two, or the
/// column of the left pages beside that of the right, rather than that of an index or of a few
/// pages of slides.
inline constexpr double kRunningColumnShare = 0.5;
/// The fewest Chinese or Japanese characters of a line that make it running text whatever stands
/// beside them: an entry of an index or a label over a formula has fewer.
inline constexpr std::size_t kMinRunningCharacters = 12;
/// How far short of the longest line of typewritten prose that starts where it does another such
/// line may end and still show that measure, as a share of the longest's width: a text wrapped by
/// hand, or at a column, ends its lines a few characters apart, and a displayed command stands
/// alone as long as it is.
inline constexpr double kTypedMeasureShare = 0.15;
/// The fewest characters of the longest line of prose in a typewriter face that shows its
/// measure: a plain text is wrapped at some forty columns or more, and so are the speeches of a
/// screenplay, while the lines of a name, a message or a command shown one under another are
/// shorter.
inline constexpr std::size_t kMinTypedMeasure = 36;
/// The fewest lines of prose in a typewriter face, the longest among them, that end near that
/// longest line and so show the measure they are wrapped at: a command displayed alone shows none.
inline constexpr std::size_t kMinTypedMeasureLines = 2;
/// The least share of the words of a line of prose in a typewriter face that are words of letters:
/// the names of files, options and paths that a command is written in are not.
inline constexpr double kMinTypedWordShare = 2.0 / 3;
/// The least share of letters in a line of running text, not counting white space: rows of
/// figures, telephone numbers, formulas and rules of dots are none.
inline constexpr double kMinLetterShare = 0.6;

}  // namespace talvine::pdf
