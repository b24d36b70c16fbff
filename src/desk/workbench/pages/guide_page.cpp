/*
 * Builds the scrolling quick-start page from the texts that guideSteps() and guideTopics() supply.
 * One card lists numbered steps that open their target in the workbench, the next leads to the TeX
 * packages, and the topics below unfold in place. The widgets are built once per call of
 * guidePage(); later only the badge with the number of active packages is renewed, through
 * WorkbenchState::changed. The click handlers and that connection hold a reference to the state,
 * so it has to outlive the page.
 */
#include "desk/workbench/pages/guide_page.hpp"

#include "desk/kit/heading.hpp"
#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"
#include "desk/workbench/editor/studio_tools.hpp"
#include "desk/workbench/pages/guide_content.hpp"
#include "desk/workbench/pages/reading_column.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

// The limit for readingColumn(), which splits the rest into side margins: a view 1000 wide gets
// (1000 - 680) / 2 = 160 on each side, and one narrower than 680 gets none.
constexpr int kPageWidth = 680;
/// In the text face: the display face has old-style figures, whose 1 reads as I.
constexpr TextStyle kStepNumber = type::kLabelLarge.sized(16).bold();

Graphic numberBadge(int number) {
    return {{32, 32}, [number](QPainter& painter, const QRectF& box, const QColor&) {
                fillRounded(painter, box, kStadium, colors().primaryContainer);
                paintText(painter, box, QString::number(number), kStepNumber,
                          colors().onPrimaryContainer, Qt::AlignHCenter);
            }};
}

QWidget* stepsCard(WorkbenchState& state) {
    const Layout steps = column(padding(12));
    int number = 0;
    for (const GuideStep& step : guideSteps()) {
        // The counter rises before it is tested, so the first step is number 1 and has no divider
        // above it; n steps get n - 1 dividers.
        if (++number > 1) steps.add(column(padding(16, 0), waveDivider(8)));
        // The number also ends up in the id, so a step inserted in the middle shifts the ids of
        // those after it. The target is copied into the handler because `step` refers into a list
        // that is gone once the loop ends.
        steps.add(listRow(step.title, numberBadge(number))
                      ->setSubtitle(step.text)
                      ->trailing(Icon::ChevronRight)
                      ->inset(12)
                      ->radius(20)
                      ->id(QString("guide-step-%1").arg(number))
                      ->onClick([&state, target = step.target] { state.openGuideTarget(target); }));
    }
    return card(steps);
}

QWidget* texPackagesCard(WorkbenchState& state) {
    Label* count =
        badge()->pill(&ColorScheme::secondaryContainer)->color(&ColorScheme::onSecondaryContainer);
    // The label is the context of the connection, which therefore ends with it. Changes made while
    // another page is open are skipped; the next signal that arrives on the guide reads the
    // current number. With 3 active packages the badge reads "3 active", with none it is hidden.
    QObject::connect(&state, &WorkbenchState::changed, count, [&state, count] {
        if (state.destination() != Destination::Guide) return;
        const std::size_t active = state.workspace().activeTexPackages().size();
        count->setLabel(Text{"%1 active", "已启用 %1 套"}.arg(active))->setVisible(active > 0);
    });
    const Text pitch{
        "Start with 10 built-in STEM packages. Add your own macros, annotated arrows and "
        "handwritten boxes, or copy the prompt and ask any AI to create a JSON package you can "
        "import. No codebase access is needed.",
        "10 "
        "套理工科扩展包开箱即用。你可以自己添加宏、带标注的箭头和手写边框，也可以复制完整提示词，请"
        "任意 AI 生成可直接导入的 JSON 扩展包，无需阅读项目源码。"};
    const Layout buttons =
        wrap(spacing(8),
             tonalButton({"Open Packages", "打开扩展包"}, Icon::Extension)
                 ->id("guide-open-tex-packages")
                 ->onClick([&state] { openTexPackagesFromGuide(state, kLibraryTab); }),
             outlinedButton({"Try Playground", "去演练场试写"}, Icon::Science)
                 ->id("guide-open-tex-playground")
                 ->onClick([&state] { openTexPackagesFromGuide(state, kPlaygroundTab); }),
             textButton({"Guide & AI Prompt", "使用与 AI 指南"}, Icon::AutoAwesome)
                 ->id("guide-open-tex-guide")
                 ->onClick([&state] { texPackagesGuideDialog(state); }));
    return card(column(padding(20), spacing(12),
                       row(spacing(12), iconView(iconSeal(Icon::Extension)),
                           expanded(label({"Extensible TeX Packages", "TeX 公式可自行扩展"},
                                          type::kTitleMedium)),
                           count),
                       label(pitch, type::kBodyMedium.leading(1.6)), buttons))
        ->id("guide-tex-packages-card");
}

Layout topics() {
    const Layout list = column(spacing(4));
    for (const GuideTopic& topic : guideTopics()) {
        Label* text = label(topic.text, type::kBodyMedium.leading(1.6));
        // Unlike the steps, topics take their id from their own identifier, so they can be
        // reordered without changing it.
        list.add(expander(topic.title, iconSeal(topic.icon), column(padding(16, 4, 16, 16), text))
                     ->id("guide-topic-" + topic.identifier));
    }
    return list;
}

}  // namespace

QWidget* guidePage(WorkbenchState& state) {
    QWidget* content =
        column(padding(16, 8, 16, 24), spacing(16),
               chapterHeading({"Quick start", "新手教程"},
                              {"Select a step to open its panel in the workbench.",
                               "点击任一步，即可前往工作台对应的面板。"},
                              iconView(iconSeal(Icon::MenuBook))),
               stepsCard(state), texPackagesCard(state),
               column(padding(16, 8, 16, 0),
                      heading({"Try another feature", "试试其他用法"}, type::kTitleLarge)),
               topics());
    return readingColumn(kPageWidth, content)->id("beginner-guide");
}

}  // namespace talvine::desk
