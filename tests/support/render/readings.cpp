#include "support/render/readings.hpp"

#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/export/png.hpp"
#include "core/render/render.hpp"
#include "support/render/sample_job.hpp"
#include "support/render/styles.hpp"
#include "support/results.hpp"
#include "support/run_tool.hpp"

namespace talvine::test {
namespace {

/// The characters of `text` for which `keep` holds.
std::u32string only(std::string_view text, bool (*keep)(char32_t)) {
    std::u32string result;
    for (const char32_t c : CodePoints(text)) {
        if (keep(c)) result += c;
    }
    return result;
}

std::u32string non_blank(std::string_view text) {
    return only(text, [](char32_t c) { return !is_ascii_white_space(c); });
}

/// How many points of `text` stand between two characters, as a point inside a number does; one
/// beside a misread digit still counts.
int points_in(std::string_view text) {
    static const std::regex kPoint(R"(\S\.\S)");
    const std::string copy(text);
    return static_cast<int>(std::distance(std::sregex_iterator(copy.begin(), copy.end(), kPoint),
                                          std::sregex_iterator()));
}

/// The words of `text` between blanks, without the marks that close a word.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    std::istringstream stream{std::string(text)};
    for (std::string word; stream >> word;) {
        while (!word.empty() && std::string_view(".,").find(word.back()) != std::string_view::npos)
            word.pop_back();
        result.push_back(word);
    }
    return result;
}

/// The last line of `text` that holds anything, and all before it.
std::pair<std::string_view, std::string_view> split_last_line(std::string_view text) {
    text = text.substr(0, text.find_last_not_of(" \n") + 1);
    const std::size_t end = text.rfind('\n');
    if (end == std::string_view::npos) return {{}, text};
    return {text.substr(0, end), text.substr(end + 1)};
}

double digits_read(std::string_view typed, std::string_view read) {
    const auto digits = [](std::string_view text) { return only(text, is_ascii_digit); };
    return share_read(digits(typed), digits(read));
}

double points_read(std::string_view typed, std::string_view read) {
    const int points = points_in(typed);
    return static_cast<double>(std::min(points, points_in(read))) / points;
}

/// The number that opens a question, "（1）", which tesseract's English reads as "(1)": a 1 read
/// as 7 turns it into "(7)" or "(71)".
double question_number_read(std::string_view /*typed*/, std::string_view read) {
    const std::u32string number = U"(1)";
    return share_read(number, non_blank(read).substr(0, number.size()));
}

/// The words of every line but the last.
double words_read(std::string_view typed, std::string_view read) {
    return share_read(words(split_last_line(typed).first), words(split_last_line(read).first));
}

/// The characters of the last line, where "I l 1" stands alone: the I is read as T, [ or 1.
double last_line_read(std::string_view typed, std::string_view read) {
    return share_read(non_blank(split_last_line(typed).second),
                      non_blank(split_last_line(read).second));
}

double ideographs_read(std::string_view typed, std::string_view read) {
    return share_read(ideographs(typed), ideographs(read));
}

/// A question of an exercise, with its number and the points of its numbers.
constexpr std::string_view kQuestion = "（1）I l 1 6.875 / 30.5 + 1.25 = 31.75";

std::string lines_of_numbers() {
    std::string numbers;
    for (int line = 0; line < 8; ++line)
        numbers += "6.875 30.5 1.25 31.75 0.5 7.1 15.625\n";
    return numbers;
}

Parameters homework_on_rules() {
    Parameters homework = assistant_homework();
    homework.underlined = true;
    return homework;
}

}  // namespace

std::u32string ideographs(std::string_view text) {
    return only(text, is_ideographic);
}

std::vector<Reading> readings() {
    const Measure digits{"digits", digits_read};
    const Measure points{"points", points_read};
    const Measure number{"question_number", question_number_read};
    const Parameters desktop = desktop_plain_page();
    const Parameters homework = homework_on_rules();
    const std::vector<std::string_view> all(kShippedHands.begin(), kShippedHands.end());
    // Each reading caught a hand that readers misread. A 5 whose bar flowed into a curved stem
    // read as S or 8, a 4 whose bar stopped at its stem as 9, an open 8 as 3, a 9 with an open
    // bowl as 4 and one with a small bowl on a long stem as 7: digits were read at 0.77-0.88. A 1
    // with a long flag and no foot read as 7, "(7)" and "(71)", and one whose foot ran into the
    // point after it made "31.75" read "3175". A point measured from the boxes of the digits
    // stood far from a slanted 1 and close to a leaning 7, and a homework point little wider than
    // its pen was lost: up to half of them went. The hurried hand's I, whose bars ran far out from
    // a steep stem, read as T, LT or [ ("T like", "Tllinois"): 0.82 of those words were read.
    return {
        {"digits",
         "0123456789 2468 1357 90\n30.5 45.25 7.5 59",
         desktop,
         "eng",
         "6",
         all,
         {digits}},
        {"points", lines_of_numbers(), desktop, "eng", "6", all, {points}},
        {"points_in_homework", lines_of_numbers(), homework, "eng", "6", all, {points}},
        {"question", std::string(kQuestion), desktop, "eng", "6", all, {number, points}, 6},
        // tesseract reads a page as one block of text, but now and then reads next to nothing of a
        // ruled page with little on it ("eS"); read as sparse text, it finds every word there.
        {"question_in_homework",
         std::string(kQuestion),
         homework,
         "eng",
         "11",
         all,
         {number, points},
         24},
        {"capital_i_and_l",
         "Ill. I like all the lilac.\nI will tell Bill a little tale.\nI lit the lamp. Ill, I "
         "will.\nI l 1",
         desktop,
         "eng",
         "6",
         all,
         {{"words", words_read}, {"lone_i_l_1", last_line_read}},
         12},
        // The hand that wrote 时 as 時 and 以 as "v<" read at 0.64-0.72. tesseract reads the
        // hurried hand's running script, whose strokes flow into each other, at about half of what
        // it reads in print, whatever its characters' forms.
        {"chinese_prose",
         "那年秋天，我第一次一个人坐火车去外婆家。车站里人很多，我紧紧抓着票，生怕走错了站台。"
         "火车开动以后，窗外的田野一片金黄，农民们正在收割稻子。过了两个小时，天渐渐暗下来，远处"
         "的村庄亮起了灯。我想起妈妈说过的话：出门在外，要学会照顾自己。所以我把书包放在腿上，"
         "一直没有睡着。到站的时候，外婆已经在出口等我了。",
         desktop,
         "chi_sim",
         "6",
         {fonts::kDefaultFont, fonts::kHomeworkFont, fonts::kBoldRegularScriptFont,
          fonts::kWideCoverageFont},
         {{"ideographs", ideographs_read}}},
    };
}

std::vector<double> read_right(const Reading& reading, std::optional<std::string_view> hand,
                               std::uint64_t seed) {
    Parameters params = reading.params;
    params.seed = seed;
    std::optional<render::RenderJob> job =
        hand ? sample_job(reading.text, params, *hand) : typed_print_job(reading.text, params);
    if (!job) throw std::runtime_error("no print font to set " + std::string(reading.name) + " in");
    std::optional<Bytes> png;
    const auto keep = [&](std::uint64_t, RgbaImage&& page) -> Result<> {
        if (!png) png = TRY(exporting::encode_png(page));
        return {};
    };
    must(render::render_pages(*job, {}, {}, render::PageSink{keep}));
    if (!png) throw std::runtime_error("no page written of " + std::string(reading.name));
    const std::string read = read_text(*png, reading.language, reading.layout);
    std::vector<double> shares;
    for (const Measure& measure : reading.measures)
        shares.push_back(measure.share(reading.text, read));
    return shares;
}

std::optional<std::string> cannot_read(const Reading& reading) {
    if (!can_read(reading.language))
        return "needs tesseract with " + std::string(reading.language) +
               ", as scripts/setup installs";
    if (!typed_print_job("", {}))
        return "needs a serif print font for Chinese, as scripts/setup installs";
    return std::nullopt;
}

}  // namespace talvine::test
