#pragma once

#include "desk/kit/icon.hpp"
#include "desk/l10n/text.hpp"

namespace talvine::desk {

/// The book that stands for the guide, with a dot until the guide has been opened.
inline kit::Graphic guideIcon(bool unread) {
    if (!unread) return kit::Icon::MenuBook;
    return kit::withDot(kit::Icon::MenuBook,
                        theme::byBrightness(theme::argb(0xFF4BC542), &theme::ColorScheme::primary));
}

/// The dot in words; empty once the guide has been read.
inline Text guideUnreadNote(bool unread) {
    return unread ? Text{"Unread quick-start guide", "新手教程未读"} : Text();
}

}  // namespace talvine::desk
