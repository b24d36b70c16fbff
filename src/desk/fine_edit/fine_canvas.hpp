#pragma once

#include "desk/fine_edit/fine_page_view.hpp"
#include "desk/fine_edit/model/fine_editor.hpp"

namespace talvine::desk {

class PanZoom;
class PreviewImageActions;

/// The page on which glyphs are edited: it feeds the pointer to the editor, draws the selection
/// over the page, and looks after the camera.
class FineCanvas : public FinePageView {
public:
    FineCanvas(InkPagePtr page, FineEditor* editor);

    /// A docked canvas opens at the reading zoom. Around full screen the viewed spot is kept.
    void setPlacement(bool docked, bool fullscreen);
    /// About the viewport's centre, from the fitted page up to four times that.
    void zoomBy(double factor);
    void fitPage();

protected:
    const FineAdjustments& visibleAdjustments() const override;
    void rendered() override;
    void paintOverlay(QPainter& painter) const override;

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    /// The part of the widget that the selection, its draft and the gesture's marks cover.
    QRect markedArea() const;
    FinePointer pointerOf(const QMouseEvent& event) const;
    void applyDefaultZoom();
    void cameraChanged();
    void keepViewedSpot();
    std::optional<QPointF> viewedSpot() const;

    FineEditor* editor_;
    PanZoom* panZoom_;
    PreviewImageActions* actions_;
    QRect marked_;
    bool docked_ = false;
    bool fullscreen_ = false;
    /// The user has moved the camera, so the default zoom no longer applies.
    bool cameraTouched_ = false;
    /// The page point that stays at the centre through the resizes in and around full screen.
    std::optional<QPointF> keptSpot_;
};

}  // namespace talvine::desk
