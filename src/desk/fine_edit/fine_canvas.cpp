/*
 * Shows one page for fine editing, turning mouse input into editor gestures and painting the
 * selection over the ink. The editor owns the state of the edit; its `changed` signal leads to
 * `refresh`, which repaints only the area that the marks covered or now cover. The canvas itself
 * owns the camera, which follows a default zoom until the user takes it over by a gesture, a zoom
 * or a fit. Page coordinates serve for glyphs and selections, widget coordinates for the frame and
 * the repainted area, and `pageTransform` leads from one to the other.
 */
#include "desk/fine_edit/fine_canvas.hpp"

#include <QMouseEvent>

#include "base/numeric.hpp"
#include "desk/fine_edit/model/fine_pose.hpp"
#include "desk/kit/paint.hpp"
#include "desk/preview/page/pan_zoom.hpp"
#include "desk/preview/page/preview_image_actions.hpp"

namespace talvine::desk {
namespace {

// Gestures may shrink the page to 0.8, whereas `zoomBy` stops at 1.
constexpr PanZoom::Limits kGestureLimits{.minZoom = 0.8, .maxZoom = 4};
constexpr double kSelectionOpacity = 0.14;

// In screen pixels, whatever the zoom.
constexpr double kFrameWidth = 2;
constexpr double kHandleRadius = 7;
constexpr double kHandleCoreRadius = 5;
/// How far handles, outlines and smoothing reach beyond what they mark.
constexpr int kMarkReach = 10;

QPolygonF polygonOf(const FineQuad& corners) {
    return QList<QPointF>(corners.begin(), corners.end());
}

void paintFrame(QPainter& painter, const QPolygonF& corners, const QColor& accent) {
    painter.setPen(QPen(accent, kFrameWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(corners);
    for (const QPointF& corner : corners) {
        // The smaller accent disc leaves a white ring of 7 - 5 = 2 pixels, which sets the handle
        // off from dark ink.
        kit::fillCircle(painter, corner, kHandleRadius, Qt::white);
        kit::fillCircle(painter, corner, kHandleCoreRadius, accent);
    }
}

}  // namespace

FineCanvas::FineCanvas(InkPagePtr page, FineEditor* editor)
    : FinePageView(std::move(page), editor->inputs().inkLook, editor->inputs().adjustments),
      editor_(editor),
      panZoom_(new PanZoom(this, kGestureLimits)),
      actions_(new PreviewImageActions(this)) {
    setObjectName("fine-canvas");
    setFocusPolicy(Qt::TabFocus);
    kit::setAccessibleName(this, {"Fine edit", "精细编辑"});
    panZoom_->onGesture([this] { cameraTouched_ = true; });
    onCameraChange([this] { cameraChanged(); });
    connect(editor, &FineEditor::changed, this, &FineCanvas::refresh);
    refresh();
}

void FineCanvas::refresh() {
    const FineEditInputs& inputs = editor_->inputs();
    const FineTool tool = editor_->selection().tool;
    setInk(inputs.inkLook, inputs.adjustments);
    // Select can zoom but not pan, Pan can do both, and the remaining tools do neither, leaving
    // their drags to the editor.
    panZoom_->setZoomEnabled(tool == FineTool::Select || tool == FineTool::Pan);
    panZoom_->setPanEnabled(tool == FineTool::Pan);
    actions_->setLongPressMenu(!inputs.editable);
    setCursor(tool == FineTool::Pan ? Qt::OpenHandCursor : Qt::ArrowCursor);

    // The old area is repainted along with the new one; otherwise marks that moved or vanished
    // would stay on the screen.
    const QRect before = std::exchange(marked_, markedArea());
    update(before | marked_);
}

QRect FineCanvas::markedArea() const {
    QRectF area;
    for (const FineGlyph* glyph : editor_->selection().glyphs()) {
        // A glyph counts both where the draft shows it and where the inputs have it, so starting
        // or dropping a draft repaints both places.
        area |= FinePose(*glyph, visibleAdjustments()).paintBounds();
        area |= FinePose(*glyph, editor_->inputs().adjustments).paintBounds();
    }
    if (const auto& drag = editor_->selectionDrag())
        area |= drag->box.value_or(drag->path.boundingRect());
    if (const auto corners = editor_->frameCorners()) area |= polygonOf(*corners).boundingRect();
    if (area.isNull()) return {};
    // The margin is added after mapping, so it is the same in pixels at any zoom. Rounding
    // outwards keeps partly covered pixels in.
    return pageTransform()
        .mapRect(area)
        .adjusted(-kMarkReach, -kMarkReach, kMarkReach, kMarkReach)
        .intersected(rect())
        .toAlignedRect();
}

const FineAdjustments& FineCanvas::visibleAdjustments() const {
    return editor_->visibleAdjustments();
}

void FineCanvas::paintOverlay(QPainter& painter) const {
    const QColor accent = kit::colors().primary;
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter works in page units here: at a fit scale of 0.5 the pen is 1 / 0.5 = 2 units
    // wide.
    painter.setPen(QPen(accent, 1 / fitScale()));
    painter.setBrush(theme::withAlpha(accent, kSelectionOpacity));

    const bool editable = editor_->inputs().editable;
    if (editable && editor_->selection().tool != FineTool::Perspective) {
        for (const FineGlyph* glyph : editor_->selection().glyphs()) {
            painter.drawRect(FinePose(*glyph, visibleAdjustments()).bounds());
        }
    }
    if (const auto& drag = editor_->selectionDrag()) {
        if (drag->box) painter.drawRect(*drag->box);
        // With the odd-even rule, a part that the path encloses twice stays unfilled.
        if (drag->path.size() >= 2) painter.drawPolygon(drag->path, Qt::OddEvenFill);
    }
    if (const auto corners = editor_->frameCorners(); corners && editable) {
        // From here on the painter uses widget pixels, which keeps the frame and its handles the
        // same size at any zoom. This must come last, since the shapes above rely on the page
        // transform.
        painter.resetTransform();
        paintFrame(painter, pageTransform().map(polygonOf(*corners)), accent);
    }
}

FinePointer FineCanvas::pointerOf(const QMouseEvent& event) const {
    const QInputDevice::DeviceType device = event.device()->type();
    return {.id = event.device()->systemId(),
            .onPage = pageTransform().inverted().map(event.position()),
            .onScreen = event.scenePosition(),
            .touch = device == QInputDevice::DeviceType::TouchScreen ||
                     device == QInputDevice::DeviceType::Stylus,
            .modifiers = event.modifiers(),
            .scale = screenScale()};
}

bool FineCanvas::event(QEvent* event) {
    // After these the release will not arrive.
    const bool losesPointer = event->type() == QEvent::Hide ||
                              event->type() == QEvent::TouchCancel ||
                              event->type() == QEvent::WindowDeactivate;
    if (losesPointer && editor_->isDragging()) editor_->cancelGesture();
    return FinePageView::event(event);
}

void FineCanvas::mousePressEvent(QMouseEvent* event) {
    // The handle of a corner at the page's edge reaches beyond the page.
    const bool inReach = editor_->selection().tool == FineTool::Perspective ||
                         pageRect().contains(event->position());
    // A press with a second button held does not reach the editor. Focus is set by hand, as the
    // `TabFocus` policy does not grant it on a click.
    if (event->buttons() == Qt::LeftButton && inReach && editor_->down(pointerOf(*event)))
        setFocus(Qt::MouseFocusReason);
}

void FineCanvas::mouseMoveEvent(QMouseEvent* event) {
    editor_->move(pointerOf(*event));
}

void FineCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // At a release `buttons()` no longer holds the released button, so `button()` is asked
    // instead.
    if (event->button() == Qt::LeftButton) editor_->up(pointerOf(*event));
}

void FineCanvas::setPlacement(bool docked, bool fullscreen) {
    // The spot is taken now, while the camera still matches the old size; the resize that follows
    // uses it.
    if (std::exchange(fullscreen_, fullscreen) != fullscreen) keptSpot_ = viewedSpot();
    if (std::exchange(docked_, docked) == docked) return;
    // Docking or undocking gives up the user's camera and returns to the default zoom.
    cameraTouched_ = false;
    applyDefaultZoom();
}

void FineCanvas::zoomBy(double factor) {
    cameraTouched_ = true;
    // From zoom 3, a factor of 2 gives 6, cut to 4. From 1.1, a factor of 0.8 gives 0.88, raised
    // to 1, and the default camera then drops any shift as well.
    const double zoom = clamp_to(camera().zoom * factor, 1.0, kGestureLimits.maxZoom);
    setCamera(qFuzzyCompare(zoom, 1) ? Camera() : camera().zoomedAbout(viewportCentre(), zoom));
}

void FineCanvas::fitPage() {
    // Counts as the user's choice, or the next resize would bring back the default zoom of a
    // docked canvas.
    cameraTouched_ = true;
    setCamera({});
}

void FineCanvas::rendered() {
    applyDefaultZoom();
    editor_->setPageSize(pageSize());
}

void FineCanvas::resizeEvent(QResizeEvent*) {
    if (keptSpot_) {
        keepViewedSpot();
    } else {
        // In a smaller viewport the old camera could miss the page altogether.
        setCamera(camera().confinedTo(size()));
    }
    applyDefaultZoom();
    // The marks are stored in widget coordinates, which a new size can move even when the camera
    // stays as it was.
    marked_ = markedArea();
}

void FineCanvas::applyDefaultZoom() {
    if (cameraTouched_ || !(fitScale() > 0)) return;
    const double pageHeight = pageSize().height();
    // A page without glyphs passes 0 as the top of its writing; one with glyphs but no top found
    // passes the full page height.
    const double top =
        finePage().glyphs.empty() ? 0 : topOfWriting(finePage(), pageHeight).value_or(pageHeight);
    setCamera(docked_ ? initialPreviewZoom(size(), pageSize(), top) : Camera());
}

std::optional<QPointF> FineCanvas::viewedSpot() const {
    // At zoom 1 or below no spot is kept, and a resize merely confines the camera.
    if (!(fitScale() > 0) || camera().zoom <= 1) return std::nullopt;
    return pageTransform().inverted().map(viewportCentre());
}

void FineCanvas::cameraChanged() {
    // In full screen the spot follows each camera change; elsewhere a change discards it.
    keptSpot_ = fullscreen_ ? viewedSpot() : std::nullopt;
    marked_ = markedArea();
}

void FineCanvas::keepViewedSpot() {
    // A layout may pass through several sizes, and an edge met on the way must not move the spot.
    const QPointF spot = *keptSpot_;
    if (!(fitScale() > 0)) return;
    Camera centred = camera();
    // If the centre is (400, 300) and the spot now falls on (340, 320), the shift grows by (60,
    // -20).
    centred.shift += viewportCentre() - pageTransform().map(spot);
    setCamera(centred.confinedTo(size()));
    // `setCamera` leads to `cameraChanged`, which replaces the spot with the confined one or
    // clears it, so the original is put back.
    keptSpot_ = spot;
}

}  // namespace talvine::desk
