#include "desk/workbench/pages/guide_page.hpp"

#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"
#include "desk/workbench/pages/guide_content.hpp"
#include "desk/workbench/pages/reading_column.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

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
        if (++number > 1) steps.add(column(padding(16, 0), waveDivider(10)));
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

Layout topics() {
    const Layout list = column(spacing(4));
    for (const GuideTopic& topic : guideTopics()) {
        Label* text = label(topic.text, type::kBodyMedium.leading(1.6));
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
               stepsCard(state),
               column(padding(16, 8, 16, 0),
                      label({"Try another feature", "试试其他用法"}, type::kTitleLarge)),
               topics());
    return readingColumn(kPageWidth, content)->id("beginner-guide");
}

}  // namespace talvine::desk
