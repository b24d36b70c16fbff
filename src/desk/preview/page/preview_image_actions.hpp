#pragma once

#include <QPoint>
#include <QTimer>
#include <optional>

#include "desk/async/async.hpp"
#include "desk/kit/control.hpp"

class QMouseEvent;

namespace talvine::desk {

class PageView;

/// What the pointer does on a page image: a tap opens it, and a secondary click or a long press
/// offers to copy it. It belongs to the view.
class PreviewImageActions : public QObject {
public:
    explicit PreviewImageActions(PageView* view, kit::Action onOpen = {});

    void setLongPressMenu(bool offered) { longPressMenu_ = offered; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressed(const QMouseEvent& event);
    void moved(const QMouseEvent& event);
    void released(const QMouseEvent& event);
    void endTap();
    Task<> offerCopy(QPoint position);

    PageView* view_;
    kit::Action onOpen_;
    bool longPressMenu_ = true;
    /// The screen position of a press that may still turn out to be a tap or a long press.
    std::optional<QPoint> tap_;
    QTimer longPress_;
};

/// Puts the PNG's own bytes on the clipboard.
bool copyPreviewImage(const QByteArray& png);

}  // namespace talvine::desk
