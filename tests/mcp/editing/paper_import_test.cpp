#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/export/png.hpp"
#include "mcp/limits.hpp"
#include "mcp/paper/import.hpp"
#include "mcp/paper/scene.hpp"
#include "mcp/refusal.hpp"
#include "support/results.hpp"
#include "support/ruled_sheet.hpp"
#include "support/temp_dir.hpp"

namespace talvine::mcp::paper {
namespace {

using inputs::PaperMode;
using inputs::PaperScene;
using test::must;
using test::refusal;
using test::RuledSheet;

class PaperImport : public testing::Test {
protected:
    Result<ImportedPaper> import(const RgbaImage& image, PaperRequest request = {}) {
        file = must(exporting::encode_png(image));
        request.path = dir.write("paper.png", as_text(file));
        request.font_size = 34;
        return import_paper(request);
    }

    test::TempDir dir;
    Bytes file;
};

TEST_F(PaperImport, ASkewedPhotoIsKeptWithAProjectionOrStraightenedAndItsRowsGuideTheWriting) {
    const RgbaImage photo = RuledSheet{.skew_degrees = 2}.draw();
    const ImportedPaper kept = must(import(photo));
    EXPECT_EQ(kept.image, file);
    EXPECT_TRUE(kept.layout.ruled && kept.layout.projection && kept.edge_samples);
    EXPECT_EQ(kept.layout.photo_size, (std::array{photo.width, photo.height}));
    EXPECT_EQ(kept.layout.line_spacing, 40);
    EXPECT_EQ(kept.layout.scene, PaperScene::Photographed);
    EXPECT_TRUE(kept.layout.guided_rows);

    const ImportedPaper flat = must(import(photo, {.mode = PaperMode::Flatten}));
    EXPECT_NE(flat.image, file);
    EXPECT_FALSE(flat.layout.projection || flat.layout.photo_size);
    EXPECT_EQ(flat.edge_samples->width, flat.layout.width);
    EXPECT_TRUE(flat.layout.guided_rows);

    // Artwork is composed freely, rulings or not.
    const PaperLayout artwork =
        must(import(photo, {.mode = PaperMode::Flatten, .scene = PaperScene::Artwork})).layout;
    EXPECT_TRUE(artwork.ruled);
    EXPECT_FALSE(artwork.guided_rows);
}

TEST_F(PaperImport, LevelRowsGuideTheWritingAndTheLightDecidesTheScene) {
    const PaperLayout even = must(import(RuledSheet{}.draw())).layout;
    EXPECT_EQ(even.scene, PaperScene::CleanNotes);
    EXPECT_EQ(even.scene_source, SceneSource::MeasuredFlatPaper);
    EXPECT_TRUE(even.guided_rows);

    const PaperLayout shaded = must(import(RuledSheet{.shadow = 40}.draw())).layout;
    EXPECT_EQ(shaded.scene, PaperScene::Photographed);
    EXPECT_EQ(shaded.scene_source, SceneSource::ConservativeFallback);
    EXPECT_TRUE(shaded.guided_rows);
}

TEST_F(PaperImport, ArtworkAndBlankPaperGetMarginsFromTheirSize) {
    PaperLayout expected{.scene = PaperScene::Artwork,
                         .scene_source = SceneSource::Requested,
                         .width = 600,
                         .height = 800,
                         .line_spacing = 56,
                         .left = 50,
                         .right = 50,
                         .top = 44,
                         .bottom = 44};
    const ImportedPaper artwork = must(import(RuledSheet{}.draw(), {.scene = PaperScene::Artwork}));
    EXPECT_EQ(artwork.layout, expected);
    EXPECT_FALSE(artwork.edge_samples);

    expected.scene = PaperScene::Photographed;
    expected.scene_source = SceneSource::ConservativeFallback;
    EXPECT_EQ(must(import(RgbaImage(600, 800, kOpaqueWhite))).layout, expected);
}

TEST_F(PaperImport, RefusesWhatIsNoPaperToWriteOn) {
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    for (const auto& path : {dir / "pipe.png", dir / "missing.png", dir.path(), {"paper.png"}}) {
        EXPECT_THAT(refusal(import_paper({.path = path})),
                    testing::StartsWith("paper_path must be an absolute path"));
    }
    const auto large = dir.write("large.png", "");
    std::filesystem::resize_file(large, kLimits.max_file_bytes + 1);
    EXPECT_EQ(refusal(import_paper({.path = large})), "Paper image exceeds the file size limit");

    const RgbaImage scrap(20, 20, kOpaqueWhite);
    EXPECT_EQ(refusal(import(scrap,
                             {.mode = PaperMode::Flatten, .guides = std::vector<inputs::Guide>{}})),
              "paper_guides require photo mode");
    EXPECT_FALSE(import(scrap, {.scene = PaperScene::Artwork}));
}

TEST(PaperScene, CleanNotesAreSharpEverywhereAndOfOneColour) {
    const auto scene = [](float edge_width, std::uint32_t rows_with_print, std::uint8_t corner) {
        focus::PaperEdgeSamples edges;
        for (std::uint32_t cell = 0; cell < 4; ++cell) {
            edges.samples.push_back({.column = cell,
                                     .row = cell % rows_with_print,
                                     .median_edge_width_px = edge_width});
        }
        // Transparent pixels count as white paper.
        RgbaImage image(56, 56);
        for (std::uint32_t y = 42; y < 56; ++y) {
            std::ranges::fill(image.row(y).subspan(42), Rgba{255, 255, corner, 255});
        }
        return check_cell_grid(edges, image);
    };
    EXPECT_EQ(scene(1.9f, 4, 243), PaperScene::CleanNotes);
    EXPECT_EQ(scene(2.0f, 4, 243), PaperScene::Photographed);
    EXPECT_EQ(scene(1.9f, 3, 243), PaperScene::Photographed);
    EXPECT_EQ(scene(1.9f, 4, 242), PaperScene::Photographed);
}

}  // namespace
}  // namespace talvine::mcp::paper
