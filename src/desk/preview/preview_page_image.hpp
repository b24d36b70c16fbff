#pragma once

#include <QWidget>

#include "desk/kit/control.hpp"
#include "desk/models/fine_edits.hpp"
#include "desk/models/ink_look.hpp"
#include "desk/models/ink_page.hpp"

namespace talvine::desk {

class PageView;

/// One generated page, fitted into the widget, with the "Copy image" menu. It shows this page for
/// life: make a new one for another.
class PreviewPageImage : public QWidget {
public:
    /// `inkPage` is null for a plain image. `onOpen`, if there is one, answers a tap.
    PreviewPageImage(const QByteArray& bytes, const InkPagePtr& inkPage, const InkLook& inkLook,
                     const FineAdjustments& adjustments, kit::Action onOpen = {});

    void setInk(const InkLook& inkLook, const FineAdjustments& adjustments);
    /// Marks the image as the viewer's visible page, for assistive and automation tools.
    void setPrimary(bool primary);

    PageView* view() const { return view_; }

private:
    PageView* view_;
};

}  // namespace talvine::desk
