/*
 * Edits the PNG blur in the settings: its mode, its strength and, for a gradient, two points on a
 * small picture of the page. Sliders, chips and page presses write to the settings through
 * edited() callbacks, and follow callbacks read them back into the controls. Which of the two
 * points is edited is state of the panel alone; the position sliders, the page and, outside
 * uniform mode, the strength slider all work on that point. The page picture draws from copies
 * handed to it and changes nothing itself.
 */
#include <QMouseEvent>

#include "base/numeric.hpp"
#include "desk/kit/kit.hpp"
#include "desk/kit/paint.hpp"
#include "desk/models/number_text.hpp"
#include "desk/settings/sections.hpp"
#include "desk/settings/settings_fields.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kPictureHeight = 142;
constexpr QMargins kPictureMargins(8, 8, 8, 8);
// Width over height, for a page whose size cannot be used.
constexpr double kUsualPageRatio = 0.75;
constexpr double kMarkRadius = 9;
// Shared by the position sliders and page presses, so both place a point on the same grid of
// hundredths.
constexpr int kPositionSteps = 100;
constexpr int kStrengthSteps = 20;

double blankPageRatio(const Settings& settings) {
    // Unreadable sizes become 0 and so fail the test below. A page of 210 by 297 gives about
    // 0.707. The finite check catches a quotient that overflows, such as a huge width over a tiny
    // height.
    const double width = readNumber(settings.values.value("width")).value_or(0);
    const double height = readNumber(settings.values.value("height")).value_or(0);
    return width > 0 && height > 0 && std::isfinite(width / height) ? width / height
                                                                    : kUsualPageRatio;
}

QString positionText(double fraction) {
    return percentText(100 * fraction);
}

QString pixelText(double sigma) {
    return QString::number(sigma, 'f', 1) + " px";
}

/// The page with the gradient's two points on it. A press moves the point that is being edited.
class AnchorPage : public QWidget {
public:
    explicit AnchorPage(std::function<void(QPointF fraction)> pressed)
        : pressed_(std::move(pressed)) {
        setObjectName("png-blur-page");
        setCursor(Qt::CrossCursor);
    }

    // The only way to change what is drawn. A press goes out through pressed_, and its effect is
    // seen once the owner calls this again.
    void present(const PngBlur& blur, bool editingStart, QImage photo) {
        blur_ = blur;
        editingStart_ = editingStart;
        photo_ = std::move(photo);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), colors().surface);
        // Asks for the picture in device pixels, so that it stays sharp on a scaled display. It
        // fills the whole widget, which pagePicture() has already given the photo's shape.
        painter.drawImage(rect(), photo_.at(size() * devicePixelRatio()));
        strokeRounded(painter, rect(), 0, colors().outlineVariant);
        painter.setPen(QPen(colors().primary, 2));
        // Drawn before the marks so that they cover the ends of the line. B comes last and lies
        // over A where the two overlap.
        painter.drawLine(pointOf(blur_.from), pointOf(blur_.to));
        paintMark(painter, blur_.from, "A", editingStart_);
        paintMark(painter, blur_.to, "B", !editingStart_);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        // Fractions of the page: a press at 50 on a width of 200 gives 0.25. They are not limited
        // here; the receiver clamps them.
        pressed_({event->position().x() / width(), event->position().y() / height()});
    }

private:
    QPointF pointOf(const BlurAnchor& anchor) const {
        return {anchor.x * width(), anchor.y * height()};
    }

    void paintMark(QPainter& painter, const BlurAnchor& anchor, const QString& letter,
                   bool isEdited) const {
        // On a page 12 wide and at least as high the radius drops from 9 to 6, so the circle still
        // fits. The cap also keeps the lower clamp bound below from passing the upper one.
        const double radius = std::min(kMarkRadius, std::min(width(), height()) / 2.0);
        const QPointF point = pointOf(anchor);
        // A mark near an edge is moved inwards to stay whole: an anchor at x = 0 gets its circle
        // centred at 9, while the line still ends at 0.
        const QPointF centre(clamp_to(point.x(), radius, width() - radius),
                             clamp_to(point.y(), radius, height() - radius));
        const QPointF reach(radius, radius);
        fillCircle(painter, centre, radius,
                   isEdited ? colors().primary : colors().secondaryContainer);
        // A radius of 9 gives 12.6 before the division. The floor of 1 keeps the size above zero
        // when the widget has next to no area.
        const TextStyle style =
            type::kLabelLarge.sized(std::max(1.0, 1.4 * radius) / theme::scaled(1));
        paintText(painter, {centre - reach, centre + reach}, letter, style,
                  isEdited ? colors().onPrimary : colors().onSecondaryContainer, Qt::AlignHCenter);
    }

    std::function<void(QPointF)> pressed_;
    PngBlur blur_;
    bool editingStart_ = true;
    kit::ScaledPicture photo_;
};

class PngBlurSettings : public QWidget {
public:
    PngBlurSettings(SettingsFields& fields, std::function<QImage()> photo)
        : fields_(fields), photo_(std::move(photo)) {
        const Text purpose{
            "Soften the paper and ink together in previews, single PNGs and ZIP exports.",
            "柔化合成后的纸张与笔迹，适用于预览、单页 PNG 和 ZIP。"};
        const Text fineEditHint{
            "To move or resize a letter, select Off above, then choose Fine edit in the preview.",
            "想移动某个字或改它的大小？先在上方选「关闭」，再到预览区点「精细编辑」。"};
        // One slider serves two modes. The function picks its target at each call, so a change of
        // mode or point redirects the slider without rebuilding it.
        QWidget* strength = valueSlider(
            "png-blur-strength", {"Blur strength", "柔化强度"}, kMaxBlurSigma, kStrengthSteps,
            pixelText, [this]() -> double& {
                return blur().mode == PngBlurMode::uniform ? blur().uniform : editedPoint().sigmaPx;
            });
        column(
            spacing(8), label(purpose),
            wrap(spacing(6), modeChip(PngBlurMode::off, "off", {"Off", "关闭"}),
                 modeChip(PngBlurMode::uniform, "uniform", {"Uniform", "均匀"}),
                 modeChip(PngBlurMode::gradient, "gradient", {"Two-point gradient", "两点渐变"})),
            fields.shownWhen([this] { return blur().mode == PngBlurMode::gradient; },
                             gradientControls()),
            fields.shownWhen([this] { return blur().mode != PngBlurMode::off; }, strength),
            fields.shownWhen([this] { return blur().takesEffect(); }, note(fineEditHint)))
            .attachTo(this);
    }

private:
    // Looked up at each call and not kept, so the controls work on whatever the settings hold at
    // that moment.
    PngBlur& blur() const { return fields_.settings().pngBlur; }
    BlurAnchor& editedPoint() const { return editingStart_ ? blur().from : blur().to; }

    QWidget* modeChip(PngBlurMode mode, const QString& name, const Text& title) {
        Chip* choice = fields_.lockable(chip(title))->id("png-blur-" + name);
        fields_.follow([this, choice, mode] { choice->setSelected(blur().mode == mode); });
        return choice->onClick(
            fields_.edited([mode](Settings& settings) { settings.pngBlur.mode = mode; }));
    }

    /// It only chooses what is edited, so it is never locked.
    QWidget* pointChip(bool start, const Text& title) {
        Chip* choice = chip(title);
        fields_.follow([this, choice, start] { choice->setSelected(editingStart_ == start); });
        return choice->onClick([this, start] {
            editingStart_ = start;
            // No setting has changed, so this is a refresh and not an edit. It lets the followers
            // show the other point's values.
            fields_.refresh();
        });
    }

    QWidget* gradientControls() {
        Label* sameSpot =
            label({"Choose different start and end positions.", "起点和终点需要分开。"})
                ->color(&ColorScheme::error);
        return column(
            spacing(8),
            label({"Tap the page to move the selected point.", "点按纸面可移动选中的点。"}),
            wrap(spacing(6), pointChip(true, {"Start A", "起点 A"}),
                 pointChip(false, {"End B", "终点 B"})),
            pagePicture(),
            valueSlider("png-blur-x", {"Horizontal position", "横向位置"}, 1, kPositionSteps,
                        positionText, [this]() -> double& { return editedPoint().x; }),
            valueSlider("png-blur-y", {"Vertical position", "纵向位置"}, 1, kPositionSteps,
                        positionText, [this]() -> double& { return editedPoint().y; }),
            fields_.shownWhen([this] { return blur().anchorsCoincide(); }, sameSpot));
    }

    QWidget* pagePicture() {
        auto* page = new AnchorPage(fields_.edited([this](Settings&, QPointF at) {
            const auto snapped = [](double fraction) {
                // 0.376 becomes 37.6, rounds to 38 and gives 0.38, a stop of the position sliders.
                // A press outside the page, such as -0.02, counts as 0.
                return std::round(std::clamp(fraction, 0.0, 1.0) * kPositionSteps) / kPositionSteps;
            };
            editedPoint().x = snapped(at.x());
            editedPoint().y = snapped(at.y());
        }));
        auto* area = new Surface({.fill = &ColorScheme::surfaceContainerLow});
        // The page has no layout; showPage sets its geometry by hand within the area.
        page->setParent(area);
        const auto showPage = [this, area, page] {
            const QImage photo = photo_();
            // Without a photo only the proportions matter, so a height of 1 will do. With one, the
            // page takes the photo's shape and not that of the width and height settings.
            const QSizeF shape =
                photo.isNull() ? QSizeF(blankPageRatio(fields_.settings()), 1) : photo.size();
            page->setGeometry(fitInside(shape, area->rect() - kPictureMargins).toRect());
            page->present(blur(), editingStart_, photo);
        };
        // Both triggers are needed: a change in the settings does not resize the area, and a
        // resize does not change the settings.
        fields_.follow(showPage);
        onResize(area, [showPage](QSize) { showPage(); });
        // Locking the area also covers the page inside it, so presses cannot move a point while
        // the fields are locked.
        return fixedHeight(kPictureHeight, fields_.lockable(area));
    }

    // `value` returns a reference that serves for both reading and writing, and is called anew
    // each time. The same `format` words the caption and the slider's spoken value: a strength of
    // 2.5 reads "Blur strength · 2.5 px".
    QWidget* valueSlider(const QString& id, const Text& name, double maximum, int steps,
                         QString (*format)(double), const std::function<double&()>& value) {
        Label* caption = label({}, type::kLabelLarge);
        Slider* control = slider(0, maximum, steps)
                              ->id(id)
                              ->spokenName(name)
                              ->valueText(format)
                              ->onChange(fields_.edited(
                                  [value](Settings&, double position) { value() = position; }));
        fields_.follow([=] {
            caption->setLabel(name + " · " + format(value()));
            control->setNumber(value());
        });
        return column(caption, fields_.lockable(control));
    }

    SettingsFields& fields_;
    std::function<QImage()> photo_;
    // Not part of the settings, so each new panel begins with point A.
    bool editingStart_ = true;
};

}  // namespace

QWidget* pngBlurSettings(SettingsFields& fields, std::function<QImage()> photo) {
    return new PngBlurSettings(fields, std::move(photo));
}

}  // namespace talvine::desk
