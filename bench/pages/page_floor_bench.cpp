// The CPU time of a default page, text to PNG, beside its floor in the same run: FreeType rendering
// the page's characters at the page's size and blending them onto a page filled afresh in the
// memory of the one before, which is then encoded as PNG by our encoder.
//   pages_bench --benchmark_filter=page_beside_floor

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <ctime>
#include <memory>

#include "base/utf.hpp"
#include "core/export/png.hpp"
#include "core/imaging/blend.hpp"
#include "platform/file.hpp"
#include "support/paths.hpp"
#include "support/render/sample_job.hpp"
#include "support/results.hpp"

namespace talvine::render {
namespace {

constexpr std::uint32_t kWidth = 2481;
constexpr std::uint32_t kHeight = 3507;
constexpr std::int64_t kMargin = 50;
constexpr std::int64_t kLineSpacing = 200;

double cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// The default font, opened once, as a job's font set is.
class Face {
public:
    explicit Face(float size)
        : bytes_(platform::read_file(test::font_assets_dir() / fonts::kDefaultFont).value()) {
        FT_Init_FreeType(&library_);
        FT_New_Memory_Face(library_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_);
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
    }
    ~Face() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    /// Renders each character and blends it in black where a plain line breaker would put it.
    ///
    /// Its loops are kept on the same cache lines whatever else the program holds: where they
    /// fall moves the floor by a tenth from one build to the next.
    [[gnu::noinline, gnu::aligned(64)]] void write(RgbaImage& page, std::string_view text) const {
        std::int64_t pen_x = kMargin;
        std::int64_t baseline = kMargin + kLineSpacing;
        for (std::size_t offset = 0; offset < text.size();) {
            const char32_t code = next_code_point(text, offset);
            if (FT_Load_Char(face_, code, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot glyph = face_->glyph;
            const std::int64_t advance = glyph->advance.x >> 6;
            if (pen_x + advance > kWidth - kMargin) {
                pen_x = kMargin;
                baseline += kLineSpacing;
            }
            blend(page, glyph->bitmap, pen_x + glyph->bitmap_left, baseline - glyph->bitmap_top);
            pen_x += advance;
        }
    }

private:
    static void blend(RgbaImage& page, const FT_Bitmap& bitmap, std::int64_t left,
                      std::int64_t top) {
        for (std::uint32_t row = 0; row < bitmap.rows; ++row) {
            const unsigned char* coverage = bitmap.buffer + std::int64_t{row} * bitmap.pitch;
            for (std::uint32_t column = 0; column < bitmap.width; ++column) {
                const std::int64_t x = left + column;
                const std::int64_t y = top + row;
                if (coverage[column] == 0 || !page.contains(x, y)) continue;
                imaging::blend_coverage(page.at(x, y), kOpaqueBlack, coverage[column]);
            }
        }
    }

    Bytes bytes_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

void page_beside_floor(benchmark::State& state, std::string_view text) {
    Parameters params;
    params.width = kWidth;
    params.height = kHeight;
    const RenderJob job = test::sample_job(std::string(text), params);
    const Face face(params.font_size);
    const PageSink encode{[](std::uint64_t, RgbaImage&& page) -> Result<> {
        benchmark::DoNotOptimize(TRY(exporting::encode_png(page)));
        return {};
    }};
    RgbaImage page(kWidth, kHeight);
    double page_ms = 0;
    double floor_ms = 0;
    for (auto _ : state) {
        const double start = cpu_ms();
        const std::uint64_t pages = test::must(render_pages(job, {}, {}, encode)).count;
        const double rendered = cpu_ms();
        fill_pixels(page.pixels, kOpaqueWhite);
        face.write(page, text);
        benchmark::DoNotOptimize(test::must(exporting::encode_png(page)));
        const double floored = cpu_ms();
        if (pages != 1) state.SkipWithError("the text is not one page");
        page_ms += rendered - start;
        floor_ms += floored - rendered;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["page_ms"] = page_ms / runs;
    state.counters["floor_ms"] = floor_ms / runs;
    state.counters["page_per_floor"] = page_ms / floor_ms;
}

BENCHMARK_CAPTURE(page_beside_floor, chinese, test::kFullPage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_beside_floor, english, test::kFullEnglishPage)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvine::render
