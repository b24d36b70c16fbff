#pragma once

#include "desk/async/async.hpp"
#include "desk/preview/preview_pages.hpp"

namespace talvine::desk {

class PreviewPager;

/// Opens the pages in a reader over the whole window, and completes when that has been closed.
/// The current page flies there from `panelPager`, if there is one, and back again.
Task<> showFullscreenPreview(const QWidget* from, PreviewPages pages, int initialPage,
                             std::function<void(int)> onPageChanged, PreviewPager* panelPager);

}  // namespace talvine::desk
