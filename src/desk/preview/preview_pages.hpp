#pragma once

#include <QByteArrayList>
#include <algorithm>
#include <vector>

#include "desk/kit/motion.hpp"
#include "desk/l10n/text.hpp"
#include "desk/models/fine_edits.hpp"
#include "desk/models/ink_look.hpp"
#include "desk/models/ink_page.hpp"

namespace talvine::desk {

/// How pages slide, zoom and open.
inline constexpr kit::Motion kPageMotion{360, kit::Curve::Settle};

/// The pages of one generation, and how their ink looks now.
struct PreviewPages {
    QByteArrayList images;
    /// These two are indexed like `images`, but may be shorter.
    std::vector<InkPagePtr> inkPages;
    std::vector<FineAdjustments> adjustments;
    InkLook inkLook;
    /// The text goes on beyond these pages, which a preview of the first page leaves out.
    bool morePages = false;

    int count() const { return static_cast<int>(images.size()); }
    int clamped(int index) const { return std::max(0, std::min(index, count() - 1)); }
    InkPagePtr inkPage(int index) const { return entry(inkPages, index); }
    FineAdjustments adjustmentsOf(int index) const { return entry(adjustments, index); }

    /// By identity: another generation is other pages, even if it has the same bytes.
    bool showsSameImages(const QByteArrayList& other) const {
        return std::ranges::equal(images, other, &QByteArray::isSharedWith);
    }

private:
    template <class T>
    static T entry(const std::vector<T>& list, int index) {
        return index >= 0 && index < std::ssize(list) ? list[index] : T();
    }
};

/// "2 / 5" for the index 1; "1 / 1+" when more pages follow the ones there are.
inline QString pageNumberText(int index, int count, bool morePages = false) {
    return QString("%1 / %2%3").arg(index + 1).arg(count).arg(morePages ? "+" : "");
}

}  // namespace talvine::desk
