#pragma once

#include <QScrollArea>

#include "desk/kit/control.hpp"

namespace talvine::desk::kit {

/// Scrolls its content one way and fits it the other. Content smaller than the view fills it.
/// Its natural size is the content's, so put it in a layout as `expanded` or `flexible`.
class ScrollView : public QScrollArea, public Control<ScrollView> {
public:
    ScrollView(Qt::Orientation direction, QWidget* content);

    void scrollToStart();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitContent();

    Qt::Orientation direction_;
};

ScrollView* scrolling(QWidget* content);
ScrollView* scrollingSideways(QWidget* content);

/// Replaces the area's scroll bars by thin ones that float over its content.
void useThinScrollBars(QAbstractScrollArea* area);

}  // namespace talvine::desk::kit
