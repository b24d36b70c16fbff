/*
 * Watches a view's mouse events through a filter that never consumes them, so panning and swiping
 * can use the same events. A left press on the page sets `tap_`, and what comes next decides its
 * meaning: movement, hiding or another press drops it, the timer turns it into the copy menu, and
 * a release runs `onOpen_`. The copy itself is a coroutine that waits first for the menu and then
 * for the view's PNG.
 */
#include "desk/preview/page/preview_image_actions.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

#include "desk/kit/menu.hpp"
#include "desk/kit/snack_bar.hpp"
#include "desk/kit/stage.hpp"
#include "desk/preview/page/page_view.hpp"
#include "desk/services/host.hpp"

namespace talvine::desk {
namespace {

/// Lifts the message clear of the page and zoom controls.
constexpr int kMessageClearance = 72;

QCursor zoomInCursor() {
    constexpr int kSide = 24;
    constexpr int kLensCentre = 10;
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The white copy keeps it visible on dark paper.
    kit::paintIcon(painter, kit::Icon::ZoomIn, picture.rect().translated(1, 1), Qt::white);
    kit::paintIcon(painter, kit::Icon::ZoomIn, picture.rect(), Qt::black);
    // The painter must let go of the pixmap before the cursor takes its copy.
    painter.end();
    return QCursor(picture, kLensCentre, kLensCentre);
}

}  // namespace

PreviewImageActions::PreviewImageActions(PageView* view, kit::Action onOpen)
    : QObject(view), view_(view), onOpen_(std::move(onOpen)) {
    view->installEventFilter(this);
    view->setContextMenuPolicy(Qt::PreventContextMenu);
    if (onOpen_) view->setCursor(zoomInCursor());

    longPress_.setSingleShot(true);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        // Read before `endTap()` clears it. With `tap_` empty, the release that ends a long press
        // does not open the page as well.
        const QPoint position = view_->mapFromGlobal(*tap_);
        endTap();
        offerCopy(position);
    });
}

bool PreviewImageActions::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: pressed(*static_cast<QMouseEvent*>(event)); break;
        case QEvent::MouseMove: moved(*static_cast<QMouseEvent*>(event)); break;
        case QEvent::MouseButtonRelease: released(*static_cast<QMouseEvent*>(event)); break;
        case QEvent::Hide: endTap(); break;
        default: break;
    }
    return false;
}

void PreviewImageActions::pressed(const QMouseEvent& event) {
    // A second button pressed during a tap cancels it too: `buttons()` then holds more than the
    // left one, and the check below returns.
    endTap();
    if (event.buttons() != Qt::LeftButton || !view_->pageRect().contains(event.position())) return;
    tap_ = event.globalPosition().toPoint();
    if (longPressMenu_) longPress_.start(QApplication::styleHints()->mousePressAndHoldInterval());
}

// Measured from the press and not from the last move, so slow drifting adds up. With a drag
// distance of 10, a pointer 6 to the right and 4 down is no longer tapping.
void PreviewImageActions::moved(const QMouseEvent& event) {
    if (tap_ &&
        (event.globalPosition() - *tap_).manhattanLength() >= QApplication::startDragDistance())
        endTap();
}

void PreviewImageActions::released(const QMouseEvent& event) {
    // Kept before `endTap()` clears it. A right click never sets `tap_`, so its own test comes
    // first and looks only at where the button was released.
    const bool tapped = tap_.has_value();
    endTap();
    if (event.button() == Qt::RightButton && view_->pageRect().contains(event.position())) {
        offerCopy(event.position().toPoint());
    } else if (tapped && onOpen_) {
        onOpen_();
    }
}

void PreviewImageActions::endTap() {
    tap_.reset();
    longPress_.stop();
}

Task<> PreviewImageActions::offerCopy(QPoint position) {
    // This object belongs to the view and may go with it during a wait. After the first `co_await`
    // only locals are used, and the menu's answer counts only if the view is still there.
    const QPointer<PageView> view = view_;
    std::vector<kit::Choice> menu(1);
    menu.front() = {{"Copy image", "复制图片"}, kit::Icon::ContentCopy, "copy-preview-image"};
    const std::optional<int> chosen = co_await kit::showMenuAt(view, position, menu);
    if (!chosen || !view) co_return;

    Outcome<QByteArray> png = co_await view->png();
    // A refusal becomes a failure like one from `png()`, so both reach the same log line and
    // message.
    if (png && !copyPreviewImage(*png))
        png = failure(Failure::Kind::Io, "the clipboard refused the image");
    Text message{"Image copied to clipboard", "图片已复制到剪贴板"};
    if (!png) {
        qWarning().noquote() << "Image clipboard write failed:" << png.error().message;
        message = {"Could not copy the image. Please retry or use Save image.",
                   "图片复制失败，请重试或使用保存图片。"};
    }
    if (const kit::Stage* stage = kit::Stage::of(view))
        stage->snackBar()->replace(message, kMessageClearance);
}

bool copyPreviewImage(const QByteArray& png) {
    return host().clipboard.copyPng(png);
}

}  // namespace talvine::desk
