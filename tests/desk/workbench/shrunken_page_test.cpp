#include <QThreadPool>
#include <algorithm>

#include "base/base64.hpp"
#include "core/export/png.hpp"
#include "core/render/ink/paper_page.hpp"
#include "desk/preview/page/page_view.hpp"
#include "desk/preview/preview_pager.hpp"
#include "desk/workbench/workbench_fixture.hpp"
#include "support/desk/ruling_darkness.hpp"

namespace talvine::test {
namespace {

using namespace desk;

constexpr std::uint32_t kPageWidth = 2481;
constexpr std::uint32_t kPageHeight = 3507;

using ShrunkenPage = WorkbenchFixture<>;

// A page shown about four times smaller than it is must keep every row of a thin ruling in the
// average, so that no ruling comes out paler than the others.
TEST_F(ShrunkenPage, EveryRulingIsAsDarkAsTheOthers) {
    Parameters underlined;
    underlined.underlined = true;
    const RgbaImage paper = render::ink::new_paper_page(kPageWidth, kPageHeight, underlined);
    const std::string reply =
        R"({"images":[")" + base64_encode(*exporting::encode_png(paper)) + R"("]})";
    engine->answer("result", reply);

    write("春眠不觉晓");
    for (const int width : {900, 950, 1000, 1100}) {
        SCOPED_TRACE(width);
        window.resizeTo({width, 900});
        run("generate-preview");
        // The page is decoded and shrunk in the background.
        for (int round = 0; round < 2; ++round) {
            settle();
            QThreadPool::globalInstance()->waitForDone();
        }
        settle();
        const auto* pager =
            dynamic_cast<PreviewPager*>(window.get("preview-pager")->parentWidget());
        const PageView* view = pager->currentView();
        const QImage shot = window.grab().toImage();
        const QRectF page = view->pageRect().translated(view->mapTo(&window, QPoint()));
        ASSERT_LT(page.width() / kPageWidth, 0.3);

        const std::vector<double> darkness =
            rulingDarkness(shot, page, QRect(view->mapTo(&window, QPoint()), view->size()), paper);
        ASSERT_GT(darkness.size(), 10);
        const auto [palest, darkest] = std::ranges::minmax(darkness);
        EXPECT_GT(palest, 0.95 * darkest) << "palest " << palest << ", darkest " << darkest;
    }
}

}  // namespace
}  // namespace talvine::test
