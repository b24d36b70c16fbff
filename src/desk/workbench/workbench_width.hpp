#pragma once

namespace talvine::desk {

/// How much fits side by side: one pane; the tools and the preview; the same with more room.
enum class WorkbenchWidth { Compact, Medium, Expanded };

constexpr WorkbenchWidth widthClassOf(int width) {
    constexpr int kMediumFrom = 900;
    constexpr int kExpandedFrom = 1100;
    if (width < kMediumFrom) return WorkbenchWidth::Compact;
    return width < kExpandedFrom ? WorkbenchWidth::Medium : WorkbenchWidth::Expanded;
}

}  // namespace talvine::desk
