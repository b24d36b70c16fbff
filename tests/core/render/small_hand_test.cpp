#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/render/fixture.hpp"
#include "support/ruled_sheet.hpp"

namespace talvine::render {
namespace {

using namespace test;
using fine_edit::FineGlyphImage;

/// Characters of many strokes, and some that read as others when a stroke strays.
constexpr std::string_view kManyStrokes = "荷塘露霞藏疆警赢鬓攀躁覆餐嚣颤来学空行此加三曲溶质量";

/// The middle of the ink on the page, weighed by its coverage.
std::array<double, 2> ink_centre(const FineGlyphImage& image) {
    double x = 0;
    double y = 0;
    double weight = 0;
    for (std::uint32_t row = 0; row < image.coverage.height; ++row) {
        for (std::uint32_t column = 0; column < image.coverage.width; ++column) {
            const double value = image.coverage.at(column, row);
            x += value * (image.x + column);
            y += value * (image.y + row);
            weight += value;
        }
    }
    return {x / weight, y / weight};
}

/// The share of the body of a written character that lies away from where the steady hand puts
/// it, by more than `reach` pixels: the strokes that came off the character. The character as a
/// whole may stand elsewhere, as the lines on ruled paper are fitted to their ink.
double share_astray(const FineGlyphImage& written, const FineGlyphImage& steady, int reach) {
    const auto [written_x, written_y] = ink_centre(written);
    const auto [steady_x, steady_y] = ink_centre(steady);
    const auto shift_x = static_cast<std::int64_t>(std::lround(steady_x - written_x));
    const auto shift_y = static_cast<std::int64_t>(std::lround(steady_y - written_y));
    const auto covered = [&](std::int64_t x, std::int64_t y) {
        for (std::int64_t dy = -reach; dy <= reach; ++dy) {
            for (std::int64_t dx = -reach; dx <= reach; ++dx) {
                if (dx * dx + dy * dy > reach * reach) continue;
                if (steady.coverage.at_or(x + dx - steady.x, y + dy - steady.y) >= 64) return true;
            }
        }
        return false;
    };
    int body = 0;
    int astray = 0;
    for (std::uint32_t row = 0; row < written.coverage.height; ++row) {
        for (std::uint32_t column = 0; column < written.coverage.width; ++column) {
            if (written.coverage.at(column, row) < InkCoverage::kSolid) continue;
            ++body;
            if (!covered(written.x + column + shift_x, written.y + row + shift_y)) ++astray;
        }
    }
    return body == 0 ? 0 : static_cast<double>(astray) / body;
}

RenderJob writing_job(float size, bool photographed, std::uint64_t seed) {
    Parameters params;
    params.font_size = size;
    params.seed = seed;
    params.strikethrough_probability = 0;
    if (photographed) {
        // As the desktop and the engine write on a sheet whose rulings they found.
        const RuledSheet sheet = photographed_sheet();
        params.line_spacing = sheet.spacing;
        params.left_margin = params.right_margin = sheet.side_margin + sheet.desk;
        params.top_margin = sheet.first_line - sheet.spacing;
        params.background_ruled = true;
        RenderJob job = sample_job(std::string(kManyStrokes), params);
        job.background = must(exporting::encode_png(sheet.draw()));
        return job;
    }
    params.line_spacing = std::round(size * 1.6f);
    params.width = 1200;
    params.height = 900;
    return sample_job(std::string(kManyStrokes), params);
}

/// The largest share of a character that strays, over a few seeds.
double worst_astray(float size, bool photographed) {
    double worst = 0;
    for (const std::uint64_t seed : {1, 2}) {
        RenderJob job = writing_job(size, photographed, seed);
        const std::vector<Glyphs> written = page_glyphs(job);
        job.params.perturb_x_sigma = job.params.perturb_y_sigma = job.params.perturb_theta_sigma =
            0;
        const std::vector<Glyphs> steady = page_glyphs(job);
        std::map<std::uint32_t, const FineGlyphImage*> by_id;
        for (const FineGlyphImage& image : steady.at(0))
            by_id[image.id] = &image;
        EXPECT_EQ(by_id.size(), written.at(0).size());
        // About half the width of a stroke.
        const int reach = static_cast<int>(std::ceil(0.04f * size));
        for (const FineGlyphImage& image : written.at(0)) {
            worst = std::max(worst, share_astray(image, *by_id.at(image.id), reach));
        }
    }
    return worst;
}

TEST(SmallWriting, KeepsEveryCharacterWhole) {
    // At the default size a few pixels of a character's body leave it, at the ends of turned
    // strokes; a stroke shifted off its character takes a third of it and more.
    constexpr double kMostAstray = 0.1;
    const std::pair<float, bool> cases[] = {
        {24, false}, {35, false}, {60, false}, {124, false}, {24, true}, {35, true},
    };
    for (const auto& [size, photographed] : cases) {
        EXPECT_LE(worst_astray(size, photographed), kMostAstray)
            << "size " << size << (photographed ? ", photographed sheet" : ", plain paper");
    }
}

}  // namespace
}  // namespace talvine::render
