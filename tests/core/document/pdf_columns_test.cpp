#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <span>
#include <tuple>
#include <vector>

#include "base/strings.hpp"
#include "base/utf.hpp"
#include "core/document/fixtures.hpp"

namespace talvine::test {
namespace {

// Courier is 6 units wide to the character at 10 points, so each line ends where it is meant to.
constexpr double kAdvance = 6;
constexpr double kLineStep = 12;

/// What a page draws, and its text read row by row.
struct Rows {
    std::string content;
    std::vector<std::string> lines;
};

/// A line across the top, then rows of two texts under it: the first at the margin, the second
/// where `second_x` puts it.
Rows rows_of_two(const std::string& top_line,
                 std::span<const std::pair<std::string, std::string>> pairs,
                 const std::function<double(const std::string&)>& second_x) {
    Rows rows{courier(20, 176, top_line), {top_line}};
    for (std::size_t row = 0; row < pairs.size(); ++row) {
        const double y = 164 - kLineStep * static_cast<double>(row);
        const auto& [first, second] = pairs[row];
        rows.content += courier(20, y, first) + courier(second_x(second), y, second);
        rows.lines.insert(rows.lines.end(), {first, second});
    }
    return rows;
}

/// Numbered lines of `width` characters, one under the other from `top`.
struct Column {
    std::string name;
    double x;
    double top;
    int lines;
    std::size_t width = 20;

    [[nodiscard]] std::string line(int number) const {
        std::string text = fmt::format("{} line {}", name, number);
        text.resize(std::max(width, text.size()), '.');
        return text;
    }
    [[nodiscard]] std::string content() const {
        std::string drawn;
        for (int number = 0; number < lines; ++number)
            drawn += courier(x, top - kLineStep * number, line(number + 1));
        return drawn;
    }
    [[nodiscard]] std::string text() const {
        std::vector<std::string> all;
        for (int number = 0; number < lines; ++number)
            all.push_back(line(number + 1));
        return join(all, "\n");
    }
};

/// Four lines of text across the page from `top` down, as of a title or an abstract.
Rows full_width_lines(double top) {
    Rows rows;
    for (int number = 0; number < 4; ++number) {
        std::string line = fmt::format("full-width line {} above the columns", number + 1);
        line.resize(40, '.');
        rows.content += courier(20, top - kLineStep * number, line);
        rows.lines.push_back(std::move(line));
    }
    return rows;
}

std::string read(const std::string& content, std::string_view entries = {}) {
    return summary(document::import_text(
        "test.pdf",
        TestPdf{.pages = {content},
                .fonts = "/C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
                .page_entries = std::string(entries)}
            .bytes(),
        kDocumentLimits));
}

/// A line of `column` on a page that lay turned by `degrees` on the scanner, where its text layer
/// puts it: along a baseline of `baseline` degrees, as the blocks of such a layer each have their
/// own, or word by word, each upright, where a block has none.
std::string turned_line(const Column& column, int number, double degrees, double baseline) {
    const double page = degrees * std::numbers::pi / 180;
    const double line = baseline * std::numbers::pi / 180;
    const auto at = [&](double x, double y, std::string_view text) {
        return fmt::format("BT /C 10 Tf {} {} {} {} {} {} Tm ({}) Tj ET\n", std::cos(line),
                           std::sin(line), -std::sin(line), std::cos(line),
                           x * std::cos(page) - y * std::sin(page),
                           x * std::sin(page) + y * std::cos(page), text);
    };
    const double y = column.top - kLineStep * number;
    const std::string text = column.line(number + 1);
    if (baseline != 0) return at(column.x, y, text);
    std::string words;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words += at(column.x + kAdvance * static_cast<double>(start), y,
                    std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    return words;
}

/// The lines of `column` in 7 pt text, word by word, each word a little higher than the one
/// before, as a scan's text layer places them.
std::string rising_words(const Column& column) {
    constexpr double kSize = 7;
    constexpr double kRise = 0.6;
    std::string drawn;
    for (int number = 0; number < column.lines; ++number) {
        const std::string text = column.line(number + 1);
        double y = column.top - kLineStep * number;
        for (std::size_t start = 0; start < text.size(); y += kRise) {
            const std::size_t end = std::min(text.find(' ', start), text.size());
            drawn += fmt::format("BT /C {} Tf {} {} Td ({}) Tj ET\n", kSize,
                                 column.x + kSize * 0.6 * static_cast<double>(start), y,
                                 std::string_view(text).substr(start, end - start));
            start = end + 1;
        }
    }
    return drawn;
}

/// Words of a scan's text layer, from `x` on: each with the space after it, unpainted, and
/// squeezed to fit the word on the picture together with that space, so that its letters end
/// short of the word.
std::string scanned_words(double x, double y, std::span<const std::string> words) {
    constexpr double kSqueeze = 70;
    constexpr double kSpace = 4;
    std::string drawn;
    for (const std::string& word : words) {
        drawn += fmt::format("BT 3 Tr /C 10 Tf {} Tz {} {} Td ({} ) Tj ET\n", kSqueeze, x, y, word);
        x += kAdvance * kSqueeze / 100 * static_cast<double>(word.size() + 1) + kSpace;
    }
    return drawn;
}

struct Layout {
    const char* name;
    std::string content;
    std::string expected;
};

TEST(PdfColumns, RealLayoutsAreReadColumnByColumn) {
    // Set text leaves about an em between its columns, less than the gap that parts a line.
    const Column left{"left", 20, 180, 4};
    const Column near_right{"right", 152, 180, 4};
    const Column nearest_right{"right", 148.3, 180, 4};
    // Long columns half an em apart, alone and under full-width text.
    const Column long_columns[] = {{"left", 20, 180, 6}, {"right", 145, 180, 6}};
    const Column long_under_wide[] = {{"left", 20, 136, 8}, {"right", 145, 136, 8}};
    const Rows over_long = full_width_lines(190);
    const Column under_heading{"right", 150, 168, 3};
    const std::string heading = "2 Methods";
    const Column right{"right", 170, 180, 4};
    const std::string title = "A title that runs across both columns";
    const std::string byline = "by Someone Else";
    const Column under_left{"left", 20, 150, 4};
    const Column offset_right{"right", 170, 144, 4};
    const Column lower_left{"lower left", 20, 80, 3};
    const Column lower_right{"lower right", 170, 80, 3};
    const Column long_left{"left", 20, 150, 6};
    const Column short_right{"right", 170, 162, 4};
    std::string bullets;
    std::string bullet_text[2];
    for (int item = 1; item <= 4; ++item) {
        const double y = 180 - kLineStep * item;
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? 20 : 152;
            std::string words = fmt::format("{} item {}", side == 0 ? "left" : "right", item);
            words.resize(17, '.');
            bullets += courier(x, y, "*") + courier(x + 2.6 * kAdvance, y, words);
            bullet_text[side] += fmt::format("{}* {}", item == 1 ? "" : "\n", words);
        }
    }
    // A caption across the page that the first lines of the columns follow closely.
    std::string caption;
    std::vector<std::string> caption_lines;
    for (int line = 1; line <= 4; ++line) {
        caption_lines.push_back(fmt::format("Caption line {} that runs across both columns", line));
        caption += courier(20, 200 - kLineStep * line, caption_lines.back());
    }
    const Column captioned_left{"left", 20, 140, 6};
    const Column captioned_right{"right", 152, 140, 6};
    // A line of the left column that reaches past the middle of the gutter, between rows of both.
    const Column upper_pairs[] = {{"left", 20, 160, 3}, {"right", 170, 160, 3}};
    const Column lower_pairs[] = {{"left", 20, 112, 3}, {"right", 170, 112, 3}};
    const std::string ragged_line(23, 'r');
    std::string ragged = courier(20, 124, ragged_line);
    for (const auto& column : {upper_pairs[0], upper_pairs[1], lower_pairs[0], lower_pairs[1]})
        ragged += column.content();

    // A table whose cells are lined up with spaces is no pair of columns.
    std::string spaced;
    std::vector<std::string> spaced_rows;
    for (int row = 1; row <= 4; ++row) {
        spaced_rows.push_back(fmt::format("name of row {}       value of row {}", row, row));
        spaced += courier(20, 180 - kLineStep * row, spaced_rows.back());
    }

    // Rows of figures under headings: two tables side by side, further apart than their cells,
    // and one table under two headings whose cells are evenly spaced.
    std::string tables[2];
    std::vector<std::string> table_text[2];
    for (int table = 0; table < 2; ++table) {
        std::string rows[2][4];
        for (int block = 0; block < 2; ++block) {
            const double left_edge = 20 + block * (table == 0 ? 152 : 138);
            std::string heading = fmt::format("Table {} heading", block + 1);
            heading.resize(20, '.');
            tables[table] += courier(left_edge, 180, heading);
            for (int row = 0; row < 4; ++row) {
                std::vector<std::string> cells;
                for (int cell = 0; cell < 3; ++cell) {
                    cells.push_back(fmt::format("{},{}{}0", block + 1, row + 1, cell));
                    tables[table] +=
                        courier(left_edge + 46 * cell, 168 - kLineStep * row, cells.back());
                }
                rows[block][row] = join(cells, " ");
            }
            if (table == 0) {
                table_text[0].push_back(heading);
                table_text[0].insert(table_text[0].end(), rows[block], rows[block] + 4);
                if (block == 0) table_text[0].emplace_back();
            } else if (block == 0) {
                table_text[1].push_back(heading);
            } else {
                table_text[1].back() += " " + heading;
                for (int row = 0; row < 4; ++row)
                    table_text[1].push_back(rows[0][row] + " " + rows[1][row]);
            }
        }
    }

    // A loose space after a full stop, less than a column's width before the gutter.
    const std::string loose_end = "left line 3 end.";
    std::string loose_space = left.content() + near_right.content();
    loose_space.replace(loose_space.find(left.line(3)), left.line(3).size(), loose_end);
    loose_space += courier(20 + kAdvance * (loose_end.size() + 2), 180 - 2 * kLineStep, "In");
    std::string loose_text = left.text() + "\n\n" + near_right.text();
    loose_text.replace(loose_text.find(left.line(3)), left.line(3).size(), loose_end + " In");

    // The left column's block has no turn of its own; the right one's lines take about the
    // page's.
    std::string turned;
    for (int number = 0; number < 4; ++number) {
        turned += turned_line(left, number, 2, 0) +
                  turned_line(right, number, 2, number == 0 ? 2.1 : 1.9);
    }

    // Two schedules side by side, each text over rows of figures: the left one ends in a column of
    // figures, lined up on the right, that comes within two thirds of an em of the other.
    const Column schedule_text[] = {{"left", 20, 180, 3, 14}, {"right", 166.5, 180, 3, 14}};
    std::string schedules = schedule_text[0].content() + schedule_text[1].content();
    std::vector<std::string> schedule_lines[2] = {{schedule_text[0].text()},
                                                  {schedule_text[1].text()}};
    for (int row = 0; row < 4; ++row) {
        const double y = 144 - kLineStep * row;
        const std::string label = fmt::format("Over {},000", row + 1);
        const std::string amount = fmt::format("{}2,450", row + 1);
        const std::string figures[] = {fmt::format("{},825", row + 7), fmt::format("3{},850", row)};
        schedules += courier(20, y, label) + courier(160 - kAdvance * 6, y, amount) +
                     courier(186, y, figures[0]) + courier(226, y, figures[1]);
        schedule_lines[0].insert(schedule_lines[0].end(), {label, amount});
        schedule_lines[1].push_back(figures[0] + " " + figures[1]);
    }

    const Column rising_left{"so the words rise", 20, 180, 4};
    const Column rising_right{"so the words rise", 150, 180, 4};

    // Two columns of a scan's text layer: a gap between words reaches the width of a gutter but
    // for the space that its words take, and dust shows as marks in the gutter, close to the
    // right column's lines or between the columns. A mark stays with the text before the gutter.
    std::string scan;
    std::string scan_text[2];
    for (int number = 1; number <= 4; ++number) {
        const double y = 180 - kLineStep * number;
        for (int side = 0; side < 2; ++side) {
            const std::vector<std::string> words{side == 0 ? "left" : "right", "words", "of",
                                                 "line", std::to_string(number)};
            scan += scanned_words(side == 0 ? 20 : 140, y, words);
            // The lines of each column run on into one another.
            scan_text[side] += (number == 1 ? "" : " ") + join(words, " ");
        }
        const std::string speck = number % 2 == 0 ? "." : "-";
        if (number > 1) scan += scanned_words(number % 2 == 0 ? 126.6 : 130, y, {{speck}});
        if (number > 1) scan_text[0] += " " + speck;
    }

    // A displayed equation whose number ends the line of the left column, nearer the gutter than
    // the equation: beside the display only the lines of the other column, the parts of a
    // fraction and the short last line of a paragraph keep to either side of its space.
    const Column above_display{"left", 20, 180, 5};
    const Column beside_display{"right", 150, 180, 9};
    std::string display = courier(20, 140, "the end.") + courier(80, 120, "k") +
                          courier(40, 112, "x = y") + courier(122, 112, "(2)") +
                          courier(80, 104, "L");
    for (const auto& [number, y] : {std::pair{1, 180}, {2, 168}, {3, 156}, {4, 90}, {5, 78}})
        display += courier(20, y, above_display.line(number));
    for (const auto& [number, y] : {std::pair{1, 180},
                                    {2, 168},
                                    {3, 156},
                                    {4, 146},
                                    {5, 132},
                                    {6, 112},
                                    {7, 100},
                                    {8, 66},
                                    {9, 54}}) {
        display += courier(150, y, beside_display.line(number));
    }
    std::vector<std::string> display_text;
    for (int number = 1; number <= 3; ++number)
        display_text.push_back(above_display.line(number));
    display_text.insert(display_text.end(), {"the end.", "k", "x = y", "(2)", "L"});
    for (int number = 4; number <= 5; ++number)
        display_text.push_back(above_display.line(number));

    // Labels with their values at a tab stop, some of either long enough for a line of a column.
    const std::string notice = "Check these details before you sign.";
    const std::pair<std::string, std::string> fields[] = {{"Surname:", "Okonkwo-Hale"},
                                                          {"Date of birth:", "17/09/1988"},
                                                          {"Place of birth:", "Penhallow"},
                                                          {"Membership no.:", "LIB-552-0193"},
                                                          {"Address:", "3 Orchard Row, Penhallow"},
                                                          {"Email:", "a.okonkwo@example.net"},
                                                          {"Branch:", "Penhallow Central"}};
    const Rows form = rows_of_two(notice, fields, [](const std::string&) { return 140.0; });

    // The items of an invoice: text of any length beside its figures.
    const std::string items[][3] = {{"Survey of the east wing", "1 day", "2,640.00"},
                                    {"Oak beams", "14 m", "1,176.00"},
                                    {"Lime plaster", "38 m2", "1,406.00"},
                                    {"Removal of rubble", "2 pcs", "2,290.00"},
                                    {"Travel", "9 pcs", "207.00"},
                                    {"Window sash overhaul", "6 pcs", "1,020.00"},
                                    {"Fitting new sash cords", "4 pcs", "3,560.00"}};
    std::string invoice;
    std::vector<std::string> invoice_text;
    for (std::size_t row = 0; row < std::size(items); ++row) {
        const double y = 176 - kLineStep * static_cast<double>(row);
        const auto& [item, quantity, amount] = items[row];
        invoice += courier(20, y, item) + courier(186, y, quantity) +
                   courier(290 - kAdvance * static_cast<double>(amount.size()), y, amount);
        invoice_text.insert(invoice_text.end(), {item, quantity, amount});
    }

    // Justified lines of two long words, spaced out to the margin, between lines of many words.
    const std::string full_line = "Notwithstanding all of the recommendations,";
    const std::pair<std::string, std::string> word_pairs[] = {
        {"Consequently,", "intergovernmental"},
        {"correspondence", "intensified"},
        {"considerably;", "representatives"},
        {"commissioned", "independent"},
        {"hydrographical", "measurements,"}};
    Rows justified = rows_of_two(full_line, word_pairs, [&](const std::string& last) {
        return 20 + kAdvance * static_cast<double>(full_line.size() - last.size());
    });
    justified.content += courier(20, 104, full_line);
    justified.lines.push_back(full_line);
    // The first pair, under a full line and over a word too long for its space, spans the
    // measure as one line whose space stretched.
    justified.lines[1] += " " + justified.lines[2];
    justified.lines.erase(justified.lines.begin() + 2);

    // A letter's address at the right above the text at the left is read from the top.
    const Column sender{"sender", 170, 180, 4};
    const Column recipient{"to", 20, 124, 4, 14};
    const std::string salutation = "Thank you for your letter about the footpath.";
    const std::string letter = sender.content() + recipient.content() + courier(20, 64, salutation);
    const std::string letter_text = sender.text() + "\n" + recipient.text() + "\n" + salutation;

    // Three columns over two, as where a document changes its columns in mid-page, with the page
    // number in the lower gutter: no gutter runs through both sections. The middle column's
    // paragraphs are spaced apart, so its lines fall between those beside it.
    const Column thirds[] = {
        {"one", 10, 180, 4, 14}, {"two", 110, 174, 4, 14}, {"three", 210, 180, 4, 14}};
    const Column halves[] = {{"four", 10, 120, 4, 22}, {"five", 158, 120, 4, 22}};
    // Three columns side by side: parted from the first, the other two lie interleaved row by
    // row until they are parted in turn.
    const Column side_by_side[] = {
        {"first", 10, 180, 4, 14}, {"second", 110, 180, 4, 14}, {"third", 210, 180, 4, 14}};
    std::string sections = courier(135, 60, "- 7 -");
    std::vector<std::string> section_text;
    for (const auto& column : {thirds[0], thirds[1], thirds[2], halves[0], halves[1]}) {
        sections += column.content();
        section_text.push_back(column.text());
    }
    section_text.emplace_back("- 7 -");

    // Two columns of small type under a title, their baselines out of step, every other line of
    // the right column set loose enough to part at a word space: the lines between two such
    // lines run across that space, which is no gutter between columns.
    std::string spaced_out = courier(20, 190, title);
    std::vector<std::string> spaced_text[2];
    for (int line = 0; line < 12; ++line) {
        const auto small = [&](double x, double y, const std::string& text) {
            return fmt::format("BT /C 6 Tf {} {} Td ({}) Tj ET\n", x, y, text);
        };
        const double y = 176 - 8 * line;
        spaced_text[0].push_back(fmt::format("left line {:02} of the column..", line + 1));
        spaced_out += small(10, y, spaced_text[0].back());
        if (line % 2 == 0) {
            spaced_text[1].push_back(
                fmt::format("right line {:02} of the second column", line + 1));
            spaced_out += small(130, y - 4, spaced_text[1].back());
        } else {
            const std::string words[] = {fmt::format("right {:02} words", line + 1),
                                         "spaced far apart"};
            spaced_text[1].push_back(words[0] + " " + words[1]);
            spaced_out += small(130, y - 4, words[0]) + small(193, y - 4, words[1]);
        }
    }
    // Full-width text, as a title or an abstract, then blank paper and columns set in two sizes,
    // whose baselines part after the first lines.
    std::vector<std::string> wide_lines;
    std::string under_wide;
    for (int number = 1; number <= 4; ++number) {
        wide_lines.push_back(fmt::format("full-width line {} of the abstract", number));
        wide_lines.back().resize(40, '.');
        under_wide += courier(20, 197 - kLineStep * number, wide_lines.back());
    }
    const Column below_wide[] = {{"left", 20, 120, 5}, {"right", 150, 120, 5}};
    for (int number = 0; number < 5; ++number) {
        under_wide += courier(20, 120 - 10 * number, below_wide[0].line(number + 1)) +
                      courier(150, 120 - 12.5 * number, below_wide[1].line(number + 1));
    }

    // One table whose widest gap between columns lies after a column of short figures.
    std::string uneven;
    std::vector<std::string> uneven_rows;
    const char* ports[] = {"Rotterdam", "Stockholm", "Antwerpen", "Amsterdam"};
    for (int row = 0; row < 4; ++row) {
        const double y = 180 - kLineStep * row;
        const std::string date = fmt::format("2026-01-0{}", row + 1);
        const std::string pallets = fmt::format("{}", 31 + row);
        const std::string tonnes = fmt::format("{}.5", 12 + row);
        uneven += courier(20, y, date) + courier(96, y, pallets) + courier(140, y, tonnes) +
                  courier(186, y, ports[row]) + courier(256, y, "held");
        uneven_rows.push_back(date + " " + pallets);
        uneven_rows.push_back(fmt::format("{} {} held", tonnes, ports[row]));
    }

    // Tables of short figures side by side under a title across both, as in a rate table: no
    // cell is a line on its own, and the title leaves no clear gutter.
    std::string short_tables = courier(40, 185, title);
    std::string short_blocks[2];
    for (int block = 0; block < 2; ++block) {
        const double left_edge = 20 + 144 * block;
        std::vector<std::string> lines{fmt::format("Rates {} heading", block + 1)};
        short_tables += courier(left_edge, 168, lines.front());
        for (int row = 0; row < 4; ++row) {
            std::vector<std::string> cells;
            for (int cell = 0; cell < 4; ++cell) {
                cells.push_back(fmt::format("{}{}{}", block + 1, row + 1, cell));
                short_tables += courier(left_edge + 34 * cell, 156 - kLineStep * row, cells.back());
            }
            lines.push_back(join(cells, " "));
        }
        short_blocks[block] = join(lines, "\n");
    }

    // A table across both columns over the top of them, whose cells leave the gutter clear.
    const Column under_table[] = {{"left", 20, 130, 4}, {"right", 150, 130, 4}};
    std::string table_above = under_table[0].content() + under_table[1].content();
    std::vector<std::string> table_rows;
    for (int row = 1; row <= 3; ++row) {
        const std::string cells[] = {fmt::format("row {} left", row),
                                     fmt::format("row {} right", row)};
        table_above += courier(70, 197 - kLineStep * row, cells[0]) +
                       courier(152, 197 - kLineStep * row, cells[1]);
        table_rows.push_back(cells[0] + " " + cells[1]);
    }

    // Rows of short figures as wide as the columns above or below them, spaced about as widely
    // as the gutter, so that one of their gaps lies in it.
    std::string figure_rows[2];
    std::vector<std::string> figure_text;
    for (int row = 0; row < 3; ++row) {
        std::vector<std::string> cells;
        for (int cell = 0; cell < 8; ++cell) {
            cells.push_back(fmt::format("{}{}{}", row + 1, cell, cell));
            const double x = (cell < 4 ? 20 : 152) + 34 * (cell % 4);
            figure_rows[0] += courier(x, 196 - kLineStep * row, cells.back());
            figure_rows[1] += courier(x, 120 - kLineStep * row, cells.back());
        }
        figure_text.push_back(join(cells, " "));
    }
    const Column under_figures{"right", 152, 150, 4};

    // A loose line of a column whose last word stands a word space apart, next to the gutter: the
    // lines around, out of step, keep to either side of both gaps alike.
    std::vector<std::string> last_word_text[2];
    std::string last_word;
    for (int line = 0; line < 7; ++line) {
        last_word_text[0].push_back(fmt::format("left line {}....", line + 1));
        last_word_text[1].push_back(fmt::format("right line {}.........", line + 1));
        const double y = 184 - 12 * line;
        if (line == 3) {
            last_word_text[0].back() = "left line 4 wide end";
            last_word += courier(20, y, "left line 4 wide") + courier(125, y, "end") +
                         courier(161, y, last_word_text[1].back());
            continue;
        }
        last_word += courier(20, y, last_word_text[0].back()) +
                     courier(161, y - 6, last_word_text[1].back());
    }

    // Columns straight under text across the page, a line of the left column set loose before its
    // last word, which stands closer to the gutter than a word of text. Loose, the second line
    // keeps the gutter from the first; the fifth, as far as lines show a gutter to each other.
    const auto under_text = [](int loose_line) {
        std::string content;
        std::vector<std::string> lines[3];
        for (int line = 0; line < 3; ++line) {
            lines[0].push_back(
                fmt::format("line {} of the text across the page, above it all", line + 1)
                    .substr(0, 46));
            content += courier(20, 190 - kLineStep * line, lines[0].back());
        }
        for (int line = 0; line < 5; ++line) {
            const double y = 154 - kLineStep * line;
            std::string left_line = fmt::format("left line {}", line + 1);
            std::string right_line = fmt::format("right line {}", line + 1);
            left_line.resize(20, '.');
            right_line.resize(20, '.');
            if (line == loose_line) {
                left_line = fmt::format("left line {} aa ends", line + 1);
                content += courier(20, y, left_line.substr(0, 14)) + courier(116, y, "ends");
            } else {
                content += courier(20, y, left_line);
            }
            content += courier(152, y, right_line);
            lines[1].push_back(left_line);
            lines[2].push_back(right_line);
        }
        return std::pair(content, join(lines[0], "\n") + "\n\n" + join(lines[1], "\n") + "\n\n" +
                                      join(lines[2], "\n"));
    };
    const auto [loose_second, loose_second_text] = under_text(1);
    const auto [loose_last, loose_last_text] = under_text(4);

    // Headings over each of two columns, apart from them as a table across both would be.
    const Column headed[] = {{"left", 20, 150, 4}, {"right", 150, 150, 4}};
    const std::string headings[] = {"Left heading", "Right heading"};
    const std::string headed_columns = courier(20, 185, headings[0]) +
                                       courier(150, 185, headings[1]) + headed[0].content() +
                                       headed[1].content();

    // A line too long for its column, as an address that cannot be broken, reaches into the
    // gutter, beside a blank line of the other column.
    const Column overhung_left{"left", 20, 180, 5};
    const Column beside_overhang{"right", 155, 180, 5};
    const std::string overhang = "left line 4 runs over.";
    std::string overhung = courier(20, 180 - 3 * kLineStep, overhang);
    std::vector<std::string> overhung_text[2];
    for (int number = 1; number <= 5; ++number) {
        const double y = 180 - kLineStep * (number - 1);
        if (number != 4) {
            overhung += courier(20, y, overhung_left.line(number)) +
                        courier(155, y, beside_overhang.line(number));
            overhung_text[1].push_back(beside_overhang.line(number));
        }
        overhung_text[0].push_back(number == 4 ? overhang : overhung_left.line(number));
    }

    // A review copy numbers the lines of the right column in small type in the gutter, on their
    // baselines; the left column is the shorter.
    const Column numbered_left{"left", 20, 180, 3};
    const Column numbered_right{"right", 160, 180, 6};
    std::string numbered = numbered_left.content() + numbered_right.content();
    std::vector<std::string> numbered_text;
    for (int number = 1; number <= 6; ++number) {
        numbered += fmt::format("BT /C 5 Tf 143 {} Td ({}) Tj ET\n", 180 - kLineStep * (number - 1),
                                number);
        numbered_text.push_back(number <= 3
                                    ? fmt::format("{} {}", numbered_left.line(number), number)
                                    : std::to_string(number));
    }

    // A table across the page over two columns, each of its cells within one of them, its
    // borders drawn as thin boxes.
    std::string ruled;
    std::vector<std::string> ruled_text;
    for (int row = 0; row < 4; ++row) {
        std::string cells[4];
        for (int cell = 0; cell < 4; ++cell) {
            cells[cell] = fmt::format("cell {}{}", row + 1, cell + 1);
            ruled += courier(std::array{20, 90, 170, 230}[cell], 189 - 12 * row, cells[cell]);
        }
        // The cells on the right stand as close as words of a line.
        ruled_text.insert(ruled_text.end(), {cells[0], cells[1], cells[2] + " " + cells[3]});
    }
    ruled_text.emplace_back("A heading");
    ruled += courier(20, 134, "A heading");
    const Column under_rules[] = {{"left", 20, 120, 5}, {"right", 170, 120, 5}};
    ruled += under_rules[0].content() + under_rules[1].content() + courier(140, 20, "page 2");
    for (const double y : {197.8, 185.8, 173.8, 161.8, 149.8})
        ruled += fmt::format("10 {} 280 0.4 re f ", y);
    ruled += "9.8 150 0.4 48 re f 149.8 150 0.4 48 re f 289.8 150 0.4 48 re f";
    const std::string ruled_expected = join(ruled_text, "\n") + "\n\n" + under_rules[0].text() +
                                       "\n\n" + under_rules[1].text() + "\n\npage 2";

    // Under a running head, the left column's second line is a short formula, the rest of its
    // baseline blank up to the right column, and a displayed equation follows on baselines of its
    // own: beside the first line, no other shows the gutter from both sides.
    const std::string running_head = "JOURNAL OF THINGS, VOL. 3, NO. 4, 2016 ......";
    const Column formula_right{"right", 152, 170, 7};
    const std::string formula_lines[] = {left.line(1), "x=1,", "x = y + 1", "a = b"};
    std::string formula = courier(20, 196, running_head) + formula_right.content();
    for (const auto& [x, y, text] : {std::tuple{20.0, 170.0, formula_lines[0]},
                                     {20.0, 158.0, formula_lines[1]},
                                     {60.0, 152.0, formula_lines[2]},
                                     {60.0, 140.0, formula_lines[3]}}) {
        formula += courier(x, y, text);
    }
    const Column formula_left{"left", 20, 122, 3};
    formula += formula_left.content();

    // Two lines of each column above an equation set across the page, and the columns below it;
    // or the columns above it and two lines of each below.
    const Column above_equation[] = {{"upper left", 20, 190, 2}, {"upper right", 160, 190, 2}};
    const std::string equation = "an equation set across both of the columns";
    const Column below_equation[] = {{"left", 20, 140, 4}, {"right", 160, 140, 4}};
    std::string around_equation = courier(20, 162, equation);
    for (const auto& column :
         {above_equation[0], above_equation[1], below_equation[0], below_equation[1]}) {
        around_equation += column.content();
    }
    const Column over_equation[] = {{"left", 20, 190, 4}, {"right", 160, 190, 4}};
    const Column under_equation[] = {{"lower left", 20, 112, 2}, {"lower right", 160, 112, 2}};
    std::string before_equation = courier(20, 136, equation);
    for (const auto& column :
         {over_equation[0], over_equation[1], under_equation[0], under_equation[1]}) {
        before_equation += column.content();
    }

    // A paragraph of two lines at the top of each column, over a worksheet across both: the gutter
    // wide enough to part the lines alone, or about an em.
    const Column short_tops[] = {{"left", 20, 180, 2}, {"right", 160, 180, 2}};
    const Column short_tops_near[] = {{"left", 20, 180, 2}, {"right", 152, 180, 2}};
    std::string worksheet;
    std::vector<std::string> worksheet_lines;
    for (int line = 1; line <= 3; ++line) {
        worksheet_lines.push_back(
            fmt::format("{}. Enter the amount from line {} of the worksheet ....", line, line + 4)
                .substr(0, 45));
        worksheet += courier(20, 152 - kLineStep * line, worksheet_lines.back());
    }

    // A listing in a typewriter face whose comments line up two characters past its longest
    // line, drawn without spaces between them, as TeX sets it. A comment far from its code, at
    // the tab stop of the others, goes on its line too.
    const std::pair<std::string_view, std::string_view> code[] = {
        {"def rising(rows, limit):", "# flag the rises"},
        {"    alarms = []", "# stamps to send"},
        {"    for a, b in pairs(rows):", "# neighbours"},
        {"        if b - a > limit:", "# over the limit"},
        {"            alarms.append(b)", ""},
        {"    return alarms", "# later stamps"}};
    std::string listing;
    for (std::size_t row = 0; row < std::size(code); ++row) {
        const auto& [statement, comment] = code[row];
        const double y = 180 - kLineStep * static_cast<double>(row);
        const std::size_t indent = statement.find_first_not_of(' ');
        listing +=
            courier(20 + kAdvance * static_cast<double>(indent), y, statement.substr(indent));
        if (!comment.empty()) listing += courier(20 + kAdvance * 30, y, comment);
    }
    const std::string listing_text =
        "def rising(rows, limit): # flag the rises\nalarms = [] # stamps to send\n"
        "for a, b in pairs(rows): # neighbours\nif b - a > limit: # over the limit\n"
        "alarms.append(b)\nreturn alarms # later stamps";
    // Typed text in two columns, its lines ragged as a typewriter leaves them.
    const std::pair<std::string_view, std::string_view> typed_lines[] = {
        {"the first line of", "a second column"},  {"text that ends", "beside it ends"},
        {"where its words do,", "as raggedly as"}, {"ragged at the", "the first one,"},
        {"right as typed", "and is read"},         {"on a machine.", "after it."}};
    std::string typed;
    std::vector<std::string> typed_text[2];
    for (std::size_t row = 0; row < std::size(typed_lines); ++row) {
        const double y = 180 - kLineStep * static_cast<double>(row);
        typed += courier(20, y, typed_lines[row].first) + courier(160, y, typed_lines[row].second);
        typed_text[0].emplace_back(typed_lines[row].first);
        typed_text[1].emplace_back(typed_lines[row].second);
    }

    // A running head across the page, its page number over the right column.
    const std::string head_title = "JOURNAL OF THINGS, VOL. 3, NO. 4, 2016";
    const Column under_head[] = {{"left", 20, 170, 4}, {"right", 152, 170, 4}};
    const std::string running_headed = courier(20, 192, head_title) + courier(266, 192, "8") +
                                       under_head[0].content() + under_head[1].content();

    const Layout layouts[] = {
        {"short formula under the first line of a column", formula,
         running_head + "\n\n" + join(formula_lines, "\n") + "\n" + formula_left.text() + "\n\n" +
             formula_right.text()},
        {"short columns over a worksheet across both",
         short_tops[0].content() + short_tops[1].content() + worksheet,
         short_tops[0].text() + "\n\n" + short_tops[1].text() + "\n\n" +
             join(worksheet_lines, "\n")},
        {"short columns an em apart over a worksheet across both",
         short_tops_near[0].content() + short_tops_near[1].content() + worksheet,
         short_tops_near[0].text() + "\n\n" + short_tops_near[1].text() + "\n\n" +
             join(worksheet_lines, "\n")},
        {"page number of the running head over a column", running_headed,
         head_title + " 8\n\n" + under_head[0].text() + "\n\n" + under_head[1].text()},
        {"narrow gutter", left.content() + near_right.content(),
         left.text() + "\n\n" + near_right.text()},
        {"gutter of 10 pt beside 12 pt text", left.content() + nearest_right.content(),
         left.text() + "\n\n" + nearest_right.text()},
        {"loose space after a full stop", loose_space, loose_text},
        {"gutter of half an em beside long columns",
         long_columns[0].content() + long_columns[1].content(),
         long_columns[0].text() + "\n\n" + long_columns[1].text()},
        {"gutter of half an em under full-width text",
         long_under_wide[0].content() + long_under_wide[1].content() + over_long.content,
         join(over_long.lines, "\n") + "\n\n" + long_under_wide[0].text() + "\n\n" +
             long_under_wide[1].text()},
        {"heading in large type beside a line of the other column",
         left.content() + fmt::format("BT /C 14 Tf 150 180 Td ({}) Tj ET\n", heading) +
             under_heading.content(),
         left.text() + "\n\n" + heading + "\n" + under_heading.text()},
        {"columns under full-width text", under_wide,
         join(wide_lines, "\n") + "\n\n" + below_wide[0].text() + "\n\n" + below_wide[1].text()},
        {"table across the columns above them", table_above,
         join(table_rows, "\n") + "\n\n" + under_table[0].text() + "\n\n" + under_table[1].text()},
        {"headings over the columns, apart from them", headed_columns,
         headings[0] + "\n" + headed[0].text() + "\n\n" + headings[1] + "\n" + headed[1].text()},
        {"line reaching into the gutter", overhung,
         join(overhung_text[0], "\n") + "\n\n" + join(overhung_text[1], "\n")},
        {"equation number at the gutter", display,
         join(display_text, "\n") + "\n\n" + beside_display.text()},
        {"crossed by a title, baselines apart",
         courier(40, 185, title) + courier(101, 170, byline) + under_left.content() +
             offset_right.content(),
         title + "\n" + byline + "\n\n" + under_left.text() + "\n\n" + offset_right.text()},
        {"note along the margin",
         "BT /C 8 Tf 0 1 -1 0 12 20 Tm (arXiv:2401.00001v1) Tj ET\n" + left.content() +
             right.content(),
         "arXiv:2401.00001v1\n" + left.text() + "\n\n" + right.text()},
        {"lists with bullets", bullets, bullet_text[0] + "\n\n" + bullet_text[1]},
        {"heading over one column, columns of unlike length",
         courier(40, 185, title) + courier(44, 164, "Abstract") + short_right.content() +
             long_left.content(),
         title + "\n\n" + "Abstract\n" + long_left.text() + "\n\n" + short_right.text()},
        {"caption just above the columns",
         caption + captioned_left.content() + captioned_right.content(),
         join(caption_lines, "\n") + "\n\n" + captioned_left.text() + "\n\n" +
             captioned_right.text()},
        {"ragged line into the gutter", courier(40, 185, title) + ragged,
         fmt::format("{}\n\n{}\n{}\n{}\n\n{}\n{}", title, upper_pairs[0].text(), ragged_line,
                     lower_pairs[0].text(), upper_pairs[1].text(), lower_pairs[1].text())},
        {"table lined up with spaces", spaced, join(spaced_rows, "\n")},
        {"tables side by side", tables[0], join(table_text[0], "\n")},
        {"table spaced evenly under two headings", tables[1], join(table_text[1], "\n")},
        {"scan that lay turned", turned, left.text() + "\n\n" + right.text()},
        {"schedules parted by a narrow gutter", schedules,
         join(schedule_lines[0], "\n") + "\n\n" + join(schedule_lines[1], "\n")},
        {"text layer of a scan", scan, scan_text[0] + "\n\n" + scan_text[1]},
        {"words that wander off the baseline",
         rising_words(rising_left) + rising_words(rising_right),
         rising_left.text() + "\n\n" + rising_right.text()},
        {"labels with their values", form.content, join(form.lines, "\n")},
        {"items of an invoice", invoice, join(invoice_text, "\n")},
        {"justified lines spaced out", justified.content, join(justified.lines, "\n")},
        {"address above the text", letter, letter_text},
        {"sections of three columns and of two", sections, join(section_text, "\n\n")},
        {"three columns",
         side_by_side[0].content() + side_by_side[1].content() + side_by_side[2].content(),
         side_by_side[0].text() + "\n\n" + side_by_side[1].text() + "\n\n" +
             side_by_side[2].text()},
        {"ruled table over the columns", ruled, ruled_expected},
        {"columns straight under text across", loose_second, loose_second_text},
        {"columns straight under text across, the last line loose", loose_last, loose_last_text},
        {"word space next to the gutter", last_word,
         join(last_word_text[0], "\n") + "\n\n" + join(last_word_text[1], "\n")},
        {"word spaces in line under a title", spaced_out,
         title + "\n\n" + join(spaced_text[0], "\n") + "\n\n" + join(spaced_text[1], "\n")},
        {"table whose columns lie unevenly far apart", uneven, join(uneven_rows, "\n")},
        {"tables of short figures side by side under a title", short_tables,
         title + "\n\n" + short_blocks[0] + "\n\n" + short_blocks[1]},
        {"table as wide as the columns over them",
         figure_rows[0] + under_left.content() + under_figures.content(),
         join(figure_text, "\n") + "\n\n" + under_left.text() + "\n\n" + under_figures.text()},
        {"table as wide as the columns under them",
         left.content() + near_right.content() + figure_rows[1],
         left.text() + "\n\n" + near_right.text() + "\n\n" + join(figure_text, "\n")},
        {"line numbers in the gutter", numbered,
         join(numbered_text, "\n") + "\n\n" + numbered_right.text()},
        {"few lines of the columns below an equation across the page", before_equation,
         join(std::vector<std::string>{over_equation[0].text(), over_equation[1].text(), equation,
                                       under_equation[0].text(), under_equation[1].text()},
              "\n\n")},
        {"few lines of the columns above an equation across the page", around_equation,
         join(std::vector<std::string>{above_equation[0].text(),
                                       above_equation[1].text() + "\n" + equation,
                                       below_equation[0].text(), below_equation[1].text()},
              "\n\n")},
        {"comments beside code", listing, listing_text},
        {"ragged columns of typed text", typed,
         join(typed_text[0], "\n") + "\n\n" + join(typed_text[1], "\n")},
        {"two rows of boxes",
         left.content() + right.content() + lower_left.content() + lower_right.content(),
         left.text() + "\n\n" + right.text() + "\n\n" + lower_left.text() + "\n\n" +
             lower_right.text()},
    };
    for (const auto& [name, content, expected] : layouts)
        EXPECT_EQ(read(content), expected) << name;
}

TEST(PdfColumns, TurnedPagesReadAsUpright) {
    const Column left{"left", 20, 180, 4};
    const Column right{"right", 152, 180, 4};
    const Column long_columns[] = {{"left", 20, 136, 8}, {"right", 145, 136, 8}};
    const Rows wide = full_width_lines(190);
    const Layout layouts[] = {
        {"narrow gutter", left.content() + right.content(), left.text() + "\n\n" + right.text()},
        {"gutter of half an em under full-width text",
         long_columns[0].content() + long_columns[1].content() + wide.content,
         join(wide.lines, "\n") + "\n\n" + long_columns[0].text() + "\n\n" +
             long_columns[1].text()},
        {"note along the margin",
         "BT /C 8 Tf 0 1 -1 0 12 20 Tm (arXiv:2401.00001v1) Tj ET\n" + left.content() +
             right.content(),
         "arXiv:2401.00001v1\n" + left.text() + "\n\n" + right.text()},
    };
    // A page shown turned, or text drawn turned on an upright page, of a square page where it
    // stands on its side.
    struct Turn {
        const char* name;
        std::string_view entries;
        std::string_view matrix;
    };
    const Turn turns[] = {
        {"page turned by 90", "/Rotate 90", ""},
        {"page turned by 180", "/Rotate 180", ""},
        {"page turned by 270", "/Rotate 270", ""},
        {"text drawn turned by 90", "/MediaBox [0 0 300 300]", "0 1 -1 0 300 0 cm"},
        {"text drawn turned by 180", "", "-1 0 0 -1 300 200 cm"},
        {"text drawn turned by 270", "/MediaBox [0 0 300 300]", "0 -1 1 0 0 300 cm"},
    };
    for (const auto& [name, content, expected] : layouts) {
        for (const Turn& turn : turns) {
            EXPECT_EQ(read(fmt::format("q {}\n{}Q\n", turn.matrix, content), turn.entries),
                      expected)
                << name << ", " << turn.name;
        }
    }
}

/// Consecutive lines of one column, which other columns, a margin note or a table that only lays
/// out the page used to come between. The lines of a paragraph run on into one line, and verse
/// keeps its lines.
TEST(PdfColumns, RealArticlesKeepTheLinesOfAColumnTogether) {
    const CorpusPassage passages[] = {
        {"p01-pdfminer-naacl06.pdf",
         "We are trying to extend the boundary of Information Extraction (IE) systems. Existing "
         "IE systems require a lot of time and"},
        {"p03-pdfminer-jo-ja.pdf",
         "わたくしといふ現象は\n假定された有機交流電燈の\nひとつの青い照明です"},
        {"p03-pdfminer-jo-ja.pdf",
         "なかのすべてですから）\n\nけれどもこれら新世代沖積世の\n巨大に明るい"},
        // The longest lines of the verse end together, as those of prose would.
        {"p03-pdfminer-jo-ja.pdf",
         "宇宙塵をたべ、または空気や塩水を呼吸しながら\nそれぞれ新鮮な本体論もかんがへませうが"},
        {"p05-pdfminer-i1040nr.pdf",
         "exemption amount decreased. The AMT exemption amount is decreased to $33,750 ($45,000 "
         "if a qualifying"},
        {"p07-pdfminer-issue-1061.pdf",
         "Definition 2 (l1-sensitivity (a.k.a. global sensitivity)).\n"
         "The l1-sensitivity of a function f : D → R^{k} is"},
        // A number that ends a sentence in the middle of a paragraph starts a line.
        {"p07-pdfminer-issue-1061.pdf",
         "enough for the median to become 1. Since a single individual may affect the result of "
         "the median"},
        {"p07-pdfminer-issue-1061.pdf",
         "their sensitivity is 1. This low sensitivity is preserved in histogram queries"},
        {"p07-pdfminer-issue-1061.pdf",
         "the smooth sensitivity. Since i) noise in DP is proportional to the smooth "
         "sensitivity, ii) noise in iDP"},
        {"p07-pdfminer-issue-1061.pdf",
         "strong privacy guarantee it offers, namely that the presence or absence of any "
         "individual in a data set does"},
        {"p09-pdfminer-govinfo.pdf",
         "This section of the FEDERAL REGISTER contains notices to the public of the proposed "
         "issuance of rules and regulations. The"},
        {"p23-unstr-korean-tables.pdf", "1.5% 빅포인트 적립\n적립한도 없이"},
        {"p23-unstr-korean-tables.pdf", "주유\n모든 주유소\n온라인쇼핑몰"},
        {"p25-unstr-backus-scan.pdf",
         "In evaluating the last expression, the meaning function will produce the meaning of "
         "each application, giving"},
        {"p27-unstr-list-item-example.pdf",
         "This module introduces the learner to the importance and principles of product "
         "development and quality assurance, explores"},
    };
    expect_passages(passages);
}

/// A paragraph across the page, the rows of a table under it at the text's step, with their
/// cells at `starts`, and another paragraph.
std::string rows_at_the_step(std::span<const std::vector<std::string>> rows,
                             std::span<const double> starts) {
    std::string page;
    double y = 190;
    const auto paragraph = [&](std::string_view name) {
        for (int line = 0; line < 3; ++line) {
            std::string text = fmt::format("The {} paragraph, its line {} in full", name, line + 1);
            text.resize(line == 2 ? 30 : 44, '.');
            page += courier(20, y, text);
            y -= kLineStep;
        }
    };
    paragraph("first");
    for (const std::vector<std::string>& row : rows) {
        for (std::size_t cell = 0; cell < row.size(); ++cell)
            page += courier(starts[cell], y, row[cell]);
        y -= kLineStep;
    }
    paragraph("last");
    return page;
}

/// Whether `text` reads `rows` one after the other, each on lines of its own: its cells in order,
/// on one line where they stand close, each on a line of its own where they stand apart.
::testing::AssertionResult reads_rows(const std::string& text,
                                      std::span<const std::vector<std::string>> rows) {
    std::string flat = text;
    std::ranges::replace(flat, '\n', ' ');
    std::vector<std::string> cells;
    for (const std::vector<std::string>& row : rows) {
        cells.insert(cells.end(), row.begin(), row.end());
        if (text.find('\n' + row.front()) == std::string::npos ||
            text.find(row.back() + '\n') == std::string::npos) {
            return ::testing::AssertionFailure() << "a row shares a line with another:\n" << text;
        }
    }
    if (flat.find(join(cells, " ")) == std::string::npos)
        return ::testing::AssertionFailure() << "cells out of their rows' order:\n" << text;
    return ::testing::AssertionSuccess();
}

TEST(PdfColumns, ATableWithoutRulesAtTheTextsStepIsReadByRows) {
    // A table of commands under a paragraph, as wide as the text: short cells of unevenly wide
    // columns, a header row, every row's cells on one baseline.
    const std::vector<std::vector<std::string>> table = {
        {"command", "purpose", "source", "print"},
        {"den{x}", "brackets", "den{car}", "[car]"},
        {"dena{x}{y}", "with assignment", "dena{car}{g}", "[car]g"},
        {"denac{x}{y}", "with context c", "denac{car}{g}", "[car]gc"},
        {"denam{x}{y}", "modified assignment", "denam{car}{g}", "[car]h"},
    };
    const double starts[] = {20, 104, 236, 338};
    EXPECT_TRUE(
        reads_rows(read(rows_at_the_step(table, starts), "/MediaBox [0 0 400 200]"), table));
    // Three columns of the same table.
    std::vector<std::vector<std::string>> three;
    for (const auto& row : table)
        three.push_back({row[0], row[1], row[2]});
    EXPECT_TRUE(
        reads_rows(read(rows_at_the_step(three, starts), "/MediaBox [0 0 400 200]"), three));
    // A header whose corner cell is empty, its cells over the columns of the rows under it.
    std::vector<std::vector<std::string>> cornered = table;
    cornered[0][0].clear();
    EXPECT_TRUE(
        reads_rows(read(rows_at_the_step(cornered, starts), "/MediaBox [0 0 400 200]"), cornered));
    // A cell whose text goes on under its row is read whole, its lines one after the other.
    std::vector<std::vector<std::string>> wrapped = table;
    wrapped[3][1] = "with an assign-";
    wrapped.insert(wrapped.begin() + 4, {"", "ment", "", ""});
    const std::string text = read(rows_at_the_step(wrapped, starts), "/MediaBox [0 0 400 200]");
    EXPECT_TRUE(text.find("with an assign-\nment") != std::string::npos ||
                text.find("with an assignment") != std::string::npos)
        << text;
}

TEST(PdfColumns, RowsOfAListingSetWithATabAreReadRowByRow) {
    // Numbered lines of a listing under a paragraph, some of them a tag and then code at a tab
    // stop, between lines that run across the tab: the rows are lines of the listing, not two
    // columns.
    const std::vector<std::string> above = {"139 <*10pt | 11pt | 12pt>",
                                            "140 renewcommand{normalsize}{%"};
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"141 <10pt & yoko>", "setfontsize normalsize xpt{15}%"},
        {"142 <11pt & yoko>", "setfontsize normalsize xipt{15.5}%"},
        {"143 <12pt & yoko>", "setfontsize normalsize xiipt{16.5}%"},
        {"144 <10pt & tate>", "setfontsize normalsize xpt{17}%"},
    };
    const std::vector<std::string> below = {"145 <*10pt>",
                                            "146 abovedisplayskip 10pt plus2pt minus5pt",
                                            "147 abovedisplayshortskip 0pt plus3pt",
                                            "148 belowdisplayshortskip 6pt plus3pt minus3pt",
                                            "149 </10pt>",
                                            "150 belowdisplayskip abovedisplayskip",
                                            "151 let listi listI}"};
    const std::vector<std::string> prose = {
        "The size of the text is set by the command below, which also sets the skips",
        "around displays, and the parameters of the lists at their top level are set",
        "by another command, which every size of the class defines the same way. The",
        "skips are given for each size in turn, and the command is made robust after",
        "it is defined, so that it may be used in moving arguments as well as in text.",
    };
    double y = 290;
    std::string page;
    for (const std::string& line : prose) {
        page += courier(20, y, line);
        y -= kLineStep;
    }
    page += courier_lines(above, y);
    std::vector<std::string> lines = prose;
    lines.insert(lines.end(), above.begin(), above.end());
    for (const auto& [tag, code] : rows) {
        page += courier(20, y, tag) + courier(140, y, code);
        lines.push_back(tag + " " + code);
        y -= kLineStep;
    }
    page += courier_lines(below, y);
    lines.insert(lines.end(), below.begin(), below.end());
    EXPECT_EQ(read(page, "/MediaBox [0 0 500 300]"), join(lines, "\n"));
}

TEST(PdfColumns, CommentsAtATabStopOfAListingAreReadOnTheirCodeLines) {
    // A listing under a paragraph, its comments at a tab stop a cell past its longest line, the
    // others further off: each comment goes with its line of code.
    const std::string prose =
        "The fonts of the family are set one by one, each with a comment that says which face of "
        "the family it is, and the faces that are not set are taken from those.";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"set_mincho(KozMin-Regular.otf)", "# Mincho R"},
        {"set_light_mincho(KozMin-Light.otf)", "# Mincho L"},
        {"set_medium_gothic(KozGo-Regular.otf)", "# Gothic R"},
        {"set_gothic(KozGo-Medium.otf)", "# Gothic M"},
    };
    const std::vector<std::string> after = {"set_bold_gothic(KozGo-Bold.otf)", "end_family()"};
    // Where the rows' second texts start: `cells` past the end of the longest first text.
    const auto page_of = [&](std::span<const std::pair<std::string, std::string>> pairs,
                             std::size_t cells) {
        std::size_t longest = 0;
        for (const auto& [first, second] : pairs)
            longest = std::max(longest, first.size());
        const double tab = 20 + kAdvance * static_cast<double>(longest + cells);
        double y = 250;
        const std::size_t cut = prose.find(" face");
        std::string page = courier(20, y, prose.substr(0, cut));
        y -= kLineStep;
        page += courier(20, y, prose.substr(cut + 1));
        for (const auto& [first, second] : pairs) {
            y -= kLineStep;
            page += courier(20, y, first) + courier(tab, y, second);
        }
        y -= kLineStep;
        return page + courier_lines(after, y);
    };
    // The marks that open a comment in the languages of most listings.
    for (const std::string_view mark : {"#", "%", ";", "//", "/*"}) {
        std::vector<std::pair<std::string, std::string>> marked = rows;
        std::vector<std::string> lines = {prose};
        for (auto& [code, comment] : marked) {
            comment.replace(0, 1, mark);
            lines.push_back(code + " " + comment);
        }
        lines.insert(lines.end(), after.begin(), after.end());
        EXPECT_EQ(read(page_of(marked, 1), "/MediaBox [0 0 500 300]"), join(lines, "\n")) << mark;
    }

    // A second listing set beside the first, on its baselines and in the cells of its face,
    // stands off it by the margins of their boxes: no line of the one goes on into the other,
    // the comments that open both included.
    const std::vector<std::pair<std::string, std::string>> boxes = {
        {"# faces of mincho", "# faces of gothic"},
        {"begin_family(mincho)", "begin_family(gothic)"},
        {"set_regular(KozMin-Regular.otf)", "set_regular(KozGo-Regular.otf)"},
        {"end_family()", "end_family()"},
    };
    // Further down the page, past a gap of a few lines, a line of code starts a word one cell
    // after its code where the second box's lines start: it is no row of the boxes.
    const std::string further = "load_faces(mincho, gothic, marugo) done()";
    const std::string text =
        read(page_of(boxes, 4) + courier(20, 118, further), "/MediaBox [0 0 500 300]");
    for (const auto& [first, second] : boxes) {
        for (const std::string& line : {first, second}) {
            EXPECT_NE(
                ("\n" + text + "\n").find("\n" + line.substr(line.find_first_not_of(" ")) + "\n"),
                std::string::npos)
                << line << "\n"
                << text;
        }
    }
}

TEST(PdfColumns, ACommentAtATabStopGoesOnItsLineBesideCodeThatStartsThere) {
    // Rows of a listing, a second text of a row at a tab stop `stop` cells along, and the line of
    // the text that the page must give; the code of the last row set `shift` off the cells of
    // the others.
    struct Case {
        std::string_view name;
        std::size_t stop;
        std::vector<std::pair<std::string, std::string>> rows;
        std::string line;
        double shift = 0;
    };
    const Case cases[] = {
        // The only other row at the stop is code that runs past it, a word of it starting there.
        {"a line of code under the comment",
         20,
         {{"if ready:", ""},
          {"kern(shift)", "# shift the top lines"},
          {"box_of_lines(0, 12) stack_up()", ""}},
         "kern(shift) # shift the top lines"},
        // A line that opens with a comment, a rule of dashes, goes on to a second at the stop of
        // the values on the rows above and below it.
        {"a rule of dashes among values",
         17,
         {{"runcolor", "[rgb]{0.07,0.46,0.46},"},
          {"# ------", "# ------"},
          {"linkbordercolor", "[rgb]{0.70,0.40,0.41},"}},
         "# ------ # ------"},
        // The line nearest the stop is a cell of an alignment, set off the cells of the others.
        {"code set off the cells nearest the stop",
         30,
         {{"tree(3, 3)", "# adjust the grid"}, {"spread_branches(left, right)", "# both ways"}},
         "tree(3, 3) # adjust the grid",
         2.5},
    };
    for (const Case& test : cases) {
        std::string page;
        double y = 180;
        for (const auto& [first, second] : test.rows) {
            page += courier(20 + (&first == &test.rows.back().first ? test.shift : 0), y, first);
            if (!second.empty())
                page += courier(20 + kAdvance * static_cast<double>(test.stop), y, second);
            y -= kLineStep;
        }
        const std::string text = read(page, "/MediaBox [0 0 400 300]");
        EXPECT_NE(("\n" + text + "\n").find("\n" + test.line + "\n"), std::string::npos)
            << test.name << "\n"
            << text;
    }
}

TEST(PdfColumns, TypedColumnsOnOneGridKeepApartWhereALineOpensWithASign) {
    // Two columns typed on one grid of cells, three cells apart, a line of the second opening
    // with a number sign: the sign starts a line of that column, as the words at its edge do, and
    // no comment of a listing. A semicolon within a line of the first is no comment either.
    const std::pair<std::string, std::string> rows[] = {
        {"the first column of a", "the second column is"},
        {"typed page runs on as", "typed beside it, and"},
        {"far as its measure and", "#2 pencils are the"},
        {"its lines end; where the", "best for a draft of"},
        {"words do, ragged.", "this kind of page."},
    };
    std::size_t measure = 0;
    for (const auto& [left, right] : rows)
        measure = std::max(measure, left.size());
    const double right_x = 20 + kAdvance * static_cast<double>(measure + 3);
    std::string page;
    std::vector<std::string> columns[2];
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        const double y = 180 - kLineStep * static_cast<double>(row);
        page += courier(20, y, rows[row].first) + courier(right_x, y, rows[row].second);
        columns[0].push_back(rows[row].first);
        columns[1].push_back(rows[row].second);
    }
    const std::string text = read(page, "/MediaBox [0 0 400 300]");
    EXPECT_EQ(text.find("and #2"), std::string::npos) << text;
    EXPECT_LT(text.find("ragged."), text.find("the second column")) << text;
}

TEST(PdfColumns, ColumnsOfTextAtOneStepAreReadColumnByColumn) {
    // Lines of columns that share their baselines are columns still: lines that fill their
    // measure, the ragged entries of three columns as wide as one another, as an index's, or the
    // items of a numbered list set in three columns unevenly far apart.
    const Column two[] = {{"left", 20, 180, 6}, {"right", 160, 180, 6}};
    EXPECT_EQ(read(two[0].content() + two[1].content()), two[0].text() + "\n\n" + two[1].text());
    const auto three_columns = [](std::span<const double> starts, auto&& entry) {
        std::vector<std::string> columns[3];
        std::string page;
        for (int line = 0; line < 6; ++line) {
            for (int side = 0; side < 3; ++side) {
                std::string text = entry(side, line);
                page += courier(starts[side], 180 - kLineStep * line, text);
                columns[side].push_back(std::move(text));
            }
        }
        EXPECT_EQ(read(page, "/MediaBox [0 0 400 200]"), join(columns[0], "\n") + "\n\n" +
                                                             join(columns[1], "\n") + "\n\n" +
                                                             join(columns[2], "\n"));
    };
    const double even[] = {20, 150, 280};
    three_columns(even, [](int side, int line) {
        std::string entry = fmt::format("index entry {}{}", side + 1, line + 1);
        entry.resize(static_cast<std::size_t>(13 + (line * 5 + side * 3) % 6), '.');
        return entry;
    });
    const double uneven[] = {20, 150, 262};
    three_columns(uneven, [](int side, int line) {
        std::string name = fmt::format("name{}", 6 * side + line + 1);
        name.resize(static_cast<std::size_t>(6 + (line * 5 + side * 3) % 8), 'x');
        return fmt::format("{}: {}", 10 * side + line, name);
    });
}

TEST(PdfColumns, ColumnsOfEntriesRunOutToTheirPagesPartAfterThePages) {
    // Two columns of an index or a list of changes, each entry run out in a leader to its page
    // set flush right, the gutter after the left column's pages little wider than the space
    // between a leader and its page. An entry whose page follows its words, without a leader,
    // ends at the same edge. Leaders are dots set apart or, as some classes set them, close
    // together.
    for (const std::string_view dot : {" .", "."}) {
        const auto entry = [dot](int side, int line) {
            std::string text = fmt::format("entry {}{}", side + 1, line + 1);
            if (line == 3) return text + " without leader";
            if (!dot.starts_with(' ')) text += ' ';
            while (text.size() + dot.size() <= 26)
                text += dot;
            return text;
        };
        constexpr double kStarts[] = {20, 212};
        std::string page;
        std::vector<std::string> columns[2];
        for (int line = 0; line < 6; ++line) {
            const double y = 180 - kLineStep * line;
            for (int side = 0; side < 2; ++side) {
                const std::string number = std::to_string((line * 47 + side * 13) % 300 + 1);
                const std::string text = entry(side, line);
                const double page_end = kStarts[side] + 182;
                page +=
                    courier(kStarts[side], y, text) +
                    courier(page_end - kAdvance * static_cast<double>(number.size()), y, number);
                columns[side].push_back(text + " " + number);
            }
        }
        EXPECT_EQ(read(page, "/MediaBox [0 0 420 200]"),
                  join(columns[0], "\n") + "\n\n" + join(columns[1], "\n"))
            << "leader of \"" << dot << "\"";
    }
}

TEST(PdfColumns, ColumnsOfEntriesOutOfStepPartAfterTheLeftPages) {
    // Two columns of an index, each entry run out in a leader to its page, whose baselines are in
    // step only in the first rows: further down, the right column's lines fall between those of
    // the left one, and a letter heads a group of the left column's entries. The left column's
    // pages still end at one edge, the gutter's, on its own lines.
    const auto entry = [](int side, int line) {
        std::string text = fmt::format("entry {}{}", side + 1, line + 1);
        while (text.size() + 2 <= 26)
            text += " .";
        return text;
    };
    constexpr double kStarts[] = {20, 212};
    std::string page;
    std::vector<std::string> columns[2];
    for (int side = 0; side < 2; ++side) {
        double y = 180;
        for (int line = 0; line < 7; ++line, y -= kLineStep) {
            if (side == 0 && line == 2) {
                page += courier(kStarts[0] + 80, y, "B");
                columns[0].emplace_back("B");
                y -= kLineStep;
            }
            if (side == 1 && line == 2) y -= kLineStep / 2;
            const std::string number = std::to_string(line * 17 + side * 5 + 3);
            const std::string text = entry(side, line);
            page += courier(kStarts[side], y, text) +
                    courier(kStarts[side] + 182 - kAdvance * static_cast<double>(number.size()), y,
                            number);
            columns[side].push_back(text + " " + number);
        }
    }
    EXPECT_EQ(read(page, "/MediaBox [0 0 420 200]"),
              join(columns[0], "\n") + "\n\n" + join(columns[1], "\n"));
}

TEST(PdfColumns, ColumnsOfEntriesKeepTheNumbersSetBeforeTheirTitles) {
    // Two columns of contents whose right column numbers each entry at its edge and sets its
    // title a little more than a word space after the number, as an appendix's sections: the
    // gutter after the left column's pages stands so close before the number that the space
    // after the number is no gutter, and the number stays with its title.
    std::string page;
    std::vector<std::string> columns[2];
    for (int line = 0; line < 6; ++line) {
        const double y = 180 - kLineStep * line;
        const auto leader = [](std::string text, std::size_t width) {
            while (text.size() + 2 <= width)
                text += " .";
            return text;
        };
        const std::string left = leader(fmt::format("entry {}", line + 1), 26);
        const std::string number = fmt::format("A.{}", line + 1);
        const std::string title = leader(fmt::format("title {}", line + 1), 23);
        const std::string pages[2] = {std::to_string(line * 7 + 10),
                                      std::to_string(line * 9 + 100)};
        page += courier(20, y, left) +
                courier(194 - kAdvance * static_cast<double>(pages[0].size()), y, pages[0]) +
                courier(212, y, number) + courier(242, y, title) +
                courier(404 - kAdvance * static_cast<double>(pages[1].size()), y, pages[1]);
        columns[0].push_back(left + " " + pages[0]);
        columns[1].push_back(number + " " + title + " " + pages[1]);
    }
    EXPECT_EQ(read(page, "/MediaBox [0 0 420 200]"),
              join(columns[0], "\n") + "\n\n" + join(columns[1], "\n"));
}

TEST(PdfColumns, AHeadingUnderColumnsInLargerTypeHeadsTheTextBelow) {
    // Two columns of changes, then a heading closer to the text across the page under it than to
    // the columns, then two columns of an index. In larger type it heads the text below; in the
    // columns' type, as the last item of a list, it stays the last line of the left column.
    for (const double heading_size : {14.0, 10.0}) {
        std::string page;
        double y = 560;
        for (int line = 1; line <= 8; ++line, y -= kLineStep) {
            page += courier(20, y, fmt::format("left change {} of the list.", line)) +
                    courier(220, y, fmt::format("right change {} of it here", line));
        }
        y -= 20;
        page += fmt::format("BT /C {} Tf 20 {} Td (Index) Tj ET\n", heading_size, y);
        y -= 16;
        for (int line = 1; line <= 2; ++line, y -= kLineStep) {
            page += courier(
                20, y,
                fmt::format("Numbers written in italic refer to the page {} where it is..", line));
        }
        y -= 6;
        for (int line = 1; line <= 8; ++line, y -= kLineStep) {
            page += courier(20, y, fmt::format("left entry {} of the index", line)) +
                    courier(220, y, fmt::format("right entry {} of the index", line));
        }
        const std::string text = read(page, "/MediaBox [0 0 420 600]");
        const std::string_view follows =
            heading_size > 10 ? "\nIndex\nNumbers written" : "left change 8 of the list.\nIndex\n";
        EXPECT_NE(text.find(follows), std::string::npos) << heading_size << "\n" << text;
    }
}

TEST(PdfColumns, AShortListInSmallerTypeBesideALongColumnIsAColumn) {
    // The last page of a paper: the end of the references, three entries in smaller type set
    // apart by blank paper, beside a long column of the text, whose lines fall on other baselines.
    std::string page;
    std::vector<std::string> left;
    std::vector<std::string> right;
    for (int line = 0; line < 13; ++line) {
        std::string text = fmt::format("left line {}", line + 1);
        text.resize(20, '.');
        page += fmt::format("BT /C 11 Tf 20 {} Td ({}) Tj ET\n", 190 - 13.55 * line, text);
        left.push_back(std::move(text));
    }
    const double entry_rows[] = {0, 12, 23.9, 41.8, 53.8, 65.8, 83.7, 95.6, 107.6};
    for (std::size_t row = 0; row < std::size(entry_rows); ++row) {
        std::string text = fmt::format("entry line {}", row + 1);
        text.resize(18, '.');
        page += fmt::format("BT /C 10 Tf 168 {} Td ({}) Tj ET\n", 190.2 - entry_rows[row], text);
        right.push_back(std::move(text));
    }
    EXPECT_EQ(read(page), join(left, "\n") + "\n\n" + join(right, "\n"));
}

TEST(PdfColumns, ARuledTableAtTheHeadOfAPageIsReadByRows) {
    // A ruled table carried over to a new page, without its header: short cells of a name, a
    // unit and a count, a price further on, and a remark of two lines in each row; a paragraph
    // across the page follows.
    std::string page;
    std::vector<std::string> rows;
    for (int row = 0; row < 5; ++row) {
        const double top = 192 - 26 * row;
        const std::string cells[] = {fmt::format("Notes on site {}", row + 1), "each",
                                     std::to_string(row + 7), fmt::format("{}0.36", row + 1)};
        const double xs[] = {14, 100, 125, 175};
        for (std::size_t cell = 0; cell < std::size(cells); ++cell)
            page += fmt::format("BT /C 8 Tf {} {} Td ({}) Tj ET\n", xs[cell], top - 9, cells[cell]);
        for (const char* line : {"a", "b"}) {
            rows.push_back(fmt::format("remark {} line {}", row + 1, line));
            page += fmt::format("BT /C 8 Tf 205 {} Td ({}) Tj ET\n", top - (*line == 'a' ? 9 : 19),
                                rows.back());
        }
        page += fmt::format("10 {} 280 0.4 re f\n", top);
    }
    page += "10 62 280 0.4 re f\n";
    for (const double x : {10, 96, 121, 170, 201, 290})
        page += fmt::format("{} 62 0.4 130 re f\n", x);
    // A paragraph across the page under it.
    for (int line = 0; line < 3; ++line) {
        page += fmt::format(
            "BT /C 8 Tf 10 {} Td (Paragraph line {} under the table, across the "
            "whole page....) Tj ET\n",
            44 - 10 * line, line + 1);
    }
    const std::string text = read(page);
    for (int row = 1; row < 5; ++row) {
        EXPECT_LT(text.find(fmt::format("remark {} line b", row)),
                  text.find(fmt::format("Notes on site {}", row + 1)))
            << text;
    }
}

TEST(PdfColumns, ColumnsUnderAGridOfNamesAreReadColumnByColumn) {
    // The head of a paper on a letter page: the authors' names, each over a few lines of its
    // address, centred in three columns of their own, the middle one across the gutter of the
    // text's columns: read line by line, they part into a block or two a line. A caption across
    // the page follows, then the columns.
    std::string page;
    const double middles[] = {142, 306, 470};
    for (int row = 0; row < 3; ++row) {
        for (int cell = 0; cell < 3; ++cell) {
            for (int line = 0; line < 4 + (cell + row) % 3; ++line) {
                const double size = line == 0 ? 11 : 9;
                std::string text = fmt::format("Name {} {} line {} ", row + 1, cell + 1, line);
                // The addresses of the first two under the last names are long.
                const bool long_line = row == 2 && line == 1 && cell < 2;
                text.resize(
                    long_line ? 24 : static_cast<std::size_t>(6 + (7 * line + 5 * cell + row) % 9),
                    'x');
                const double width = 0.6 * size * static_cast<double>(text.size());
                page += fmt::format("BT /C {} Tf {} {} Td ({}) Tj ET\n", size,
                                    middles[cell] - width / 2, 680 - 80 * row - 12 * line, text);
            }
        }
    }
    page += "BT /C 8 Tf 210 335 Td (Figure 1: A caption under a picture.) Tj ET\n";
    std::vector<std::string> columns[2];
    for (int side = 0; side < 2; ++side) {
        for (int line = 0; line < 12; ++line) {
            std::string text = fmt::format("{} column line {}", side == 0 ? "left" : "right", line);
            text.resize(44, '.');
            page += fmt::format("BT /C 9 Tf {} {} Td ({}) Tj ET\n", side == 0 ? 54 : 318,
                                310 - 11 * line, text);
            columns[side].push_back(std::move(text));
        }
    }
    const std::string text = read(page, "/MediaBox [0 0 612 792]");
    EXPECT_TRUE(text.ends_with(join(columns[0], "\n") + "\n\n" + join(columns[1], "\n"))) << text;
}

TEST(PdfColumns, FootnotesUnderColumnsLeaveTheirLastRowInColumns) {
    // The two columns of a contents page, whose last rows fall on other baselines in turn, over
    // footnotes in smaller type across the page: the columns' last row keeps its gutter whatever
    // the footnotes hold, and however many of their lines cross it.
    for (const int footnotes : {2, 3, 4}) {
        std::string page;
        std::vector<std::string> columns[2];
        const auto entry = [&](int side, int number, double y) {
            std::string text = fmt::format("{} entry {} ", side == 0 ? "left" : "right", number);
            text.resize(20, '.');
            page += courier(side == 0 ? 20 : 152, y, text);
            columns[side].push_back(std::move(text));
        };
        for (int row = 0; row < 4; ++row) {
            for (int side = 0; side < 2; ++side)
                entry(side, row + 1, 180 - kLineStep * row);
        }
        entry(0, 5, 132);
        entry(1, 5, 126);
        for (int side = 0; side < 2; ++side)
            entry(side, 6, 120);
        std::vector<std::string> notes;
        for (int note = 0; note < footnotes; ++note) {
            notes.push_back(
                fmt::format("{} A footnote in small type that runs across the whole page.", note));
            page += fmt::format("BT /C 7 Tf 20 {} Td ({}) Tj ET\n", 108 - 8 * note, notes.back());
        }
        EXPECT_EQ(read(page), join(columns[0], "\n") + "\n\n" + join(columns[1], "\n") + "\n\n" +
                                  join(notes, "\n"))
            << footnotes << " footnotes";
    }
}

TEST(PdfColumns, TheLastLineOfTextAcrossTheColumnsStaysWithIt) {
    // An abstract across the page whose last line is short enough to keep within the left column,
    // right above the columns: it ends the abstract, and the columns start under it.
    const std::vector<std::string> abstract = {
        "An abstract across the page runs on over the",
        "columns below it and ends in a line that fits",
        "in the left.",
    };
    std::string page;
    for (std::size_t line = 0; line < abstract.size(); ++line)
        page += courier(20, 190 - kLineStep * static_cast<double>(line), abstract[line]);
    const Column columns[] = {{"left", 20, 154, 5}, {"right", 152, 154, 5}};
    for (const Column& column : columns)
        page += column.content();
    // The abstract is prose in the typewriter face, wrapped at its measure: it runs on.
    EXPECT_EQ(read(page),
              join(abstract, " ") + "\n\n" + columns[0].text() + "\n\n" + columns[1].text());
    // A line across the page a line's step under the columns is no line of the right one.
    const std::string under = "A line across under both columns.";
    EXPECT_EQ(read(page + courier(20, 154 - kLineStep * 5, under)),
              join(abstract, " ") + "\n\n" + columns[0].text() + "\n\n" + columns[1].text() +
                  "\n\n" + under);
}

TEST(PdfColumns, ABlankLineOfAListingBesideRowsOfPicturesPartsNoRows) {
    // A listing whose blank line lies level with the blank paper between two rows of pictures
    // beside it, the small print in them more of the page's lines than the listing's.
    const std::string code[] = {"import pictures as p", "from rows import grid",
                                "pages = p.load(args)", "shown = grid(pages)",
                                "for page in shown:",   "p.draw(page, scale=2)",
                                "p.frame(page, width)", "print(len(shown))"};
    std::string page;
    for (int line = 0; line < 8; ++line)
        page += courier(20, 190 - kLineStep * (line + (line < 4 ? 0 : 1)), code[line]);
    std::vector<std::string> prints;
    for (int row = 0; row < 2; ++row) {
        for (int line = 0; line < 9; ++line) {
            prints.push_back(fmt::format("picture {} print {}", row + 1, line + 1));
            page += fmt::format("BT /C 3 Tf 170 {} Td ({}) Tj ET\n", 190 - 4 * line - 60 * row,
                                prints.back());
        }
    }
    EXPECT_EQ(read(page), join(code, "\n") + "\n\n" + join(prints, "\n"));
}

TEST(PdfColumns, HeadingsUnderColumnsAreReadWithTheTextAcrossBelowThem) {
    // Columns, then blank paper and headings at the margin over text across the page, set closer
    // to that text than to the columns.
    const Column columns[] = {{"left", 20, 180, 5}, {"right", 152, 180, 5}};
    const Rows text = full_width_lines(80);
    const std::string page = columns[0].content() + columns[1].content() + text.content;
    const std::string columns_text = columns[0].text() + "\n\n" + columns[1].text();
    const std::string heading = "1 Introduction";
    const std::string subheading = "1.1 About this";
    // A table of contents in two columns, each entry with its page number beyond a gap.
    std::string contents;
    std::vector<std::string> entries[2];
    for (int entry = 0; entry < 6; ++entry) {
        const double y = 190 - kLineStep * entry;
        for (int side = 0; side < 2; ++side) {
            const std::string title = fmt::format("{}.{} Entry {} . .", 2 * side + 1, entry, entry);
            const std::string number = std::to_string(10 * side + entry + 1);
            contents += courier(20 + 140 * side, y, title) + courier(128 + 140 * side, y, number);
            entries[side].push_back(title + " " + number);
        }
    }
    const Rows text_under_contents = full_width_lines(84);
    // The left column runs two lines past the right one, at its own step.
    const Column longer{"left", 20, 180, 7};
    const Layout layouts[] = {
        {"heading", page + courier(20, 100, heading),
         columns_text + "\n\n" + heading + "\n" + join(text.lines, "\n")},
        {"heading and subheading", page + courier(20, 106, heading) + courier(20, 94, subheading),
         columns_text + "\n\n" + heading + "\n" + subheading + "\n" + join(text.lines, "\n")},
        {"heading under contents",
         contents + courier(20, 102, heading) + text_under_contents.content,
         join(entries[0], "\n") + "\n\n" + join(entries[1], "\n") + "\n\n" + heading + "\n" +
             join(text_under_contents.lines, "\n")},
        {"longer left column", longer.content() + columns[1].content() + text.content,
         longer.text() + "\n\n" + columns[1].text() + "\n\n" + join(text.lines, "\n")},
        // A short last line of each column, set off under both: no heading stands beyond the
        // gutter.
        {"last lines of both columns",
         page + courier(20, 104, "left end") + courier(152, 104, "right end"),
         columns[0].text() + "\nleft end\n\n" + columns[1].text() + "\nright end\n\n" +
             join(text.lines, "\n")},
        // A line nearer the columns than the heading under it is the left column's.
        {"line under the left column over a heading",
         columns[0].content() + columns[1].content() + courier(20, 106, "a closing note") +
             courier(20, 78, heading) + full_width_lines(64).content,
         columns[0].text() + "\na closing note\n\n" + columns[1].text() + "\n\n" + heading + "\n" +
             join(full_width_lines(64).lines, "\n")},
        // The left column's last line, a line's step past the right one's, right over the text.
        {"left column's last line over the text",
         Column{"left", 20, 180, 6}.content() + columns[1].content() +
             full_width_lines(109).content,
         Column{"left", 20, 180, 6}.text() + "\n\n" + columns[1].text() + "\n\n" +
             join(full_width_lines(109).lines, "\n")},
        // A line set off under the left column, further still from the text under it, is the
        // column's.
        {"line set off under the left column",
         columns[0].content() + columns[1].content() + courier(20, 106, "a closing note") +
             full_width_lines(70).content,
         columns[0].text() + "\na closing note\n\n" + columns[1].text() + "\n\n" +
             join(full_width_lines(70).lines, "\n")},
    };
    for (const auto& [name, content, expected] : layouts)
        EXPECT_EQ(read(content), expected) << name;
}

TEST(PdfColumns, LinesOfTheTextAroundExamplesSideBySideStayWithIt) {
    // A page in one column with examples side by side in its middle, each a line of input, its
    // result beyond a wide space, and a short line: the short last line of the paragraph above
    // them and the short line that opens the paragraph below them keep within the left examples,
    // yet start under and over the text across the page. They are read with that text, and the
    // examples one after the other. So is a short line under one that ends well short of the
    // page's edge because that line's first word would not have fitted there.
    const std::vector<std::string> aboves[] = {
        {"A paragraph across the whole page runs on to its", "short last line."},
        {"A paragraph across the whole page runs on to its",
         "next line, which breaks before a long", "supercalifragilistic."},
    };
    const std::vector<std::string> below = {
        "Then a new paragraph",
        "goes on across the whole of the page, line by line",
        "to its end.",
    };
    for (const std::vector<std::string>& above : aboves) {
        std::string page;
        double y = 200;
        page += courier_lines(above, y);
        std::vector<std::string> examples[2];
        for (int example = 1; example <= 2; ++example) {
            y -= kLineStep / 2;
            for (int side = 0; side < 2; ++side) {
                const double x = side == 0 ? 20 : 172;
                const std::string input = fmt::format("{} input {}", side == 0 ? "left" : "right",
                                                      example == 1 ? "one" : "two");
                page +=
                    courier(x, y, input) +
                    courier(x + kAdvance * static_cast<double>(input.size()) + 16, y, "-> yes") +
                    courier(x, y - kLineStep, "more input lines") +
                    courier(x, y - 2 * kLineStep, "x");
                examples[side].insert(examples[side].end(),
                                      {input + " -> yes", "more input lines", "x"});
            }
            y -= 3 * kLineStep;
        }
        y -= kLineStep / 2;
        page += courier_lines(below, y);
        EXPECT_EQ(read(page, "/MediaBox [0 0 340 220]"),
                  join(above, "\n") + "\n\n" + join(examples[0], "\n") + "\n\n" +
                      join(examples[1], "\n") + "\n\n" + join(below, "\n"))
            << above.back();
    }
}

TEST(PdfColumns, TheLastLineOfADescriptionOverExamplesSideBySideStaysWithIt) {
    // Descriptions across the page over a result beside its source, each description's short
    // last line hanging under its label within the result's side, between its first line and
    // the next description across: it ends its description, as it would over no examples.
    const auto chinese = [](double x, double y, std::u32string_view text) {
        return show_ucs2("K", 10, x, y, text);
    };
    const std::u32string first =
        U"这一项设定列表中第一件东西的大小，它的说明很长，一直写到行末，既定";
    const std::u32string next =
        U"这一项设定列表中另一件东西的大小，它的说明很长，一直写到行末，详见";
    const std::pair<double, std::u32string_view> above[] = {
        {20, first}, {44, U"值为零。"}, {20, next}, {44, U"下面的例子。"}};
    std::string page;
    double y = 200;
    for (const auto& [x, line] : above) {
        page += chinese(x, y, line);
        y -= 14;
    }
    // The result beside its source is set at a step of its own.
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? 20 : 190;
        const double step = side == 0 ? 20 : kLineStep;
        for (int line = 0; line < (side == 0 ? 4 : 9); ++line) {
            page +=
                courier(x, y - step / 2 - step * line,
                        fmt::format("{} example line {}", side == 0 ? "left" : "right", line + 1));
        }
    }
    const std::string text = summary(document::import_text(
        "test.pdf",
        TestPdf{.pages = {page},
                .fonts = "/C << /Type /Font /Subtype /Type1 /BaseFont /Courier >> "
                         "/K << /Type /Font /Subtype /Type0 /BaseFont /STSong-Light "
                         "/Encoding /UniGB-UCS2-H /DescendantFonts [<< /Subtype /CIDFontType0 "
                         "/BaseFont /STSong-Light /CIDSystemInfo << /Registry (Adobe) "
                         "/Ordering (GB1) /Supplement 2 >> >>] >>",
                .page_entries = "/MediaBox [0 0 380 220]"}
            .bytes(),
        kDocumentLimits));
    EXPECT_NE(text.find(to_utf8(first) + "值为零。\n"), std::string::npos) << text;
}

TEST(PdfColumns, AHangingLastLineOverExamplesSideBySideIsReadBeforeThem) {
    // Two descriptions across the page, each last line hanging under its label, and under each,
    // after a space, a result in a frame beside its source in a smaller typewriter face, the
    // source's lines numbered in small figures on the result's side of the gutter, the result's
    // lines every so often; a paragraph across the page under them. Each hanging line stands
    // between a line across and a number of the source, not the next line across: the first
    // result is read whole before its source.
    const auto code = [](double x, double y, std::string_view text) {
        return fmt::format("BT /C 7.5 Tf {} {} Td ({}) Tj ET\n", x, y, text);
    };
    // A result from `top` with its source beside it from 18 units higher, every `every`-th line
    // of the result numbered.
    const auto example = [&](double top, const std::vector<std::string>& source, int every) {
        constexpr std::string_view kResult[] = {"First verbatim line.", "Second verbatim line.",
                                                "Third verbatim line."};
        std::string drawn;
        for (std::size_t line = 0; line + 3 < source.size(); ++line) {
            const double y = top - 12 * static_cast<double>(line);
            if ((line + 1) % every == 0) drawn += show(156, y, std::to_string(line + 1), 5);
            drawn += code(173, y, kResult[line]);
        }
        for (std::size_t line = 0; line < source.size(); ++line) {
            const double y = top + 18 - 12 * static_cast<double>(line);
            drawn += show(291, y, std::to_string(line + 1), 5) + code(309, y, source[line]);
        }
        return drawn;
    };
    const std::string page =
        show(161, 658,
             "numbersep (dimension) : gap between numbers and verbatim lines \\(Default:") +
        show(186, 646, "12pt\\).") +
        example(589,
                {"\\\\begin{Verbatim}[gobble=2,", "      numbers=left,numbersep=2pt]",
                 "  First verbatim line.", "  Second verbatim line.", "\\\\end{Verbatim}"},
                1) +
        show(161, 262,
             "stepnumber (integer) : interval at which line numbers are printed \\(Default: 1 -") +
        show(186, 250, "all lines are numbered\\).") +
        example(194,
                {"\\\\begin{Verbatim}[gobble=2,numbers=left,", "      numbersep=3pt,stepnumber=2]",
                 "  First verbatim line.", "  Second verbatim line.", "  Third verbatim line.",
                 "\\\\end{Verbatim}"},
                2) +
        show(176, 131, "The macro theFancyVerbLine defines the typesetting style of the number-") +
        show(161, 119, "ing, and the counter used is FancyVerbLine:");
    const std::string text = read(page, "/MediaBox [0 0 612 792]");
    EXPECT_NE(text.find("12pt).\n1 First verbatim line.\n2 Second verbatim line.\n\n1 "
                        "\\begin{Verbatim}[gobble=2,"),
              std::string::npos)
        << text;
}

/// Where the lines of a column start, and how many characters they hold.
struct ColumnLines {
    double x;
    std::size_t width;
};

/// Six rows of two columns from `y` down, the right column's lines from `right_x`, each line added
/// to its column in `columns`. The left column's first row is the caller's, who opens it with a
/// label of its own.
std::string rows_of_columns(double y, ColumnLines left_column, double right_x,
                            std::vector<std::string> (&columns)[2]) {
    std::string drawn;
    for (int row = 0; row < 6; ++row) {
        std::string left = fmt::format("left line {} ", row + 1);
        std::string right = fmt::format("right note {} ", row + 1);
        left.resize(left_column.width, '.');
        right.resize(20, '.');
        if (row > 0) {
            drawn += courier(left_column.x, y - kLineStep * row, left);
            columns[0].push_back(left);
        }
        drawn += courier(right_x, y - kLineStep * row, right);
        columns[1].push_back(right);
    }
    return drawn;
}

TEST(PdfColumns, AColumnsFirstRowWithALabelBeforeItStaysInTheColumns) {
    // A block of two columns under a paragraph across the page, as an example glossed beside its
    // notes: the left column's first row opens with the example's number out in the margin and
    // ends in a few words beyond a wide space, beside the right column's first line. That row is
    // the columns' first, not text across them: each column reads from its first line.
    std::string page;
    const std::vector<std::string> across = {
        "A paragraph across the whole page runs on to",
        "the example below it.",
    };
    double y = 190;
    page += courier_lines(across, y);
    y -= kLineStep;
    std::vector<std::string> columns[2] = {{"(1) alpha beta gamma da"}, {}};
    page += courier(20, y, "(1) alpha beta") + courier(124, y, "gamma da");
    page += rows_of_columns(y, {50, 20}, 200, columns);
    EXPECT_EQ(
        read(page, "/MediaBox [0 0 340 220]"),
        join(across, "\n") + "\n\n" + join(columns[0], "\n") + "\n\n" + join(columns[1], "\n"));
}

TEST(PdfColumns, TheCellsBeforeTheFirstPairedRowOfColumnsStayOnItsRow) {
    // A table of short items and their counts over two columns whose first row opens with a
    // command's short name before its meaning, as on a sheet of commands: the table keeps the
    // page from reading as columns, and the columns start at the row whose meaning stands beside
    // the right column's first line. The name stays on that row, before its meaning.
    std::string page;
    std::string expected;
    double y = 300;
    for (int row = 1; row <= 8; ++row) {
        const std::string item = fmt::format("item {}", row);
        const std::string count = fmt::format("{}", 10 + row);
        page += courier(20, y, item) + courier(230, y, count);
        expected += item + "\n" + count + "\n";
        y -= kLineStep;
    }
    std::vector<std::string> columns[2] = {{"kill ends a hidden row"}, {}};
    page += courier(20, y, "kill") + courier(68, y, "ends a hidden row");
    page += rows_of_columns(y, {20, 25}, 230, columns);
    EXPECT_EQ(read(page, "/MediaBox [0 0 380 320]"),
              expected + "\n" + join(columns[0], "\n") + "\n\n" + join(columns[1], "\n"));
}

TEST(PdfColumns, ExamplesWithTheirResultsBesideThemAreReadAsColumns) {
    // Two examples one above the other between paragraphs across the page, each its input on
    // the left and what it typesets on the right, the result's lines set to a step of their own
    // and short. The first example is no float across the columns, as a table whose cells share
    // their rows is: each side reads as a column.
    std::string page;
    const std::vector<std::string> above = {
        "A paragraph across the whole page shows how a",
        "table is given a caption wider than itself, as",
        "the examples below do, with their input to the",
        "left of what they typeset, one after another:",
    };
    const std::vector<std::string> below = {
        "Then the text goes on across the whole of the",
        "page, line by line, to its end, as a paragraph",
        "of the text does, however short the lines may",
        "be beside each other above it.",
    };
    double y = 290;
    page += courier_lines(above, y);
    // Each example's input, and its result with the offset of each line from the input's first.
    const std::vector<std::string> inputs[2] = {
        {"make table [", "caption = long text here", "] rows and cells one"},
        {"make table [", "width = forty units,", "caption = long text here", "] rows and notes",
         "cells and notes two"}};
    const std::vector<std::pair<std::string, double>> results[2] = {
        {{"Table 1:", 1.5}, {"a", 0.5}, {"long", -0.5}, {"text here", -1.5}, {"row", -2.5}},
        {{"Table 1: long text here", 0.25},
         {"row of cells and a", -1.5},
         {"a: the note here", -2.6}}};
    std::vector<std::string> sides[2];
    for (int example = 0; example < 2; ++example) {
        y -= 2 * kLineStep;
        for (std::size_t line = 0; line < inputs[example].size(); ++line) {
            page += courier(20, y - kLineStep * static_cast<double>(line), inputs[example][line]);
            sides[0].push_back(inputs[example][line]);
        }
        for (const auto& [line, offset] : results[example]) {
            page += courier(example == 0 ? 220 : 196, y + kLineStep * offset, line);
            sides[1].push_back(line);
        }
        y -= kLineStep * static_cast<double>(inputs[example].size());
    }
    y -= kLineStep;
    page += courier_lines(below, y);
    // The paragraphs above and below are prose in the typewriter face: they run on.
    EXPECT_EQ(read(page, "/MediaBox [0 0 340 320]"),
              join(above, " ") + "\n\n" + join(sides[0], "\n") + "\n\n" + join(sides[1], "\n") +
                  "\n\n" + join(below, " "));
}

TEST(PdfColumns, AListingBesideTheShortLinesItTypesetsIsReadAsColumns) {
    // Examples between paragraphs across the page: each its input in a typewriter face on the
    // left, and what it typesets on the right in Helvetica, set to a step of its own. What the
    // first typesets, a caption over a table of one short row and its note, holds one line only
    // long enough to weigh as a line of a column.
    const std::vector<std::string> paragraphs[3] = {
        {"A paragraph across the whole page shows how a", "table is given a caption of its own:"},
        {"Then the text goes on across the whole of the", "page, to a caption with a longer note:"},
        {"And the text goes on across the whole of the", "page, line by line, to its end."}};
    const std::vector<std::string> inputs[2] = {
        {"make table [", "width = forty units,", "caption = long text here", "] rows and notes",
         "cells and notes two"},
        {"make table [", "caption = long text here", "] rows and cells one", "cells and rows two"}};
    const std::vector<std::pair<std::string, double>> results[2] = {
        {{"Table 1: long text here", 0.25}, {"row 1", -1.5}, {"a: a note", -2.6}},
        {{"Table 2: long text here", 0.25},
         {"row of cells and a", -1.5},
         {"a: the note here", -2.6}}};
    double y = 290;
    std::string page = courier_lines(paragraphs[0], y);
    std::string expected = join(paragraphs[0], "\n");
    for (int example = 0; example < 2; ++example) {
        y -= kLineStep;
        std::vector<std::string> typeset;
        for (const auto& [line, offset] : results[example]) {
            page += show(196, y + kLineStep * offset, line);
            typeset.push_back(line);
        }
        page += courier_lines(inputs[example], y);
        y -= kLineStep;
        page += courier_lines(paragraphs[example + 1], y);
        expected += "\n\n" + join(inputs[example], "\n") + "\n\n" + join(typeset, "\n") + "\n\n" +
                    join(paragraphs[example + 1], "\n");
    }
    EXPECT_EQ(read(page, "/MediaBox [0 0 340 320]"), expected);
}

/// What a listing typesets, and the listing beside it, as `example_beside_its_listing` sets them.
const std::vector<std::string> kTypeset = {"for i := maxint to 0 do;", "begin;", "{ comment };",
                                           "end;"};
const std::vector<std::string> kListingBeside = {
    "set escape inside", "begin listing", "for i:=maxint to 0 do", "begin",
    "{ comment } label", "end;",          "end listing",           "Line 3 shows it."};

/// Where TeX's distance of a baseline from the top of a page 792 units high puts it.
double from_top(double y0) {
    return 792 - y0 - 7;
}

/// Under paragraphs across a page 612 by 792 units, what a listing typesets on the left and the
/// listing in a typewriter face on the right, their lines out of step; under both, two questions
/// with their answers beside them, which start left of the listing, and a page number.
std::string example_beside_its_listing() {
    std::string page;
    for (int line = 0; line < 5; ++line) {
        page += show(144.7, from_top(470 + 12 * line),
                     "Perhaps you want to put a label into an escape which is inside a comment");
    }
    page += show(144.7, from_top(530), "and use it for other things.");
    for (std::size_t line = 0; line < kTypeset.size(); ++line)
        page += show(153, from_top(612.2 + 11 * static_cast<double>(line)), kTypeset[line], 9);
    page += show(153, from_top(662.1), "Line 3 shows a comment.", 9);
    for (std::size_t line = 0; line < kListingBeside.size(); ++line) {
        page += fmt::format("BT /C 9 Tf 334.9 {} Td ({}) Tj ET\n",
                            from_top(588.7 + (line == 0 ? 0 : 11 * static_cast<double>(line) + 11)),
                            kListingBeside[line]);
    }
    return page + show(156.2, from_top(694.9), "> Can I use this or that instead?", 9) +
           show(307.2, from_top(694.9), "Yes.", 9) +
           show(156.2, from_top(708.4), "> Can I use these instead?", 9) +
           show(302.9, from_top(708.4), "Sure. If you want this.", 9) +
           show(316.6, from_top(743.5), "58");
}

TEST(PdfColumns, QuestionsWithTheirAnswersUnderAListingBesideWhatItTypesetsReadRowByRow) {
    // The two sides are read each whole, and then each question before its answer.
    const std::string page = example_beside_its_listing();
    const std::string text = read(page, "/MediaBox [0 0 612 792]");
    const auto at = [&](std::string_view part) { return text.find(part); };
    EXPECT_LT(at("end;\nLine 3 shows a comment."), at("set escape inside")) << text;
    EXPECT_NE(at(join(kListingBeside, "\n")), std::string::npos) << text;
    EXPECT_LT(at("Line 3 shows it."), at("> Can I use this")) << text;
    EXPECT_LT(at("> Can I use this"), at("Yes.")) << text;
    EXPECT_LT(at("Yes."), at("> Can I use these")) << text;
    EXPECT_LT(at("> Can I use these"), at("Sure.")) << text;
}

TEST(PdfColumns, ALongListingOverColumnsKeepsItsLinesTogether) {
    // A listing over the example, of which only some lines reach across the gutter between the
    // example's sides: its lines follow one another a line's step apart, with no space between
    // those that reach across and those that do not.
    const std::vector<std::pair<double, std::string>> listing = {
        {148, "begin verbatim temp.c"},
        {148, "/* the following code computes the sum of i */"},
        {148, "for (i = 1; i <= n; i++) {"},
        {157.7, "sum += i;"},
        {148, "}"},
        {148, "end verbatim"},
        {148, "begin frame [background = yellow, no right line]"},
        {157.7, "input listing [language = C, frame = none] temp.c"},
        {148, "end frame"}};
    std::string page;
    std::vector<std::string> lines;
    for (std::size_t line = 0; line < listing.size(); ++line) {
        const auto& [x, text] = listing[line];
        page += fmt::format("BT /C 9 Tf {} {} Td ({}) Tj ET\n", x,
                            from_top(166 + 11 * static_cast<double>(line)), text);
        lines.push_back(text);
    }
    const std::string text = read(page + example_beside_its_listing(), "/MediaBox [0 0 612 792]");
    EXPECT_TRUE(text.starts_with(join(lines, "\n") + "\n\nPerhaps you want")) << text;
}

TEST(PdfColumns, TwoShortBoxesSideBySideOutOfStepAreReadEachWhole) {
    // A page in one column, with two boxes of text side by side between its paragraphs, each a
    // short paragraph of its own measure in the type of the page, their lines spaced alike but
    // out of step by about half a line, and more lines of the page's text under them than the
    // boxes hold: each box is read whole, the left one first, and no line of one runs into the
    // other's; so too where the paragraph close over them ends in a short line, left of the gutter.
    constexpr double kSize = 11;
    constexpr double kStep = 13.5;
    const auto lines_from = [&](std::string& page, double x, double top,
                                const std::vector<std::string>& lines) {
        for (std::size_t line = 0; line < lines.size(); ++line) {
            page += fmt::format("BT /C {} Tf {} {} Td ({}) Tj ET\n", kSize, x,
                                842 - top - kStep * static_cast<double>(line), lines[line]);
        }
    };
    const std::vector<std::string> left = {
        "Here is the text held in a", "plain box: it is set liter-", "ally as a paragraph of its",
        "own, beside the other box,", "and read whole before it",    "as its author wrote it.",
    };
    const std::vector<std::string> right = {
        "And here is some text in a", "framed box, which a pack-", "age provides, set beside",
        "the first one and read",     "after it, line by line.",
    };
    std::vector<std::string> below;
    for (int line = 1; line <= 12; ++line)
        below.push_back(
            fmt::format("Then the text goes on across the whole page, its line {:2}.", line));
    for (const std::string last_above :
         {"by side, each with a width of its own, as below.", "by side, as below."}) {
        const std::vector<std::string> above = {
            "A paragraph across the whole measure of the page comes",
            "first, and tells how two boxes of text can be set side",
            last_above,
        };
        std::string page;
        lines_from(page, 115, 46, above);
        lines_from(page, 315, 97.6, right);
        lines_from(page, 115, 105.5, left);
        lines_from(page, 115, 200, below);
        // The paragraph above is prose in the typewriter face: it runs on.
        EXPECT_EQ(read(page, "/MediaBox [0 0 595 842]"),
                  join(above, " ") + "\n\n" + join(left, "\n") + "\n\n" + join(right, "\n") +
                      "\n\n" + join(below, "\n"))
            << last_above;
    }
}

/// The content of an A4 page written a line at a time, each line placed by its baseline's
/// distance from the page's top, as a typesetter measures it.
struct PageFromTop {
    double size = 10;
    std::string content;

    void line(double x, double top, std::string_view text, std::string_view font = "C") {
        content +=
            fmt::format("BT /{} {} Tf {} {} Td ({}) Tj ET\n", font, size, x, 842 - top, text);
    }
};

TEST(PdfColumns, TwoBoxesOutOfStepAtThePageTopAreReadEachWhole) {
    // The same two boxes at the top of a page, under nothing but its running head, whose page
    // number stands right of the gutter: the right box holds three lines, the second with a
    // command in a face of its own on its baseline, and the text across the page goes on under
    // the boxes. The running head is no text that runs on over them.
    constexpr double kSize = 11;
    constexpr double kStep = 13.55;
    PageFromTop page{kSize};
    const auto lines_from = [&](double x, double top, const std::vector<std::string>& lines) {
        for (std::size_t line = 0; line < lines.size(); ++line)
            page.line(x, top + kStep * static_cast<double>(line), lines[line]);
    };
    page.line(72, 43.5, "4 THE INSERT MENU");
    page.line(408, 43.5, "4.5 Framed text 27");
    const std::vector<std::string> left = {
        "Here is some text set in a",  "plain box of its own, which", "is read as a paragraph, li-",
        "ne by line, in the order of", "its lines, before the other", "box is.",
    };
    const std::vector<std::string> right = {
        "And here is the text of",
        "the boxedminipage, which",
        "a package provides.",
    };
    lines_from(115.5, 78.5, left);
    lines_from(315.2, 97.7, {right[0]});
    page.line(315.2, 97.7 + kStep, "the ");
    page.line(341.6, 97.7 + kStep, "boxedminipage,", "F");
    page.line(431.3, 97.7 + kStep, "which");
    lines_from(315.2, 97.7 + 2 * kStep, {right[2]});
    const std::string across = "The text goes on under the fboxsep it sets:";
    page.line(72, 169.2, across);
    page.line(72, 197.5, "\\\\begin{boxedminipage}{5cm}");
    std::vector<std::string> below;
    for (int line = 1; line <= 12; ++line) {
        below.push_back(fmt::format(
            "Then the text goes on across the whole measure of the page, line {:2}.", line));
    }
    lines_from(72, 225.6, below);
    EXPECT_EQ(read(page.content, "/MediaBox [0 0 595 842]"),
              "4 THE INSERT MENU\n4.5 Framed text 27\n\n" + join(left, "\n") + "\n\n" +
                  join(right, "\n") + "\n\n" + across + "\n\\begin{boxedminipage}{5cm}\n" +
                  join(below, "\n"));
}

TEST(PdfColumns, ThousandsOfRaisedMarksOnOneBaselineReadInTime) {
    // Three baselines of 8,000 tiny raised marks, each before a letter, a gutter's width from the
    // next, under a line of small letters: a page of so many channels is weighed at its first few,
    // not at each against all the text, which held the reader past its time.
    constexpr std::size_t kMarks = 8'000;
    constexpr std::size_t kLines = 3;
    std::string content;
    for (std::size_t line = 0; line < kLines; ++line) {
        const double y = 50 + 3.0 * static_cast<double>(line);
        content +=
            fmt::format("BT /F 0.5 Tf 10 {} Td ({}) Tj ET\n", y + 1.5, repeated("a", kMarks));
        for (std::size_t mark = 0; mark < kMarks; ++mark) {
            content += fmt::format("BT /F 0.3 Tf {} {} Td (1) Tj /F 0.5 Tf 0.2 -0.2 Td (b) Tj ET\n",
                                   10 + 1.5 * static_cast<double>(mark), y + 0.2);
        }
    }
    const TestPdf pdf{.pages = {content},
                      .page_entries = fmt::format("/MediaBox [0 0 {} 109]", 1.5 * kMarks + 100)};
    ResourceLimits limits = kDocumentLimits;
    limits.max_text_chars = 1'000'000;
    const std::string text = summary(document::import_text("test.pdf", pdf.bytes(), limits));
    EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(text, 'b')), kLines * kMarks)
        << text.substr(0, 300);
}

TEST(PdfColumns, TwoBoxesOfTwoLinesSideBySideAreReadEachWhole) {
    // A source box beside the box of what it prints, between the paragraphs of a page: each box
    // two lines, spaced to its own text and out of step with the other's, the last line of the
    // paragraph over them reaching into the gap between them and a short line at the margin
    // under them. Each box is read whole, the left one first.
    constexpr double kSize = 10;
    PageFromTop page{kSize};
    const std::vector<std::string> above = {
        "The text across the page tells how a sum takes its limits above",
        "and below it in a display, as here:",
    };
    const std::vector<std::string> left = {"$$ sum of squares $$", "If the sum of squares then"};
    const std::vector<std::string> right = {"the sum set in display", "If the sum set then"};
    const std::string under = "We may change it to";
    page.line(72, 100, above[0]);
    page.line(72, 114, above[1]);
    page.line(80, 146, left[0]);
    page.line(410, 150.5, right[0]);
    page.line(80, 172, left[1]);
    page.line(340, 177, right[1]);
    page.line(72, 205, under);
    std::vector<std::string> below;
    for (int line = 1; line <= 4; ++line)
        below.push_back(fmt::format("And the text goes on across the whole page, line {}.", line));
    for (std::size_t line = 0; line < below.size(); ++line)
        page.line(72, 230 + 14 * static_cast<double>(line), below[line]);
    const std::string text = read(page.content, "/MediaBox [0 0 595 842]");
    const auto at = [&](const std::string& line) { return text.find(line); };
    EXPECT_NE(text.find(left[0] + "\n" + left[1]), std::string::npos) << text;
    EXPECT_NE(text.find(right[0] + "\n" + right[1]), std::string::npos) << text;
    EXPECT_LT(at(above[1]), at(left[0])) << text;
    EXPECT_LT(at(left[1]), at(right[0])) << text;
    EXPECT_LT(at(right[1]), at(under)) << text;
    EXPECT_LT(at(under), at(below[0])) << text;
}

TEST(PdfColumns, ATableOfTwoColumnsBetweenParagraphsIsStillReadByRows) {
    // A table without rules between paragraphs, set apart by blank paper: names on the left,
    // their meanings a wide gap to the right, one of them on two lines with its name centred
    // beside them, out of step. Its other cells share their rows, and it is read row by row,
    // each cell a line.
    constexpr double kSize = 10;
    PageFromTop page{kSize};
    page.line(72, 100, "The names that the package defines, and what each of them means:");
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
        {"name", {"what it means"}},
        {"alpha", {"the first letter, which", "opens the table"}},
        {"beta", {"the second letter"}},
        {"gamma", {"the third letter"}},
    };
    double top = 130;
    for (const auto& [name, meaning] : rows) {
        page.line(80, top + 6 * static_cast<double>(meaning.size() - 1), name);
        for (std::size_t line = 0; line < meaning.size(); ++line)
            page.line(240, top + 12 * static_cast<double>(line), meaning[line]);
        top += 12 * static_cast<double>(meaning.size());
    }
    page.line(72, top + 20, "Then the text goes on across the whole of the page, as before.");
    const std::string text = read(page.content, "/MediaBox [0 0 595 842]");
    EXPECT_NE(text.find("name\nwhat it means\nthe first letter, which\nalpha\nopens the table\n"
                        "beta\nthe second letter\ngamma\nthe third letter"),
              std::string::npos)
        << text;
}

TEST(PdfColumns, BoxesSideBySideCutFromTheCarriedPieceOfALineAreReadAcross) {
    // A numbered source box beside the box of what it prints, its last line too long for the
    // box and carried on under it, set in from where the box's lines start, a line's step
    // down. The boxes end above that piece, so they are not read apart: the piece stays under
    // its line.
    constexpr double kSize = 10;
    PageFromTop page{kSize};
    page.line(72, 100, "The text across the page tells how a sum takes its limits above");
    page.line(72, 114, "and below it in a display, as here:");
    const std::vector<std::string> left = {"1 $$ sum of squares $$", "2 If the sum of squares",
                                           "3 then the sum is set in"};
    const std::string carried = "display}$.";
    page.line(80, 146, left[0]);
    page.line(340, 152.5, "the sum set in display");
    page.line(80, 160, left[1]);
    page.line(340, 170.5, "If the sum set then");
    page.line(80, 174, left[2]);
    page.line(104, 189, carried);
    page.line(72, 215, "We may change it to");
    for (int line = 1; line <= 4; ++line) {
        page.line(72, 240 + 14 * line,
                  fmt::format("And the text goes on across the whole page, line {}.", line));
    }
    const std::string text = read(page.content, "/MediaBox [0 0 595 842]");
    EXPECT_NE(text.find(left[2] + "\n" + carried), std::string::npos) << text;
}

TEST(PdfColumns, ATableWhoseRowsHoldCellsAGutterApartIsNoBoxes) {
    // A table under a list's item: the directions on the left, each beside the rows of its
    // fonts on the right, whose lines hold a face's name and its font's name a gutter apart, as
    // no line of a box of text does. The table is read by its rows, not one side first.
    const PlacedLine lines[] = {
        {109.9, 510.2, 441.0, 9.96,
         "a scratch directory, copy tables in it, run a test file which loads the package in this "
         "folder, and"},
        {109.9, 264.9, 450.8, 9.96, "finally delete the scratch directory."},
        {101.5, 510.2, 472.9, 9.96,
         "* Note that when the package is loaded in plain TeX, one cannot set the colour of a font "
         "by name"},
        {109.9, 510.2, 523.7, 9.96,
         "This is because the code shifting the baseline in math mode collides with, and holds "
         "back the load-"},
        {109.9, 510.2, 533.5, 9.96,
         "ing of, the code for font colours in these environments. We recommend a format of "
         "2020-02-02 (or"},
        {109.9, 302.6, 545.5, 9.96, "later), where this collision is avoided."},
        {101.5, 299.2, 660.4, 9.96, "* The following twelve fonts are preloaded:"},
        {115.9, 178.4, 715.2, 8.97, "yoko (horizontal)"},
        {190.3, 212.0, 722.3, 8.97, "gothic"},
        {190.3, 216.6, 738.3, 8.97, "mincho"},
        {255.3, 352.8, 738.3, 8.97, "SerifMincho-Regular"},
        {115.9, 164.5, 742.1, 8.97, "tate (vertical)"},
        {255.3, 351.5, 749.2, 8.97, "SansGothic-Medium"},
    };
    const std::string text = read(placed_lines(lines), kA4Page);
    EXPECT_LT(text.find("SerifMincho"), text.find("tate")) << text;
}

TEST(PdfColumns, NamesInTheMarginBesideATallerSideAreNoBoxes) {
    // Two names one under the other in the margin, beside a side of the page that reaches far
    // over and under them: the entry of a name above and a paragraph's line beside the names.
    // The two sides are not about as tall as two boxes of an example are, and the page is read
    // by its lines, the entry above the names first.
    const PlacedLine lines[] = {
        {144.7, 308.3, 139.3, 8.97, "\\draw_transform_xshift:n {<xshift>}"},
        {20.8, 133.8, 191.6, 8.97, "\\draw_transform_xslant:n"},
        {20.8, 133.8, 202.5, 8.97, "\\draw_transform_yslant:n"},
        {144.7, 528.3, 208.5, 9.96,
         "Applies the <slant> (a factor) in either x or y. This slant is added to any prevailing"},
        {39.6, 171.4, 319.0, 8.97, "\\draw_transform_shift_reset:"},
    };
    const std::string text = read(placed_lines(lines), kA4Page);
    EXPECT_LT(text.find("xshift"), text.find("xslant")) << text;
    EXPECT_LT(text.find("yslant"), text.find("Applies")) << text;
}

TEST(PdfColumns, LabelsCentredInTwoBoxesOfADiagramAreReadEachWhole) {
    // The labels of two boxes of a diagram, each a stereotype over a class's name, each line
    // centred in its box and the two boxes out of step: neither box's lines start together,
    // but they are no names set flush right in a margin, and each label is read whole.
    const PlacedLine lines[] = {
        {340.7, 403.1, 386.6, 5.83, "<<descriptiveEvolution>>"},
        {155.1, 217.5, 390.7, 5.83, "<<descriptiveEvolution>>"},
        {329.1, 415.4, 393.6, 5.83, "PointEvents::HydroPointEvent"},
        {145.7, 227.9, 398.3, 5.83, "LineEvents::HydroLineEvent"},
    };
    const std::string text = read(placed_lines(lines), kA4Page);
    EXPECT_NE(text.find("<<descriptiveEvolution>>\nLineEvents::HydroLineEvent"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<<descriptiveEvolution>>\nPointEvents::HydroPointEvent"),
              std::string::npos)
        << text;
}

TEST(PdfColumns, ListingBesideItsResultWithNoBlankPaperAroundIsNotCutIntoBoxes) {
    // A listing beside what it prints, out of step, of more lines than two boxes hold: the rows
    // of a few of them, with lines of the listing right over and under them, are not cut out as
    // boxes, which blank paper sets apart, and no blank line parts the page's lines.
    const PlacedLine lines[] = {
        {149.4, 267.1, 658.7, 8.97, "\\textcolor{blue}{\\test}\\\\"},
        {354.2, 498.4, 664.5, 8.97, "and current, 50%, complement, mix"},
        {154.1, 285.9, 669.7, 8.97, "and \\textcolor{red}{\\test}\\\\"},
        {149.4, 276.5, 680.6, 8.97, "\\def\\Test{\\color{.!80}Test}"},
        {394.5, 498.4, 686.4, 8.97, "and TestTestTestTestTest"},
        {149.4, 361.3, 691.6, 8.97, "\\textcolor{blue}{\\Test\\Test\\Test\\Test\\Test}\\\\"},
    };
    const std::string text = read(placed_lines(lines), kA4Page);
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << text;
}

TEST(PdfColumns, ChangesUnderVersionsOutOfStepReadColumnByColumn) {
    // A list of changes in two columns, as documented code sets it: each change hangs under its
    // version and runs out in a leader to its page, the versions stand a little apart, so the
    // columns' baselines fall out of step, and the page's number stands at its foot under the
    // gutter. Only the entries near a baseline tell where its column's pages end: the pages of
    // the left column far below one of its first lines make no gutter on it, which the lines
    // around it do not show.
    const PlacedLine lines[] = {
        {137.8, 189.6, 177.6, 9.0, "Change"},
        {194.9, 246.6, 177.6, 9.0, "History"},
        {137.8, 155.7, 212.3, 9.0, "v1.0"},
        {334.5, 468.4, 212.3, 9.0, "\\foo2 : registre edition critique"},
        {349.5, 469.7, 224.3, 9.0, "notes documentation erreur"},
        {152.7, 285.4, 225.2, 9.0, "General: Ajout de erreur texte"},
        {349.5, 429.8, 236.2, 9.0, "correction apparat"},
        {434.7, 473.4, 236.2, 9.0, ". . . . . . ."},
        {481.5, 491.4, 236.2, 9.0, "11"},
        {167.6, 281.4, 237.2, 9.0, "texte option edition lignes"},
        {319.6, 337.6, 248.2, 9.0, "v1.3"},
        {167.6, 271.0, 249.2, 9.0, "lignes mots texte erreur"},
        {334.5, 452.5, 260.1, 9.0, "General: Ajout de colonnes"},
        {458.6, 473.4, 260.1, 9.0, ". . ."},
        {481.5, 491.4, 260.1, 9.0, "11"},
        {167.6, 279.0, 261.1, 9.0, "mots edition option notes"},
        {288.8, 291.5, 261.1, 9.0, "."},
        {299.6, 309.6, 261.1, 9.0, "11"},
        {344.5, 455.3, 272.1, 9.0, "Ajout de correction notes"},
        {162.7, 277.3, 274.1, 9.0, "Possibilite de erreur lignes"},
        {349.5, 452.0, 284.0, 9.0, "pages debut marge vers"},
        {167.6, 286.9, 286.0, 9.0, "apparat erreur vers registre"},
        {349.5, 474.9, 296.0, 9.0, "critique mots documentation"},
        {167.6, 269.0, 298.0, 9.0, "apparat lignes colonnes"},
        {349.5, 432.9, 307.9, 9.0, "mots critique notes"},
        {440.7, 473.4, 307.9, 9.0, ". . . . . ."},
        {481.5, 491.4, 307.9, 9.0, "11"},
        {167.6, 272.6, 309.9, 9.0, "correction numerotation"},
        {344.5, 465.2, 319.9, 9.0, "Possibilite de registre lignes"},
        {470.6, 473.3, 319.9, 9.0, "."},
        {481.5, 491.4, 319.9, 9.0, "11"},
        {167.6, 240.3, 321.9, 9.0, "correction erreur"},
        {246.9, 291.5, 321.9, 9.0, ". . . . . . . ."},
        {299.6, 309.6, 321.9, 9.0, "11"},
        {319.6, 345.3, 331.9, 9.0, "v1.3.1"},
        {137.8, 163.5, 334.8, 9.0, "v1.0.1"},
        {334.5, 432.0, 343.8, 9.0, "General: Possibilite de"},
        {152.7, 291.5, 347.8, 9.0, "General: Ajout de registre texte"},
        {349.5, 441.4, 355.8, 9.0, "documentation pages"},
        {446.7, 473.4, 355.8, 9.0, ". . . . ."},
        {481.5, 491.4, 355.8, 9.0, "11"},
        {167.6, 283.7, 359.8, 9.0, "mots numerotation edition"},
        {319.6, 337.6, 367.7, 9.0, "v1.4"},
        {167.6, 215.8, 371.7, 9.0, "apparat fin"},
        {223.0, 291.5, 371.7, 9.0, ". . . . . . . . . . . ."},
        {299.7, 309.6, 371.7, 9.0, "11"},
        {334.5, 466.9, 379.7, 9.0, "General: Ajout de notes debut"},
        {137.8, 163.5, 384.6, 9.0, "v1.0.2"},
        {349.5, 472.6, 391.6, 9.0, "texte documentation edition"},
        {152.7, 286.2, 397.6, 9.0, "General: Ajout de option mots"},
        {349.5, 467.8, 403.6, 9.0, "erreur paquet erreur marge"},
        {167.6, 293.1, 409.6, 9.0, "numerotation index produire"},
        {349.5, 437.5, 415.5, 9.0, "colonnes apparat fin"},
        {167.6, 274.8, 421.5, 9.0, "commande mots critique"},
        {349.5, 454.1, 427.5, 9.0, "documentation colonnes"},
        {464.6, 473.3, 427.5, 9.0, ". ."},
        {481.5, 491.4, 427.5, 9.0, "12"},
        {167.6, 294.2, 433.5, 9.0, "produire colonnes commande"},
        {344.5, 476.2, 439.4, 9.0, "Possibilite de mots commande"},
        {167.6, 216.3, 445.4, 9.0, "texte index"},
        {223.0, 291.5, 445.4, 9.0, ". . . . . . . . . . . ."},
        {299.7, 309.6, 445.4, 9.0, "11"},
        {349.5, 473.2, 451.4, 9.0, "debut apparat numerotation"},
        {137.8, 155.7, 458.4, 9.0, "v1.1"},
        {349.5, 445.0, 463.4, 9.0, "numerotation apparat"},
        {452.7, 473.4, 463.4, 9.0, ". . . ."},
        {481.5, 491.4, 463.4, 9.0, "12"},
        {152.7, 285.7, 471.3, 9.0, "General: Possibilite de registre"},
        {319.6, 337.6, 475.3, 9.0, "v1.5"},
        {167.6, 280.0, 483.3, 9.0, "option fin edition apparat"},
        {334.5, 412.6, 487.3, 9.0, "General: Ajout de"},
        {167.6, 267.2, 495.2, 9.0, "vers pages cles critique"},
        {349.5, 474.9, 499.2, 9.0, "documentation registre texte"},
        {167.6, 226.0, 507.2, 9.0, "numerotation"},
        {235.0, 291.5, 507.2, 9.0, ". . . . . . . . . ."},
        {299.6, 309.6, 507.2, 9.0, "11"},
        {349.5, 416.5, 511.2, 9.0, "vers commande"},
        {422.8, 473.4, 511.2, 9.0, ". . . . . . . . ."},
        {481.5, 491.4, 511.2, 9.0, "13"},
        {137.8, 163.5, 520.1, 9.0, "v1.1.1"},
        {319.6, 345.3, 523.1, 9.0, "v1.5.1"},
        {152.7, 286.4, 533.1, 9.0, "General: Possibilite de critique"},
        {334.5, 412.6, 535.1, 9.0, "General: Ajout de"},
        {167.6, 288.3, 545.0, 9.0, "debut documentation lignes"},
        {349.5, 451.3, 547.0, 9.0, "documentation apparat"},
        {167.6, 279.0, 557.0, 9.0, "correction debut colonnes"},
        {349.5, 470.6, 559.0, 9.0, "numerotation pages registre"},
        {167.6, 190.4, 569.0, 9.0, "notes"},
        {199.1, 291.5, 569.0, 9.0, ". . . . . . . . . . . . . . . ."},
        {299.6, 309.6, 569.0, 9.0, "11"},
        {349.5, 445.0, 571.0, 9.0, "option vers fin paquet"},
        {137.8, 155.7, 581.9, 9.0, "v1.2"},
        {349.5, 441.4, 582.9, 9.0, "apparat marge debut"},
        {446.7, 473.4, 582.9, 9.0, ". . . . ."},
        {481.5, 491.4, 582.9, 9.0, "13"},
        {152.7, 291.7, 594.9, 9.0, "General: Ajout de lignes edition"},
        {344.5, 468.8, 594.9, 9.0, "Ajout de numerotation mots"},
        {167.6, 270.2, 606.8, 9.0, "vers registre commande"},
        {349.5, 414.8, 606.8, 9.0, "commande cles"},
        {422.8, 473.4, 606.8, 9.0, ". . . . . . . . ."},
        {481.5, 491.4, 606.8, 9.0, "13"},
        {167.6, 263.7, 618.8, 9.0, "debut option produire"},
        {319.6, 345.3, 618.8, 9.0, "v1.5.2"},
        {167.6, 278.9, 630.7, 9.0, "critique option paquet fin"},
        {334.5, 433.2, 630.7, 9.0, "General: Ajout de vers"},
        {167.6, 225.0, 642.7, 9.0, "lignes paquet"},
        {235.0, 291.5, 642.7, 9.0, ". . . . . . . . . ."},
        {299.7, 309.6, 642.7, 9.0, "11"},
        {349.5, 464.7, 642.7, 9.0, "documentation vers marge"},
        {470.6, 473.4, 642.7, 9.0, "."},
        {481.5, 491.4, 642.7, 9.0, "13"},
        {309.2, 320.0, 752.4, 9.0, "14"},
    };
    const std::string text = read(placed_lines(lines), kA4Page);
    EXPECT_NE(text.find("General: Ajout de erreur texte\ntexte option edition lignes\n"
                        "lignes mots texte erreur\nmots edition option notes . 11"),
              std::string::npos)
        << text;
    EXPECT_LT(text.find("lignes paquet . . . . . . . . . . 11"), text.find("\\foo2 : registre"))
        << text;
}

TEST(PdfColumns, ContentsInTwoColumnsAnEmApartReadColumnByColumn) {
    // Two columns of contents set an em apart, the pages of the left column flush right at its
    // edge. Above its entries the left column lists the front matter and its first chapter, each
    // title far from its page and stepped wider than the right column's entries. The chapters of
    // the right column are set out into the gutter, one on the baseline of a left entry, the
    // first with a title of two lines that goes on under the text after its number. A title over
    // both columns and the page's number under the gutter cross the gutter.
    const PlacedLine lines[] = {
        {255.0, 335.0, 165.0, 20.0, "Contents"},
        {284.6, 419.6, 235.1, 10.0, "2 The text and its"},
        {72.0, 132.0, 241.0, 10.0, "Thanks"},
        {271.5, 274.7, 241.0, 10.0, "i"},
        {299.6, 374.6, 250.6, 10.0, "characters"},
        {477.3, 487.3, 250.6, 10.0, "11"},
        {72.0, 120.0, 260.9, 10.0, "Foreword"},
        {265.1, 274.7, 260.9, 10.0, "iii"},
        {299.6, 468.1, 266.2, 10.0, "2.1 Logos . . . . . . . . . . ."},
        {477.3, 487.3, 266.2, 10.0, "12"},
        {299.6, 468.1, 281.7, 10.0, "2.2 Breaking lines . . . . . . . ."},
        {477.3, 487.3, 281.7, 10.0, "15"},
        {72.0, 114.0, 286.8, 10.0, "Preface"},
        {268.6, 274.7, 286.8, 10.0, "v"},
        {322.5, 468.1, 297.3, 10.0, "2.2.1 Word spaces . . . ."},
        {477.3, 487.3, 297.3, 10.0, "15"},
        {72.0, 120.0, 312.6, 10.0, "Contents"},
        {262.3, 274.7, 312.6, 10.0, "vii"},
        {322.5, 468.1, 312.8, 10.0, "2.2.2 Breaking pages . . ."},
        {477.3, 487.3, 312.8, 10.0, "16"},
        {322.5, 468.1, 328.3, 10.0, "2.2.3 Hyphens . . . . . . ."},
        {477.3, 487.3, 328.3, 10.0, "17"},
        {72.0, 192.6, 338.4, 10.0, "1 Basic notions"},
        {268.9, 274.7, 338.4, 10.0, "1"},
        {86.9, 255.5, 354.2, 10.0, "1.1 Outline . . . . . . . . . . . ."},
        {269.7, 274.7, 354.2, 10.0, "1"},
        {284.6, 362.3, 353.8, 10.0, "3 Elements"},
        {475.8, 487.3, 353.8, 10.0, "19"},
        {109.9, 255.5, 369.9, 10.0, "1.1.1 Where it came from . ."},
        {269.7, 274.7, 369.9, 10.0, "1"},
        {299.6, 468.1, 369.4, 10.0, "3.1 Sections and contents . . . . ."},
        {477.3, 487.3, 369.4, 10.0, "19"},
        {109.9, 255.5, 385.6, 10.0, "1.1.2 What it is for . . . ."},
        {269.7, 274.7, 385.6, 10.0, "1"},
        {322.5, 468.1, 384.9, 10.0, "3.1.1 Section titles . . . ."},
        {477.3, 487.3, 384.9, 10.0, "19"},
        {109.9, 255.5, 401.4, 10.0, "1.1.3 Its strengths . . . . ."},
        {269.7, 274.7, 401.4, 10.0, "1"},
        {322.5, 468.1, 400.5, 10.0, "3.1.2 The contents . . . . ."},
        {477.3, 487.3, 400.5, 10.0, "20"},
        {109.9, 255.5, 417.1, 10.0, "1.1.4 The command line . . ."},
        {269.7, 274.7, 417.1, 10.0, "2"},
        {322.5, 468.1, 416.0, 10.0, "3.1.3 Parts of a book . . . ."},
        {477.3, 487.3, 416.0, 10.0, "20"},
        {86.9, 255.5, 432.9, 10.0, "1.2 A first document . . . . ."},
        {269.7, 274.7, 432.9, 10.0, "3"},
        {299.6, 468.1, 431.6, 10.0, "3.2 The title page . . . . . . . . ."},
        {477.3, 487.3, 431.6, 10.0, "20"},
        {86.9, 255.5, 448.6, 10.0, "1.3 Commands and code . . . ."},
        {269.7, 274.7, 448.6, 10.0, "4"},
        {299.6, 468.1, 447.1, 10.0, "3.3 Cross references . . . . . . ."},
        {477.3, 487.3, 447.1, 10.0, "22"},
        {274.3, 285.0, 798.7, 10.0, "vii"},
    };
    const std::vector<std::string> left = {"Thanks i",
                                           "Foreword iii",
                                           "Preface v",
                                           "Contents vii",
                                           "1 Basic notions 1",
                                           "1.1 Outline . . . . . . . . . . . . 1",
                                           "1.1.1 Where it came from . . 1",
                                           "1.1.2 What it is for . . . . 1",
                                           "1.1.3 Its strengths . . . . . 1",
                                           "1.1.4 The command line . . . 2",
                                           "1.2 A first document . . . . . 3",
                                           "1.3 Commands and code . . . . 4"};
    const std::vector<std::string> right = {"2 The text and its",
                                            "characters 11",
                                            "2.1 Logos . . . . . . . . . . . 12",
                                            "2.2 Breaking lines . . . . . . . . 15",
                                            "2.2.1 Word spaces . . . . 15",
                                            "2.2.2 Breaking pages . . . 16",
                                            "2.2.3 Hyphens . . . . . . . 17",
                                            "3 Elements 19",
                                            "3.1 Sections and contents . . . . . 19",
                                            "3.1.1 Section titles . . . . 19",
                                            "3.1.2 The contents . . . . . 20",
                                            "3.1.3 Parts of a book . . . . 20",
                                            "3.2 The title page . . . . . . . . . 20",
                                            "3.3 Cross references . . . . . . . 22"};
    const std::string columns = join(left, "\n") + "\n\n" + join(right, "\n");
    EXPECT_EQ(read(placed_lines(lines), kA4Page), "Contents\n\n" + columns + "\n\nvii");
    // Notes under the left column, set off from its last entry by blank paper, follow the
    // columns.
    std::vector<PlacedLine> with_notes(std::begin(lines), std::end(lines));
    with_notes.insert(with_notes.end() - 1,
                      {{86.9, 214.0, 478.0, 7.5, "1 The first note under the column"},
                       {86.9, 224.0, 487.5, 7.5, "2 The second note under it"}});
    EXPECT_EQ(read(placed_lines(with_notes), kA4Page),
              "Contents\n\n" + columns +
                  "\n\n1 The first note under the column\n2 The second note under it\nvii");
}

}  // namespace
}  // namespace talvine::test
