// The SHA-256 of the pixels of every page of seeded jobs on lined paper, where the line fit moves
// glyphs between the rules, as each benchmark's label: every hand on every kind of lined paper, in
// prose, formulas, nested fractions, chemistry, tables, drawings and struck slips, and the settings
// that stretch the fit. A change meant to keep every page as it was shows none when the labels of
// two builds are the same:
//   pages_bench --benchmark_filter=ruled_digest > before.txt   (and so after, then compare)

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/sha256.hpp"
#include "core/fine_edit/level.hpp"
#include "support/render/sample_job.hpp"
#include "support/render/styles.hpp"
#include "support/results.hpp"

namespace talvine::render {
namespace {

struct Text {
    std::string_view name;
    std::string_view text;
};

constexpr auto kTexts = std::to_array<Text>({
    {"prose",
     "曲曲折折的荷塘上面，弥望的是田田的叶子。叶子出水很高，像亭亭的舞女的裙。"
     "层层的叶子中间，零星地点缀着些白花，有袅娜地开着的，有羞涩地打着朵儿的。"},
    {"english",
     "The fog had not lifted by the time the ferry reached the island, and the "
     "harbour lay grey and quiet; \"Will you remember the way?\" she asked, jumping."},
    {"formulas",
     "设 f(x) = (a+b)/(c+d) + x^{2}，则 a/b_{1} 与 1/f(x) f(x)/2 相等。\n"
     "x_{1} = 1，x_{2} = 2，S = πr²，√{x + 1} ≤ ⟦ box: a + b ⟧。"},
    {"fractions",
     "解：x = ((3 + (1)/(2))/(5 − (2)/(3)))/4，所以 y = (((2)/(5))/((7)/(9)))/((1)/(3)) 成立。\n"
     "又 z = ((a)/(b + (c)/(d + (e)/(f))))/(g)，w = ((1)/(2 + (3)/(4 + (5)/(6))))/(7)。"},
    {"signs",
     "由题意 = ((1 + (2)/(3))/(4))/5，故 ⟦ box: x + 1 ⟧ ≤ ((a)/(b))/((c)/(d))，而 "
     "A = ⟦ pmatrix: 1 ; 2 ; 3 ; 4 ⟧。\n得 ⟦ box: (a)/(b) ⟧ + ((1)/(2))/3 = y，"
     "⟦ box: ((1)/(2))/((3)/(4)) ⟧ 成立。"},
    {"chemistry", "水的化学式是H₂O，二氧化碳是CO₂。\n2H₂ + O₂ = 2H₂O，CaCO₃ → CaO + CO₂↑"},
    {"tables",
     "设矩阵 A_{1} = ⟦ pmatrix: 1 ; 2 ; 3 ⟧，其中 a_{1} = 1，H₂O\n"
     "⟦ ── ; | 时间t | 1 | 2 | 3 | 4 | ; ── ; | 路程s | 5 | 20 | 45 | 80 | ; ── ⟧\n"
     "B = ⟦ matrix: 1, 2 ; 3, 4 ⟧ 与 f(x) = ⟦ cases: x, x > 0 ; 0, x ≤ 0 ⟧\n"
     "T = ⟦ pmatrix: 1 ; 2 ; 3 ; 4 ; 5 ; 6 ; 7 ; 8 ; 9 ⟧ 完"},
    {"circuit",
     "如图：\n\\begin{circuitikz}[american]\\draw (0,0) to[battery, l=$E$] (0,2) "
     "to[R=$R$, i>^=$I$] (4,2) to[C=$C_1$, *-*] (4,0) -- (0,0) node[ground]{};"
     "\\end{circuitikz}\n求电流的大小"},
});

struct Paper {
    std::string_view name;
    void (*set)(Parameters&);
};

constexpr auto kPapers = std::to_array<Paper>({
    {"underlined", [](Parameters& p) { p.underlined = true; }},
    {"ruled", [](Parameters& p) { p.background_ruled = true; }},
    {"grid", [](Parameters& p) { p.paper_pattern = PaperPattern::grid; }},
    {"grid_layout",
     [](Parameters& p) {
         p.paper_pattern = PaperPattern::grid;
         p.grid_layout = true;
     }},
    {"homework",
     [](Parameters& p) {
         p.layout_style = LayoutStyle::homework;
         p.underlined = true;
     }},
    {"guided",
     [](Parameters& p) {
         p.background_ruled = true;
         p.guided_rows = true;
     }},
    {"homework_guided",
     [](Parameters& p) {
         p.layout_style = LayoutStyle::homework;
         p.background_ruled = true;
         p.guided_rows = true;
     }},
    {"plain", [](Parameters&) {}},
});

/// A small sheet at the assistant's size, struck now and then.
Parameters sheet(std::uint64_t seed) {
    Parameters params = test::assistant_style();
    params.strikethrough_probability = 0.05f;
    params.seed = seed;
    return params;
}

/// The sheet on the paper of that name.
Parameters on_paper(std::string_view name, std::uint64_t seed) {
    Parameters params = sheet(seed);
    for (const Paper& paper : kPapers) {
        if (paper.name == name) paper.set(params);
    }
    return params;
}

std::string text_named(std::string_view name) {
    for (const Text& text : kTexts) {
        if (text.name == name) return std::string(text.text);
    }
    return {};
}

struct Case {
    std::string name;
    std::string text;
    Parameters params;
    std::string_view font;
};

std::vector<Case> cases() {
    std::vector<Case> result;
    std::uint64_t seed = 0;
    for (const std::string_view font : test::kShippedHands) {
        for (const Paper& paper : kPapers) {
            for (const Text& text : kTexts) {
                Parameters params = sheet(++seed);
                paper.set(params);
                result.push_back({fmt::format("{}/{}/{}", font, paper.name, text.name),
                                  std::string(text.text), params, font});
            }
        }
    }
    // The desktop's ruled page at its size, and that size on a photographed sheet's rules.
    for (const Text& text : kTexts) {
        Parameters desktop = test::application_defaults();
        desktop.strikethrough_probability = 0.05f;
        desktop.seed = ++seed;
        result.push_back({fmt::format("desktop/{}", text.name), std::string(text.text), desktop,
                          fonts::kDefaultFont});
        Parameters photo = test::application_defaults_at(40);
        photo.seed = ++seed;
        result.push_back({fmt::format("desktop_at_40/{}", text.name), std::string(text.text), photo,
                          fonts::kDefaultFont});
    }
    // Settings that stretch the fit: a large shift, large and small sizes, a strike on everything,
    // and the glyphs kept apart for fine edits at the current and at an older level.
    struct Stretch {
        std::string_view name;
        void (*set)(Parameters&);
    };
    const auto stretches = std::to_array<Stretch>({
        {"shift_50", [](Parameters& p) { p.perturb_y_sigma = 50; }},
        {"shift_10000", [](Parameters& p) { p.perturb_y_sigma = 10000; }},
        {"size_200",
         [](Parameters& p) {
             p.font_size = 200;
             p.line_spacing = 260;
         }},
        {"size_2048",
         [](Parameters& p) {
             p.font_size = 2048;
             p.line_spacing = 2048;
             p.width = 2481;
             p.height = 3507;
         }},
        {"size_16",
         [](Parameters& p) {
             p.font_size = 16;
             p.line_spacing = 26;
         }},
        {"struck", [](Parameters& p) { p.strikethrough_probability = 1; }},
        {"size_sigma", [](Parameters& p) { p.font_size_sigma = 10000; }},
        {"fine_edit", [](Parameters& p) { p.fine_edit = true; }},
    });
    for (const Stretch& stretch : stretches) {
        for (const std::string_view paper : {"underlined", "homework", "guided"}) {
            for (const std::string_view text : {"prose", "fractions", "tables"}) {
                Parameters params = on_paper(paper, ++seed);
                stretch.set(params);
                result.push_back({fmt::format("{}/{}/{}", stretch.name, paper, text),
                                  text_named(text), params, fonts::kDefaultFont});
            }
        }
    }
    // A formula taller than a row beside its sign and words, alone on its line, over many seeds.
    constexpr std::string_view kLines[] = {
        "解：原式 = (1/2 + 1/3)/(1 − 1/6) = 1",
        "x₁ = ((1/2) + (1/3))/(1/6)，所以 a_{n} = 6",
        "x = (−b ± √(b^{2} − 4ac))/(2a)",
        "x = (a + b/c)/(d + e) 与 y = 1/(1 + 1/x)",
        "x = (3 ± √(9 − 8))/2，得 ⟦box: x₁ = 1，x₂ = 2⟧",
    };
    for (const std::string_view font : test::kShippedHands) {
        for (const bool homework : {false, true}) {
            for (std::size_t line = 0; line < std::size(kLines); ++line) {
                for (const std::uint64_t each : {1, 2, 3, 4}) {
                    Parameters params =
                        homework ? test::assistant_homework() : test::assistant_style();
                    params.underlined = true;
                    params.seed = each;
                    result.push_back({fmt::format("line{}/{}/{}/{}", line, font,
                                                  homework ? "homework" : "underlined", each),
                                      std::string(kLines[line]), params, font});
                }
            }
        }
    }
    for (const std::string_view paper : {"underlined", "guided"}) {
        for (const std::string_view text : {"english", "formulas", "fractions"}) {
            Parameters params = on_paper(paper, ++seed);
            const std::string body = text_named(text);
            params.fine_edit = true;
            params.fine_edits = Adjustments{fine_edit::compute_fine_key(body, params, 1), {}};
            result.push_back(
                {fmt::format("fine_level1/{}/{}", paper, text), body, params, fonts::kDefaultFont});
        }
    }
    // Rules a pitch apart that is not whole pixels, which the rounding of a row's band, of the rows
    // it takes and of where its rules lie each round their own way: below and above the half.
    for (const float pitch : {56.4f, 56.6f}) {
        for (const std::string_view paper : {"underlined", "homework", "guided"}) {
            for (const std::string_view text : {"prose", "signs", "fractions", "tables"}) {
                Parameters params = on_paper(paper, ++seed);
                params.line_spacing = pitch;
                result.push_back({fmt::format("pitch_{}/{}/{}", pitch, paper, text),
                                  text_named(text), params, fonts::kDefaultFont});
            }
        }
    }
    return result;
}

void ruled_digest(benchmark::State& state, const Case& item) {
    const RenderJob job = test::sample_job(item.text, item.params, item.font);
    for (auto _ : state) {
        Sha256 digest;
        const auto hash = [&](std::uint64_t, RgbaImage&& page) -> Result<> {
            digest.update(page.bytes());
            return {};
        };
        const auto rendered = render_pages(job, {}, {}, PageSink{hash});
        if (!rendered) {
            state.SetLabel(std::string(rendered.error().code));
            continue;
        }
        state.counters["pages"] = static_cast<double>(rendered->count);
        state.SetLabel(digest.finish_hex());
    }
}

const bool kRegistered = [] {
    for (Case& item : cases()) {
        const std::string name = "ruled_digest/" + item.name;
        benchmark::RegisterBenchmark(
            name.c_str(),
            [item = std::move(item)](benchmark::State& state) { ruled_digest(state, item); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace talvine::render
