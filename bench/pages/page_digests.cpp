// The SHA-256 of the pixels that the PNGs of seeded jobs decode to, as each benchmark's label. A
// change meant to keep every page as it was shows none when the labels of two builds are the same:
//   pages_bench --benchmark_filter=page_digest > before.txt   (and so after, then compare)

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/sha256.hpp"
#include "core/export/png.hpp"
#include "core/fine_edit/level.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "core/imaging/decode.hpp"
#include "support/images.hpp"
#include "support/render/sample_job.hpp"
#include "support/render/styles.hpp"
#include "support/results.hpp"

namespace talvine::render {
namespace {

// The case texts are part of what the digests cover: editing one changes the labels of the cases
// that use it.
constexpr std::string_view kEnglish =
    "The fog had not lifted by the time the ferry reached the island, and the harbour lay grey "
    "and quiet under it. Margaret stood at the rail with her daughter, watching the ropes thrown "
    "across the narrow strip of water. \"Will you remember the way to the house?\" she asked.";

constexpr std::string_view kMath =
    "设 f(x) = (a+b)/(c+d) + x^{2}，则 a/b_{1} 与 1/f(x) f(x)/2 相等。";

// Fractions are nested up to several levels deep here, in two paragraphs, to get formulas much
// taller than the simple ones above.
constexpr std::string_view kTallMath =
    "解：x = ((3 + (1)/(2))/(5 − (2)/(3)))/4，所以 y = (((2)/(5))/((7)/(9)))/((1)/(3)) 成立。\n"
    "又 z = ((a)/(b + (c)/(d + (e)/(f))))/(g)，w = ((m + (n)/(p))/(q))/((r)/(s))。";

// A small sheet keeps the cases that try one setting quick. Each caller gives its own seed and
// then changes only what its case is about.
Parameters small(std::uint64_t seed) {
    Parameters params;
    params.width = 900;
    params.height = 700;
    params.font_size = 60;
    params.line_spacing = 90;
    params.seed = seed;
    return params;
}

Parameters default_page(std::uint64_t seed) {
    Parameters params;
    params.width = 2481;
    params.height = 3507;
    params.seed = seed;
    return params;
}

// The case owns its text, since some texts are put together at run time. The font is only a view,
// so it must name something that outlives the run, such as the font constants.
struct Case {
    const char* name;
    std::string text;
    Parameters params;
    std::string_view font = fonts::kDefaultFont;
    RenderOptions options = {};
};

// Joins the copies with a line of three dashes, which breaks the page: a count of 3 gives three
// copies and two breaks. A count of 1 or less returns the text alone.
std::string pages_of(std::string_view text, int count) {
    std::string result(text);
    for (int page = 1; page < count; ++page)
        result += "\n---\n" + std::string(text);
    return result;
}

// A case's position becomes the number in its benchmark name, so add new cases at the end. One put
// in the middle renumbers those after it, and their names no longer match between two builds.
std::vector<Case> cases() {
    std::vector<Case> result;
    const auto add = [&](Case item) { result.push_back(std::move(item)); };
    add({"default_chinese", std::string(test::kFullPage), default_page(0)});
    add({"default_chinese_seed9", std::string(test::kFullPage), default_page(9)});
    add({"default_english", std::string(test::kFullEnglishPage), default_page(3)});
    add({"three_pages", pages_of(test::kFullPage, 3), default_page(5)});
    add({"application", std::string(test::kFullPage), test::application_defaults()});
    add({"assistant_english", std::string(kEnglish), test::assistant_style()});
    add({"homework", std::string(test::kFullPage), test::assistant_homework(),
         fonts::kHomeworkFont});
    // These three cases share a name, and the number put before it at registration tells them
    // apart.
    for (const auto font :
         {fonts::kBoldRegularScriptFont, fonts::kHurriedFont, fonts::kWideCoverageFont}) {
        // The cut counts bytes, not characters: 120 bytes hold 40 characters of the three bytes
        // that a common Chinese character takes in UTF-8.
        add({"hand", std::string(test::kFullPage.substr(0, 120)), small(11), font});
    }
    Parameters grid = small(2);
    grid.paper_pattern = PaperPattern::grid;
    grid.grid_layout = true;
    add({"grid", std::string(test::kFullPage.substr(0, 150)), grid});
    Parameters dots = small(4);
    dots.paper_pattern = PaperPattern::dots;
    dots.fill = {30, 40, 160, 230};
    add({"dots_blue", std::string(test::kFullPage.substr(0, 150)), dots});
    Parameters sizes = small(6);
    // The spacing goes down along with the size, and up again in the large case below. At 200
    // pixels the glyphs would be more than twice as tall as the sheet's usual 90 pixel rows.
    sizes.font_size = 28;
    sizes.line_spacing = 40;
    sizes.font_size_sigma = 4;
    add({"small_size", std::string(test::kFullPage), sizes});
    Parameters large = small(8);
    large.font_size = 200;
    large.line_spacing = 260;
    add({"large_size", std::string(test::kFullPage.substr(0, 60)), large});
    add({"math", std::string(kMath), small(12)});
    Parameters loose = small(13);
    loose.math_writing_style = MathWritingStyle::loose;
    add({"math_loose", std::string(kMath), loose});
    // With shifts and rotation at zero, the variation in ink depth is left on its own. The next
    // case copies these settings, seed included, and turns that off too, so a digest that changes
    // here but not there points to the ink depth.
    Parameters shaded = small(14);
    shaded.perturb_x_sigma = shaded.perturb_y_sigma = shaded.perturb_theta_sigma = 0;
    add({"shade_only", std::string(test::kFullPage.substr(0, 150)), shaded});
    Parameters plain = shaded;
    plain.ink_depth_sigma = 0;
    add({"plain_ink", std::string(test::kFullPage.substr(0, 150)), plain});
    Parameters inked = small(15);
    inked.ink_thickness = 0.7;
    inked.ink_softness = 0.4;
    inked.ink_opacity = 80;
    add({"ink_effects", std::string(test::kFullPage.substr(0, 150)), inked});
    Parameters fine = small(16);
    fine.fine_edit = true;
    // The key is computed from the settings and the text, so it comes after the other settings,
    // and the text must be the one that the case renders. The single edit moves glyph 3 by 20
    // across and -10 down.
    fine.fine_edits = Adjustments{fine_edit::compute_fine_key(kEnglish, fine, 4),
                                  {{.id = 3, .dx = 20, .dy = -10}}};
    add({"fine_edits", std::string(kEnglish), fine});
    Parameters hard = small(17);
    hard.fine_edit = true;
    // No glyph is moved here. What the case tries is a key made for level 1 instead of 4.
    hard.fine_edits = Adjustments{fine_edit::compute_fine_key(kEnglish, hard, 1), {}};
    add({"fine_level1", std::string(kEnglish), hard});
    // The text has pages on both sides of the chosen one, so the choice has something to leave
    // out. The font is spelled out only because the options follow it.
    add({"second_page_only",
         pages_of(test::kFullPage.substr(0, 200), 3),
         small(18),
         fonts::kDefaultFont,
         {.only_page = 2}});
    add({"transparent",
         std::string(test::kFullPage.substr(0, 150)),
         small(19),
         fonts::kDefaultFont,
         {.transparent = true}});
    // Formulas taller than a row, which the rules pass between, with strikes at their usual size.
    Parameters ruled = test::application_defaults();
    ruled.strikethrough_probability = 0.3f;
    add({"ruled_tall_math", std::string(kTallMath), ruled});
    Parameters homework = test::assistant_homework();
    homework.underlined = true;
    add({"homework_tall_math", std::string(kTallMath), homework, fonts::kHomeworkFont});
    return result;
}

// One digest runs over all pages in the order they arrive, so a change on any page changes the
// label. Hashing decoded pixels instead of PNG bytes lets the compression change without a
// difference, while an encoder that altered a pixel would still show.
void page_digest(benchmark::State& state, const Case& item) {
    const RenderJob job = test::sample_job(item.text, item.params, item.font);
    for (auto _ : state) {
        // Started afresh in each iteration, so the label covers one rendering of the job.
        Sha256 digest;
        const auto hash = [&](std::uint64_t, RgbaImage&& page) -> Result<> {
            const Bytes png = TRY(exporting::encode_png(page));
            digest.update(TRY(imaging::decode_image_limited(png, test::kImageLimits)).bytes());
            return {};
        };
        const auto pages = test::must(render_pages(job, {}, item.options, PageSink{hash})).count;
        state.counters["pages"] = static_cast<double>(pages);
        state.SetLabel(digest.finish_hex());
    }
}

// Initializing this constant registers the cases before main runs them, as their list is built at
// run time. Each lambda takes over its case and keeps it alive until the benchmark runs. Names
// come out like page_digest/0_default_chinese.
const bool kRegistered = [] {
    int index = 0;
    for (Case& item : cases()) {
        const std::string name = "page_digest/" + std::to_string(index++) + "_" + item.name;
        benchmark::RegisterBenchmark(
            name.c_str(),
            [item = std::move(item)](benchmark::State& state) { page_digest(state, item); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace talvine::render
