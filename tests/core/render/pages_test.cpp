/*
 * Renders small sample jobs through render_pages and checks which pages come out, what ink they
 * carry and which jobs are refused. The helpers at the top feed a job to one kind of sink: counted
 * reduces a run to a short string, packets collects layered pages, and page_images from the
 * fixture supplies finished images. Many tests render one job twice with a single parameter
 * changed and compare the images pixel for pixel, so they rely on a run being repeatable for a
 * given seed. A job is often changed step by step within a test, so later checks see the earlier
 * changes and their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/unicode.hpp"
#include "core/fonts/fallback_chain.hpp"
#include "core/imaging/decode.hpp"
#include "core/render/canvas.hpp"
#include "core/render/fixture.hpp"
#include "core/text/queries.hpp"
#include "platform/file.hpp"
#include "support/paths.hpp"

namespace talvine::render {
namespace {

using namespace test;

/// "2", or "2+" when the text goes on beyond the second page.
std::string counted(const RenderJob& job, const RenderOptions& options = {}) {
    // A failed run comes back as its outcome text, so a caller can compare a count and a refusal
    // in the same way. The sink makes no images for the caller to look at.
    const auto pages = render_pages(job, {}, options, CountingSink{});
    if (!pages) return outcome(pages);
    return std::to_string(pages->count) + (pages->text_goes_on ? "+" : "");
}

// An image without pixels counts as uniform in any color.
bool is_uniform(const RgbaImage& image, Rgba color) {
    return std::ranges::all_of(image.pixels, [&](Rgba pixel) { return pixel == color; });
}

/// Every way in which ink reaches a page, on at least three pages.
std::string mixed_text() {
    const std::string part = "春眠不觉晓，x² + 1/2 = √y\n⟦ a | b ; ── ; c | d ⟧\nNext line\n" +
                             inline_picture(labelled_frame()) + "\n";
    return part + part + part;
}

std::vector<LayeredPagePacket> packets(const RenderJob& job, std::string* log = nullptr) {
    std::vector<LayeredPagePacket> result;
    // Returns success after each event so that the run goes on. The log is optional, and both
    // callbacks write to it in the order in which they are called.
    const auto note = [&](const char* event, std::uint64_t number) {
        if (log) *log += event + std::to_string(number);
        return Result<>();
    };
    const PacketSink sink{
        .camera_exif = {},
        .accept_packet =
            [&](std::uint64_t index, LayeredPagePacket packet) {
                result.push_back(std::move(packet));
                return note("packet ", index);
            },
        .report_progress = [&](std::uint64_t done) { return note(", done ", done); },
    };
    // The sink's callbacks hold references to the locals above, so it must not be used after this
    // function returns.
    must(render_pages(job, {}, options_for(OutputKind::Layered, job.params), sink));
    return result;
}

RgbaImage decoded(const std::string& base64_png, const RenderJob& job) {
    return must(imaging::decode_image_limited(base64_decode(base64_png).value(), job.limits));
}

TEST(Pages, OnlyPagesWithContentAreMade) {
    // A break with nothing after it adds no page, and two breaks in a row add only one. The page
    // holds five lines: a sixth starts page 2. Eight empty lines before the single written one
    // would pass that bound, yet the count stays 1.
    const std::pair<std::string, std::string> cases[] = {
        {"", "1"},
        {"一\n---\n", "1"},
        {"一\n---\n---\n二", "2"},
        {"一\n二\n三\n四\n五", "1"},
        {"一\n二\n三\n四\n五\n六", "2"},
        {"\n\n\n\n\n\n\n\n一", "1"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(counted(sample_job(text, steady_page())), expected) << text;
    }
    // An empty text still yields one page, which is bare white paper.
    EXPECT_TRUE(is_uniform(page_images(sample_job("", small_page())).at(0), kOpaqueWhite));
}

TEST(Pages, APreviewAndAPageTargetStopTheJob) {
    RenderJob job = sample_job("一\n---\n二\n---\n三", small_page());
    // Stopping after two of three pages leaves text over, hence the plus.
    EXPECT_EQ(counted(job, {.page_target = 2}), "2+");
    job.params.full_preview = false;
    EXPECT_EQ(counted(job), "1+");
    for (const auto& [text, expected] :
         {std::pair("一\n二\n三\n四\n五", "1"), std::pair("一\n二\n三\n四\n五\n六", "1+")}) {
        RenderJob first = sample_job(text, steady_page());
        first.params.full_preview = false;
        // Five lines fill the first page exactly and nothing is left, so there is no plus; the
        // sixth line brings it.
        EXPECT_EQ(counted(first), expected) << text;
    }
    // Saving as PDF outweighs the preview: full_preview is still false here, yet all three pages
    // are counted.
    job.params.pdf_save = true;
    EXPECT_EQ(counted(job), "3");
    // A width missing beside a given height is refused in BadJobsAreRefused. With a target of 0
    // pages the run ends with success before that check.
    job.params.width.reset();
    EXPECT_EQ(counted(job, {.page_target = 0}), "0");
}

TEST(Pages, BadJobsAreRefused) {
    using Change = void (*)(RenderJob&);
    // The lambdas capture nothing, so they convert to plain function pointers and fit in one
    // table.
    const std::pair<Change, std::string> cases[] = {
        {[](RenderJob& j) { j.params.height.reset(); },
         "invalid_parameter: width 和 height 必须同时提供"},
        {[](RenderJob& j) { j.params.width = j.params.height = std::nullopt; },
         "missing_background: 缺少背景图"},
        {[](RenderJob& j) { j.params.left_margin = 450; },
         "invalid_layout: 纸张无法容纳当前字号和边距"},
        {[](RenderJob& j) { j.limits.max_text_chars = 1; }, "text_limit: 文本过长"},
        {[](RenderJob& j) {
             j.params.fine_edit = true;
             j.params.fine_edits = Adjustments{"no key", {}};
         },
         "invalid_parameter: fine_edits"},
        {[](RenderJob& j) { j.text = "![](AAA)"; }, "invalid_image: 插图不是有效的 Base64 数据"},
        {[](RenderJob& j) {
             // This data is both too large and malformed: nine letters are no whole Base64 length,
             // as 9 mod 4 is 1. The expected answer is the size error, so the size has to be
             // judged before the data is found invalid.
             j.text = "![](AAAA AAAA A)";
             j.limits.max_file_bytes = 3;
         },
         "upload_limit: 插图过大"},
    };
    for (const auto& [change, expected] : cases) {
        // A fresh job for each case keeps one change from hiding the next.
        RenderJob job = sample_job("一二", small_page());
        change(job);
        EXPECT_EQ(counted(job), expected);
    }
}

TEST(Pages, PagesBeforeALimitOrACancelStayWithTheSink) {
    RenderJob job = sample_job("一\n---\n二\n---\n三", small_page());
    job.limits.max_pages = 2;
    for (const bool cancels : {false, true}) {
        const CancelFlag cancel;
        std::vector<std::uint64_t> indexes;
        const PageSink sink{[&](std::uint64_t index, const RgbaImage&) {
            indexes.push_back(index);
            // The callback itself still reports success, so the run must end because it notices
            // the flag. That happens before a second page is delivered, whereas the limit lets two
            // pages through and fails at the third.
            if (cancels) cancel.request_cancel();
            return Result<>();
        }};
        EXPECT_EQ(outcome(render_pages(job, cancel, {}, sink)),
                  cancels ? "cancelled: 任务已取消" : "page_limit: 页数超出限制");
        EXPECT_EQ(indexes.size(), cancels ? 1U : 2U);
        // Indexes start at 0: the last is 0 after one page and 1 after two.
        EXPECT_EQ(indexes.back(), indexes.size() - 1);
    }
}

TEST(Pages, TheSeedAloneDecidesTheInk) {
    RenderJob job = sample_job(mixed_text(), small_page());
    const std::vector<RgbaImage> first = page_images(job);
    EXPECT_TRUE(page_images(job) == first);
    ++job.params.seed;
    EXPECT_FALSE(page_images(job) == first);
}

TEST(Pages, ASinglePageEqualsThatPageOfTheFullRun) {
    for (const auto flag :
         {&Parameters::underlined, &Parameters::ink_layers, &Parameters::fine_edit,
          &Parameters::transparent_background, &Parameters::monospaced}) {
        RenderJob job = sample_job(mixed_text(), small_page());
        job.params.strikethrough_probability = 0.1f;
        // Each flag is set alone on a new job, so a failure points to one way of drawing.
        job.params.*flag = true;
        const auto all = page_images(job, options_for(OutputKind::Zip, job.params));
        ASSERT_GE(all.size(), 3U);
        EXPECT_EQ(counted(job), std::to_string(all.size()));
        // preview_page counts from 1 and the vector from 0, so page 3 is all[2]. The size check
        // above has to come first. A page made alone matches only if skipped pages use up the same
        // random choices and line breaks as drawn ones.
        job.params.preview_page = 3;
        EXPECT_TRUE(page_images(job, options_for(OutputKind::Png, job.params)) ==
                    std::vector{all[2]});
    }
}

TEST(Pages, AFirstPageIsTheSameWhenTheFontsAreChosenWithoutParsingTheText) {
    // Notation and pictures, but no character that only the notation draws.
    std::string text;
    for (int part = 0; part < 6; ++part) {
        text += "春眠不觉晓，处处闻啼鸟。x + 1/(a+b) = y\nNext line, \"quoted\".\n" +
                inline_picture(labelled_frame()) + "\n";
    }
    RenderJob found = sample_job(text, small_page());
    found.params.full_preview = false;
    const fonts::FontRef& primary = found.fonts.fonts().front();
    // Ignorable characters need no glyph, so they do not count against the primary font.
    const auto drawn = [&](char32_t c) {
        return is_default_ignorable(c) || fonts::has_visible_glyph(*primary, c);
    };
    // Else the fonts are chosen by parsing the text in both ways.
    ASSERT_TRUE(std::ranges::all_of(text::possible_chars(text).value(), drawn));

    // The second set of fonts goes into a copy, because primary refers into the fonts of found,
    // which must stay as they are.
    RenderJob parsed = found;
    const std::vector<std::string> files(fonts::kNamedFallbackFonts.begin(),
                                         fonts::kNamedFallbackFonts.end());
    // This set is built from the characters that the parsed text requires, with the same primary
    // font, to stand against the one that sample_job chose.
    parsed.fonts = must(fonts::resolve_font_set(
        primary, text::required_chars(text), files,
        [](const std::string& name) -> Result<fonts::FontRef> {
            return fonts::parse_font(TRY(platform::read_file(font_assets_dir() / name)));
        }));
    const std::vector<RgbaImage> first = page_images(found);
    ASSERT_EQ(first.size(), 1U);
    EXPECT_TRUE(page_images(parsed) == first);
}

TEST(Pages, AreCountedAndMadeAloneAsInTheFullRunAfterACircuit) {
    // The hand turns a circuit, whose ground then hangs lower than it was measured, and the next
    // line starts below it: whether or not its page is kept, so that the page breaks stay put.
    const std::string figure =
        "如图：\n\\begin{circuitikz}[american]\\draw (0,0) to[R] (0,1) -- (2,1) -- (2,0) -- "
        "(0,0) node[ground]{};\\end{circuitikz}\n";
    RenderJob job = sample_job(figure + figure, small_page());
    // Spacing and seed both shift where the figures end, so the twelve combinations try the page
    // break at different distances from them.
    for (const float spacing : {48, 52, 56}) {
        for (const std::uint64_t seed : {1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "spacing " << spacing << ", seed " << seed);
            job.params.line_spacing = spacing;
            job.params.seed = seed;
            // The pass before left a page number here; without the reset the full run would be cut
            // down to that page.
            job.params.preview_page.reset();
            const auto all = page_images(job, options_for(OutputKind::Zip, job.params));
            EXPECT_EQ(counted(job), std::to_string(all.size()));
            // The last page depends on every break before it, so an error in a skipped page shows
            // up here.
            job.params.preview_page = all.size();
            EXPECT_TRUE(page_images(job, options_for(OutputKind::Png, job.params)) ==
                        std::vector{all.back()});
        }
    }
}

TEST(Pages, AreTheSameWithAndWithoutGlyphRecords) {
    RenderJob job = sample_job(mixed_text(), small_page());
    job.params.strikethrough_probability = 0.3f;
    // Writes to the shared job, so the opacity and thickness set further down reach the later
    // calls too.
    const auto pages = [&](bool fine_edit) {
        job.params.fine_edit = fine_edit;
        return page_images(job, options_for(OutputKind::Zip, job.params));
    };
    const std::vector<RgbaImage> plain = pages(false);
    ASSERT_GE(plain.size(), 3U);
    EXPECT_TRUE(pages(true) == plain);

    // The ink's look needs ink that is kept apart; without, a page is drawn in its fill alone.
    job.params.ink_opacity = 40;
    job.params.ink_thickness = 1;
    EXPECT_TRUE(pages(false) == plain);
    EXPECT_FALSE(pages(true) == plain);
}

TEST(Pages, ABackgroundPictureIsThePaperUnlessPagesAreTransparent) {
    constexpr Rgba kTint{0, 100, 200, 102};
    RenderJob job = sample_job("", small_page());
    // Both sizes are cleared together, since one alone is refused. The page then takes the 200 by
    // 150 of the background.
    job.params.width = job.params.height = std::nullopt;
    job.params.transparent_background = true;
    job.background = must(exporting::encode_png(RgbaImage(200, 150, kTint)));
    const auto page = [&](OutputKind kind) {
        return page_images(job, options_for(kind, job.params)).at(0);
    };
    EXPECT_TRUE(page(OutputKind::Png) == RgbaImage(200, 150));
    // The tint keeps its alpha here, although transparent pages are asked for: that wish holds for
    // the PNG above but not for the PDF.
    EXPECT_TRUE(is_uniform(page(OutputKind::Pdf), kTint));
    job.params.ink_layers = true;
    // With ink layers the paper is flattened onto white. Alpha 102 is 0.4, so red is 0.4 * 0 + 0.6
    // * 255 = 153, green 40 + 153 = 193 and blue 80 + 153 = 233.
    EXPECT_TRUE(is_uniform(page(OutputKind::Pdf), {153, 193, 233, 255}));
}

TEST(Pages, APhotoSceneReceivesTheInk) {
    Parameters params = steady_page();
    params.fine_edit = true;
    const imaging::PaperProjection projection = imaging::Rotated{0.1f, {300, 250}, {230, 180}};
    const RgbaImage photograph(600, 500, Rgba{230, 220, 200, 255});
    const RgbaImage page =
        page_images(sample_job("一二三", params),
                    {.transparent = true, .photo = PhotoScene{projection, photograph}})
            .at(0);
    EXPECT_EQ(page.width, photograph.width);
    // The photograph has a single color, so an equal pixel here means no ink at this point, and
    // the inequality below means ink elsewhere.
    EXPECT_EQ(page.at(300, 400), photograph.at(300, 400));
    EXPECT_FALSE(page == photograph);
}

TEST(Layers, InkIsKeptApartFromThePaperAndItsPictures) {
    RenderJob job =
        sample_job("一\n---\n二\n" + inline_picture(labelled_frame()) + "\n---\n三", small_page());
    // A packet sink is refused unless the job asks for ink layers.
    EXPECT_EQ(outcome(render_pages(job, {}, {}, PacketSink{})), "invalid_parameter: ink_layers");

    job.params.ink_layers = true;
    const std::vector<LayeredPagePacket> all = packets(job);
    ASSERT_EQ(all.size(), 3U);
    EXPECT_TRUE(is_uniform(decoded(all[0].paper, job), kOpaqueWhite));
    EXPECT_FALSE(is_uniform(decoded(all[0].ink.value(), job), Rgba{}));
    // The picture belongs to the paper of page 2, so that paper differs, while the bare papers of
    // pages 1 and 3 are encoded alike.
    EXPECT_NE(all[1].paper, all[0].paper);
    EXPECT_EQ(all[2].paper, all[0].paper);
    EXPECT_FALSE(all[0].fine || all[0].camera_exif);

    job.params.preview_page = 2;
    std::string log;
    EXPECT_EQ(packets(job, &log).at(0).ink, all[1].ink);
    // The packet index counts the pages delivered, from 0, but progress counts the pages passed,
    // so page 2 made alone gives 0 and 2.
    EXPECT_EQ(log, "packet 0, done 2");
}

TEST(FineEdits, AreAppliedOnlyUnderTheKeyOfTheirLayout) {
    RenderJob job = sample_job("春眠", small_page());
    job.params.fine_edit = true;
    // The key and the glyph ids must come from a run of this same job, as edits refer to them.
    const fine_edit::FinePage fine = packets(job).at(0).fine.value();
    ASSERT_EQ(fine.glyphs.size(), 2U);
    const RgbaImage unedited = page_images(job).at(0);

    Adjustment moved;
    moved.id = fine.glyphs[1].id;
    moved.dy = 200;
    job.params.fine_edits = Adjustments{fine.key, {moved}};
    EXPECT_FALSE(is_uniform(page_images(job).at(0).crop(0, 200, 460, 160), kOpaqueWhite));
    // The edits stay in place and only their key changes, so a page equal to the unedited one
    // shows that a key of another layout switches them off.
    job.params.fine_edits->key = std::string(64, '0');
    EXPECT_TRUE(page_images(job).at(0) == unedited);
}

TEST(FineEdits, ChangeOnlyTheOldAndTheNewBoxOfTheirGlyphAtAnyLevel) {
    for (const fine_edit::FineLevel level : {1, 4, 9}) {
        RenderJob job = sample_job("春眠不", small_page());
        job.params.fine_edit = true;
        // A key without any edits selects the level and moves nothing, so the glyph's box and the
        // image before the move come from the same layout as the edited page.
        job.params.fine_edits =
            Adjustments{fine_edit::compute_fine_key(job.text, job.params, level)};
        // The middle one of three glyphs has a neighbor on either side that a careless redraw
        // could touch.
        const fine_edit::FineGlyph glyph = packets(job).at(0).fine.value().glyphs.at(1);
        const RgbaImage before = page_images(job).at(0);

        constexpr int kMove = 200;
        job.params.fine_edits->glyphs = {{.id = glyph.id, .dy = kMove}};
        RgbaImage after = page_images(job).at(0);
        EXPECT_FALSE(after == before) << +level;
        // Puts the old pixels back in both boxes; whatever still differs was changed outside them.
        // A glyph at y 60 with height 30 would restore rows 60 to 89 and 260 to 289.
        for (int y = glyph.y; y < glyph.y + static_cast<int>(glyph.height); ++y) {
            for (const int row : {y, y + kMove}) {
                std::copy_n(&before.at(glyph.x, row), glyph.width, &after.at(glyph.x, row));
            }
        }
        EXPECT_TRUE(after == before) << +level;
    }
}

TEST(FineEdits, EachPageHasAnInkBudget) {
    RenderJob job = sample_job("", small_page());
    job.params.fine_edit = true;
    const RenderOptions options;
    const Sink sink = CountingSink{};
    const CancelFlag cancel;
    Canvas canvas(RgbaImage(1, 1), job, job.params, options, sink, cancel);
    const auto push = [&](std::uint32_t bytes) {
        // One row high, so the width alone sets how much of the budget an item takes.
        fine_edit::FineGlyphImage item;
        item.coverage = InkCoverage(bytes, 1);
        return outcome(canvas.push_item(std::move(item)));
    };
    // The budget may be filled to the last byte. One more is refused, and starting the next page
    // frees the whole budget again.
    EXPECT_EQ(push(32'000'000), "ok");
    EXPECT_EQ(push(1), "invalid_layout: 当前页的墨迹超过内存预算");
    canvas.start_next_page();
    EXPECT_EQ(push(1), "ok");
}

}  // namespace
}  // namespace talvine::render
