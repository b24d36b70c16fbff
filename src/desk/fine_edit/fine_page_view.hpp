#pragma once

#include "desk/fine_edit/model/fine_raster.hpp"
#include "desk/preview/page/page_view.hpp"

namespace talvine::desk {

/// Shows a fine-edit page with its adjustments. The whole page is rendered in the background, one
/// render at a time; adjustments show at once, as patches over the last render.
class FinePageView : public PageView {
public:
    FinePageView(InkPagePtr page, const InkLook& look, const FineAdjustments& adjustments);

    /// Empty until the first render has ended, and while the last has failed.
    QSizeF pageSize() const override;
    void paintPage(QPainter& painter) const override;
    /// Of the committed state, without any draft.
    Task<Outcome<QByteArray>> png() const override;
    void setInk(const InkLook& look, const FineAdjustments& adjustments) override;

protected:
    bool isLoading() const override { return !last_ && !failed_; }
    const FinePage& finePage() const { return *page_->fine; }
    virtual const FineAdjustments& visibleAdjustments() const { return adjustments_; }
    /// A render has ended, well or badly.
    virtual void rendered() {}

private:
    struct Render {
        FineRaster raster;
        FineCommitted committed;
    };

    Task<> paintCommitted();

    InkPagePtr page_;
    InkLook look_;
    FineAdjustments adjustments_;
    std::optional<Render> last_;
    bool painting_ = false;
    bool repaintPending_ = false;
    bool failed_ = false;
    QWidget* progress_;
    QWidget* failure_;
};

}  // namespace talvine::desk
