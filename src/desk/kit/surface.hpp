#pragma once

#include <QPointer>

#include "desk/kit/icon.hpp"
#include "desk/kit/layout.hpp"
#include "desk/kit/motion.hpp"
#include "desk/kit/pressable.hpp"

namespace talvine::desk::kit {

class Label;

/// The look of a rounded box. Unset colours are not drawn.
struct BoxStyle {
    ThemedColor fill{};
    ThemedColor border{};
    double radius = 0;
    double borderWidth = 1;
    /// Casts a soft shadow in the light look.
    bool raised = false;
};

void paintBox(QPainter& painter, const QRectF& box, const BoxStyle& style);

/// The theme's card: radius 32 with a thin border.
BoxStyle cardStyle();
/// The frame of a text field at rest.
BoxStyle fieldStyle();

/// A rounded box behind a layout.
class Surface : public QWidget, public Control<Surface> {
public:
    explicit Surface(BoxStyle style) : style_(std::move(style)) {}

    Surface* setBox(BoxStyle style) { return assign(style_, std::move(style)); }
    Surface* fill(ThemedColor color) { return assign(style_.fill, std::move(color)); }
    Surface* radius(double radius) { return assign(style_.radius, radius); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    BoxStyle style_;
};

/// A rounded box that can be pressed, and that turns to a second look while it is selected.
class Tile : public Pressable<Tile> {
public:
    explicit Tile(BoxStyle style) : style_(style), selectedStyle_(std::move(style)) {}

    Tile* whenSelected(BoxStyle style) { return assign(selectedStyle_, std::move(style)); }

protected:
    void paintEvent(QPaintEvent*) override;
    void checkStateSet() override;

private:
    BoxStyle style_;
    BoxStyle selectedStyle_;
    AnimatedValue selection_{this, {200, Curve::Linear}};
};

/// A titled card whose body fills the height that is left.
class WorkbenchPanel : public Surface {
public:
    WorkbenchPanel(const Text& title, Icon icon);

    void setTitle(const Text& title);
    void setBody(QWidget* body);
    /// Adds a control after the title.
    void addHeaderAction(QWidget* action);
    /// A further group of controls: in the title row of a wide panel, else below it. Null takes
    /// the group out again without deleting it.
    void setHeaderExtra(QWidget* extra);
    /// A bare panel is only its body, from edge to edge.
    void setBare(bool bare);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void placeHeaderExtra();

    Label* title_;
    Layout frame_;
    Layout actions_;
    QWidget* seal_;
    QWidget* actionsBox_;
    QWidget* actionsRow_;
    QWidget* lowerActions_;
    QWidget* header_;
    QWidget* inlineSlot_;
    QWidget* lowerSlot_;
    QPointer<QWidget> extra_;
};

Surface* surface(BoxStyle style, const Layout& content);
Surface* card(const Layout& content);
Tile* tile(BoxStyle style, const Layout& content);
WorkbenchPanel* panel(const Text& title, Icon icon, QWidget* body);

/// The opening block of a page: a title with a trailing mark, a wave and a paragraph.
Surface* chapterHeading(const Text& title, const Text& body, QWidget* trailing);

/// A message in the error colours behind an icon, with an optional control at its end.
Surface* errorBanner(Label* message, QWidget* action = nullptr);

}  // namespace talvine::desk::kit
