/*
 * Puts together the about page: a heading with the logo, a card on where data is kept, and the
 * update card. The card's button opens the licences as a page of their own, which appears at once
 * with its title and logo and gets its entries when loading ends. Both pages share one reading
 * width.
 */
#include "desk/workbench/pages/about_page.hpp"

#include <QIcon>

#include "desk/kit/kit.hpp"
#include "desk/services/licenses.hpp"
#include "desk/updates/app_update_card.hpp"
#include "desk/workbench/frame/destination_names.hpp"
#include "desk/workbench/pages/reading_column.hpp"
#include "desk/workbench/workbench_updates.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kPageWidth = 780;
constexpr QSize kLogoSize(52, 52);

Text licensesTitle() {
    return {"Open-source licenses", "开源许可"};
}

QWidget* logo() {
    // The colour offered by the icon view is ignored, so the logo keeps its own colours. The icon
    // is created at the first paint and then shared by every logo drawn here.
    return iconView(Graphic(kLogoSize, [](QPainter& painter, const QRectF& box, const QColor&) {
        static const QIcon icon = logoIcon();
        icon.paint(&painter, box.toRect());
    }));
}

Task<> showLicenses(QWidget* from) {
    // A guarded pointer, because the user can close the page while the licences are still loading.
    const QPointer<PageFrame> page = new PageFrame;
    const Layout list = column(padding(16), spacing(4), centered(logo()),
                               centered(label("Talvine", type::kHeadlineSmall)), gap(12));
    Button* back =
        iconButton(Icon::ArrowBack, {"Back", "返回"})->onClick([page] { page->dismiss(); });
    page->setContent(
        column(topBar(back, label(licensesTitle())), expanded(readingColumn(kPageWidth, list))));
    // Opened before the load starts, so a slow read delays the entries and not the page.
    page->open(from);

    const std::vector<LicenseEntry> entries = co_await loadBundledLicenses();
    // The column belongs to the page, so nothing may be added once the page is gone.
    if (!page) co_return;
    for (const LicenseEntry& entry : entries) {
        // The column is already on the open page, and each entry is appended below the logo in the
        // order loaded.
        list.add(
            expander(entry.title, Icon::Article,
                     column(padding(16, 4, 16, 16), selectableText(entry.text, type::kBodySmall))));
    }
}

QWidget* storageCard() {
    Button* licenses = outlinedButton(licensesTitle(), Icon::Description);
    // The button passes itself as the widget from which the page is opened.
    licenses->onClick([licenses] { showLicenses(licenses); });
    return card(column(padding(20), spacing(16),
                       label({"Writing and settings are stored on this device. The bundled engine "
                              "supports offline handwriting generation.",
                              "正文和设置保存在当前设备，手写生成可使用内置离线引擎。"}),
                       aligned(Qt::AlignLeft, licenses)));
}

}  // namespace

QWidget* aboutPage(WorkbenchState& state) {
    const Text description{
        "Talvine is a free, open-source handwriting tool with a Material Design 3 interface and a "
        "native handwriting engine. The engine comes with this desktop application, so your pages "
        "are generated offline.",
        "Talvine 是一款免费、开源的手写工具，界面遵循 Material Design 3，手写引擎由原生代码编写。"
        "引擎随桌面应用一同提供，生成手写稿无需联网。"};
    // The click handler holds the state by reference, so the state must outlive the card.
    auto* updates = new AppUpdateCard(state.updates(), AppUpdateCard::Form::Full,
                                      [&state] { updateDesktop(&state); });
    return readingColumn(kPageWidth,
                         column(padding(24), spacing(16),
                                chapterHeading(nameOf(Destination::About), description, logo()),
                                storageCard(), column(padding(0, 8, 0, 0), updates)))
        ->id("about-page");
}

}  // namespace talvine::desk
