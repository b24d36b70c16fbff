/*
 * Shows one preview page and moves its camera, a zoom with a shift, on gestures, button clicks,
 * double clicks or calls from the viewer. Buttons and double clicks glide there through animateTo,
 * while followCamera, resetZoom and the reading zoom set the camera at once. Camera changes come
 * back through cameraChanged, which updates the reader's controls and reports when the page starts
 * or stops counting as zoomed. Until readingZoomSettled_ is set, a resize may still apply the
 * reading zoom.
 */
#include "desk/preview/zoomable_preview_page.hpp"

#include <QLineF>
#include <QMouseEvent>
#include <cmath>

#include "base/numeric.hpp"
#include "desk/kit/layout.hpp"
#include "desk/models/number_text.hpp"
#include "desk/preview/page/page_view.hpp"
#include "desk/preview/page/pan_zoom.hpp"
#include "desk/preview/preview_page_image.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kViewportMargin = 12;
constexpr PanZoom::Limits kPanelLimits{.minZoom = 1, .maxZoom = 5};
constexpr PanZoom::Limits kReaderLimits{.minZoom = 0.25, .maxZoom = 8, .unbounded = true};
constexpr double kButtonZoomStep = 1.5;
constexpr double kDoubleClickZoom = 2.5;

constexpr double kPanelZoomedAbove = 1.01;
constexpr double kZoomTolerance = 0.001;
constexpr double kShiftTolerance = 0.1;

// The panel looks at the zoom alone, so 1.005 still counts as fitted. In the reader a fitted page
// can also be dragged away, so at zoom 1 a shift above 0.1 counts too, and a double click then
// brings the page back.
bool countsAsZoomed(const Camera& camera, bool reader) {
    if (!reader) return camera.zoom > kPanelZoomedAbove;
    return std::abs(camera.zoom - 1) > kZoomTolerance ||
           QLineF({}, camera.shift).length() > kShiftTolerance;
}

}  // namespace

// image_ has to be initialised before panZoom_, because view() reads it. cameraChanged runs last,
// because in a reader it writes to the controls that readerControls creates.
ZoomablePreviewPage::ZoomablePreviewPage(const PreviewPages& pages, int index, bool reader,
                                         Action onOpen)
    : reader_(reader),
      image_(new PreviewPageImage(pages.images[index], pages.inkPage(index), pages.inkLook,
                                  pages.adjustmentsOf(index), std::move(onOpen))),
      panZoom_(new PanZoom(view(), reader ? kReaderLimits : kPanelLimits)),
      pngSize_(previewPngSize(pages.images[index])) {
    if (const InkPagePtr page = pages.inkPage(index); page && page->fine && pngSize_)
        writingTop_ = topOfWriting(*page->fine, pngSize_->height()).value_or(0);

    column(expanded(stack(padding(kViewportMargin), image_)), reader ? readerControls() : nullptr)
        .attachTo(this);
    if (reader) {
        view()->setObjectName("reader-canvas");
        view()->setCursor(Qt::OpenHandCursor);
    }

    view()->installEventFilter(this);
    view()->onCameraChange([this] { cameraChanged(); });
    // A gesture settles the zoom, so a later resize does not put the reading zoom over the user's
    // camera. It also ends a glide, whose next step would overwrite the gesture.
    panZoom_->onGesture([this] {
        readingZoomSettled_ = true;
        stopAnimation();
    });
    glideProgress_.onStep([this](double progress) {
        if (!glide_) return;
        const auto [from, to] = *glide_;
        // The progress runs linearly and is eased here. Halfway, 0.5 becomes 1 - 0.5 * 0.5 * 0.5 =
        // 0.875, so a glide from zoom 1 to 2.5 is already at 2.3125.
        const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress);
        view()->setCamera(
            {from.shift * (1 - eased) + to.shift * eased, std::lerp(from.zoom, to.zoom, eased)});
    });
    cameraChanged();
}

PageView* ZoomablePreviewPage::view() const {
    return image_->view();
}

bool ZoomablePreviewPage::isPinching() const {
    return panZoom_->isPinching();
}

QWidget* ZoomablePreviewPage::readerControls() {
    const auto zoomBy = [this](double factor) {
        return [=, this] { zoomTo(view()->camera().zoom * factor, view()->viewportCentre()); };
    };
    zoomOut_ = textButton({"Zoom out", "缩小"}, Icon::ZoomOut)
                   ->id("reader-zoom-out")
                   ->onClick(zoomBy(1 / kButtonZoomStep));
    ratio_ = label()
                 ->id("reader-zoom-ratio")
                 ->tooltip({"Zoom relative to fit-to-window size", "相对于适合窗口尺寸的缩放比例"});
    zoomIn_ = textButton({"Zoom in", "放大"}, Icon::ZoomIn)
                  ->id("reader-zoom-in")
                  ->onClick(zoomBy(kButtonZoomStep));
    Button* fit = textButton({"Fit page", "适合页面"}, Icon::FitScreen)
                      ->id("preview-reset-zoom")
                      ->onClick([this] { animateTo({}); });
    return column(padding(12, 0),
                  wrap(spacing(8, 0), align(Qt::AlignHCenter), zoomOut_, ratio_, zoomIn_, fit),
                  note({"Scroll or pinch to zoom · Drag to move · Double-click to zoom or reset",
                        "滚轮或双指缩放 · 按住拖动 · 双击放大或还原"})
                      ->align(Qt::AlignHCenter));
}

void ZoomablePreviewPage::setRole(bool current, bool readingZoom) {
    if (current == current_ && readingZoom == readingZoom_) return;
    // resetZoom marks the reading zoom as settled, so the flag is cleared after it. The other way
    // round, applyReadingZoom below would do nothing.
    if (readingZoom != readingZoom_) {
        resetZoom();
        readingZoomSettled_ = false;
    }
    current_ = current;
    readingZoom_ = readingZoom;
    image_->setPrimary(current);
    applyReadingZoom();
}

void ZoomablePreviewPage::followCamera(const Camera& camera) {
    readingZoomSettled_ = true;
    stopAnimation();
    view()->setCamera(camera);
}

void ZoomablePreviewPage::resetZoom() {
    readingZoomSettled_ = true;
    stopAnimation();
    view()->setCamera({});
}

// Leaves readingZoomSettled_ alone, so the zoom is worked out again at each resize until something
// settles it. A viewport that has no size yet is skipped, and its resize event makes the call
// again.
void ZoomablePreviewPage::applyReadingZoom() {
    if (!readingZoomSettled_ && current_ && readingZoom_ && pngSize_ && !view()->size().isEmpty())
        view()->setCamera(initialPreviewZoom(view()->size(), *pngSize_, writingTop_));
}

void ZoomablePreviewPage::cameraChanged() {
    const Camera& camera = view()->camera();
    if (reader_) {
        ratio_->setLabel(percentText(camera.zoom * 100));
        zoomOut_->setEnabled(camera.zoom > kReaderLimits.minZoom + kZoomTolerance);
        zoomIn_->setEnabled(camera.zoom < kReaderLimits.maxZoom - kZoomTolerance);
    }
    // zoomed_ is updated before the callback runs, so isZoomed() already gives the new answer
    // there.
    const bool wasZoomed = std::exchange(zoomed_, countsAsZoomed(camera, reader_));
    if (wasZoomed != zoomed_ && zoomChanged_) zoomChanged_();
}

bool ZoomablePreviewPage::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // In a smaller viewport the old camera could miss the page altogether.
        if (!reader_) view()->setCamera(view()->camera().confinedTo(view()->size()));
        applyReadingZoom();
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // A finger on a fitted page swipes to the next; a reader's mouse always moves the page.
        const bool grabs = reader_ && press->buttons() == Qt::LeftButton &&
                           press->deviceType() != QInputDevice::DeviceType::TouchScreen;
        stopAnimation();
        panZoom_->setPanEnabled(zoomed_ || grabs);
        if (grabs) view()->setCursor(Qt::ClosedHandCursor);
    }
    if (!reader_) return false;

    if (event->type() == QEvent::MouseButtonRelease) view()->setCursor(Qt::OpenHandCursor);
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() != Qt::LeftButton) return false;
        // Qt sends the second press as a double click and not as a press, so the panning that the
        // first press allowed has to be ended here.
        panZoom_->setPanEnabled(false);
        if (zoomed_) {
            animateTo({});
        } else {
            zoomTo(kDoubleClickZoom, click->position());
        }
    }
    return false;
}

// The zoom is clamped before the target camera is computed: in the reader, zooming in from 6 asks
// for 9 and gets 8, still about the same anchor.
void ZoomablePreviewPage::zoomTo(double zoom, QPointF anchor) {
    const PanZoom::Limits& limits = panZoom_->limits();
    animateTo(view()->camera().zoomedAbout(anchor, clamp_to(zoom, limits.minZoom, limits.maxZoom)));
}

void ZoomablePreviewPage::animateTo(const Camera& target) {
    glide_ = {view()->camera(), target};
    glideProgress_.replay();
}

// glide_ is cleared first. Should jumpTo report a step, the handler then finds no glide and leaves
// the camera where it is, instead of moving it to the target.
void ZoomablePreviewPage::stopAnimation() {
    glide_.reset();
    glideProgress_.jumpTo(1);
}

}  // namespace talvine::desk
