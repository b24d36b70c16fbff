/*
 * Builds the project's address from kCodeHost, and a compact button that hands this address to the
 * caller's callback on a click.
 */
#include "desk/kit/project_source_link.hpp"

#include "base/code_host.hpp"

namespace talvine::desk::kit {

QUrl projectSourceUrl() {
    return QStringLiteral("https://%1/%2").arg(kCodeHost.web, kCodeHost.repository);
}

Button* projectSourceLink(std::function<void(const QUrl&)> open, const ThemedColor& color) {
    // The colour is resolved while painting, so an unset one follows the primary of the scheme
    // then in use.
    const Graphic mark({}, [color](QPainter& painter, const QRectF& box, const QColor&) {
        paintIcon(painter, Icon::Code, box, color.valueOr(colors().primary));
    });
    return textButton(kCodeHost.repository, mark)
        ->id("project-source-link")
        ->tooltip({"Project source", "项目源码"})
        ->color(color)
        ->textStyle(type::kLabelLarge.sized(13))
        ->compact()
        ->inset(8)
        ->onClick([open = std::move(open)] { open(projectSourceUrl()); });
}

}  // namespace talvine::desk::kit
