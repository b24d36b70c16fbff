#pragma once

#include "desk/kit/layout.hpp"
#include "desk/kit/scroll.hpp"

namespace talvine::desk {

/// A scrolling page whose content stands in the middle, at most `width` wide.
inline kit::ScrollView* readingColumn(int width, QWidget* content) {
    const kit::Layout frame = kit::column(content);
    QWidget* page = frame;
    kit::ScrollView* view = kit::scrolling(page);
    kit::onResize(view, [frame, width](QSize size) {
        frame.add(kit::padding(std::max(0, size.width() - width) / 2, 0));
    });
    return view;
}

}  // namespace talvine::desk
