#include "desk/kit/project_source_link.hpp"

#include <QDesktopServices>

namespace talvine::desk::kit {
namespace {

constexpr auto repository = "Brennock/Talvine";

}  // namespace

QUrl projectSourceUrl() {
    return QStringLiteral("https://" TALVINE_CODE_HOST "/") + repository;
}

Button* projectSourceLink(const ThemedColor& color) {
    const Graphic mark({}, [color](QPainter& painter, const QRectF& box, const QColor&) {
        paintIcon(painter, Icon::code, box, color.valueOr(colors().primary));
    });
    return textButton(repository, mark)
        ->id("project-source-link")
        ->tooltip({"Project source", "项目源码"})
        ->color(color)
        ->textStyle(type::labelLarge.sized(13))
        ->compact()
        ->inset(8)
        ->onClick([] { QDesktopServices::openUrl(projectSourceUrl()); });
}

}  // namespace talvine::desk::kit
