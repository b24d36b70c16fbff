#include <QThreadPool>
#include <algorithm>

#include "base/base64.hpp"
#include "core/export/png.hpp"
#include "core/render/ink/paper_page.hpp"
#include "desk/preview/page/page_view.hpp"
#include "desk/preview/preview_pager.hpp"
#include "desk/workbench/workbench_fixture.hpp"

namespace talvine::test {
namespace {

using namespace desk;

constexpr std::uint32_t kPageWidth = 2481;
constexpr std::uint32_t kPageHeight = 3507;

/// The middle of each underline, in page pixels.
std::vector<double> rulingsOf(const RgbaImage& page) {
    std::vector<double> middles;
    const std::uint32_t x = page.width / 2;
    for (std::uint32_t y = 0; y < page.height; ++y) {
        if (page.at(x, y).r > 128) continue;
        const std::uint32_t top = y;
        while (y + 1 < page.height && page.at(x, y + 1).r <= 128) {
            ++y;
        }
        middles.push_back((top + y + 1) / 2.0);
    }
    return middles;
}

/// In screen pixels, on either side of a ruling: more than a shrunk ruling spreads over.
constexpr int kReach = 4;

/// The darkness of the rows around `middle`, summed, and averaged over the columns.
double darknessAround(const QImage& shot, int left, int right, double middle) {
    double sum = 0;
    for (int y = qRound(middle) - kReach; y <= qRound(middle) + kReach; ++y) {
        for (int x = left; x < right; ++x) {
            sum += 255 - qGray(shot.pixel(x, y));
        }
    }
    return sum / (right - left);
}

using ShrunkenPage = WorkbenchFixture<>;

// A page shown about four times smaller than it is must keep every row of a thin ruling in the
// average, so that no ruling comes out paler than the others.
TEST_F(ShrunkenPage, EveryRulingIsAsDarkAsTheOthers) {
    Parameters underlined;
    underlined.underlined = true;
    const RgbaImage paper = render::ink::new_paper_page(kPageWidth, kPageHeight, underlined);
    const std::vector<double> rulings = rulingsOf(paper);
    ASSERT_GT(rulings.size(), 10);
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
        const double scale = page.width() / kPageWidth;
        ASSERT_LT(scale, 0.3);

        const QRect shown = QRect(view->mapTo(&window, QPoint()), view->size()) & shot.rect();
        std::vector<double> darkness;
        for (const double middle : rulings) {
            const int y = qRound(page.top() + middle * scale);
            if (y - kReach <= shown.top() || y + kReach >= shown.bottom()) continue;
            darkness.push_back(darknessAround(shot, qRound(page.left() + page.width() / 4),
                                              qRound(page.right() - page.width() / 4),
                                              page.top() + middle * scale));
        }
        ASSERT_GT(darkness.size(), 10);
        const auto [palest, darkest] = std::ranges::minmax(darkness);
        EXPECT_GT(palest, 0.95 * darkest) << "palest " << palest << ", darkest " << darkest;
    }
}

}  // namespace
}  // namespace talvine::test
