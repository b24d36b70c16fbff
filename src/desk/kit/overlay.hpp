#pragma once

// Dialogs, sheets and pages, shown inside the window and awaited for their answer:
//
//     auto* dialog = new Dialog<QString>({"Rename", "重命名"});
//     TextField* name = textField({"Name", "名称"});
//     dialog->setContent(name);
//     dialog->setActions({dialog->cancelButton(),
//                         filledButton({"Save", "保存"})->onClick([=] {
//                             dialog->accept(name->text());
//                         })});
//     const std::optional<QString> answer = co_await dialog->ask(this);
//
// They delete themselves once closed. Keys do not travel from them to the screen below, so give
// a screen's shortcuts the context Qt::WidgetWithChildrenShortcut.

#include <QPointer>
#include <memory>
#include <optional>

#include "desk/async/async.hpp"
#include "desk/kit/control.hpp"
#include "desk/kit/icon.hpp"
#include "desk/kit/layout.hpp"
#include "desk/kit/motion.hpp"

namespace talvine::desk::kit {

class Button;
class GraphicView;
class Label;

/// A modal layer over the whole stage that holds one panel and keeps the focus inside it.
class Overlay : public QWidget {
public:
    ~Overlay() override;

    /// Shows the overlay on the stage of `from`, and completes when it has gone.
    Task<> open(const QWidget* from);
    bool isOpen() const { return open_; }

    /// Closes without an answer.
    void dismiss();
    /// The same, without the closing animation.
    void dismissAtOnce();

    /// Whether the user can dismiss it by going back or pressing outside it, as at first.
    void setDismissible(bool dismissible) { dismissible_ = dismissible; }
    /// What going back does in place of `dismiss`.
    void onBack(Action back) { back_ = std::move(back); }
    void setInitialFocus(QWidget* widget) { initialFocus_ = widget; }
    /// The reason given to the widget that loses the focus to the overlay.
    void setFocusReason(Qt::FocusReason reason) { focusReason_ = reason; }

    /// A text button that dismisses the overlay, and an icon button that does.
    Button* cancelButton(const Text& label = {"Cancel", "取消"});
    Button* closeButton();

protected:
    enum class Entrance { Fade, Rise };

    struct Manner {
        Entrance entrance;
        Motion motion;
        /// The opacity of the black that dims the screen.
        double scrim;
    };

    Overlay(QWidget* panel, const Manner& manner);

    QWidget* panelWidget() const { return panel_; }
    /// Where the panel belongs at the overlay's present size.
    virtual QRect panelRect() const = 0;
    void placePanel();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    class Afterimage;

    void goBack();

    QWidget* panel_;
    Manner manner_;
    bool open_ = false;
    bool dismissible_ = true;
    Action back_;
    QPointer<QWidget> initialFocus_;
    QPointer<QWidget> formerFocus_;
    Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
    Completion<> closed_;
    AnimatedValue presence_;
};

/// A centred card: an optional icon and title, the content, and the actions at the right.
class DialogFrame : public Overlay {
public:
    explicit DialogFrame(const Text& title = {});

    void setTitle(const Text& title);
    /// An icon above the title, which is then centred.
    void setIcon(Icon icon);
    /// Content that scrolls when the window is too low. It is as wide as it needs to be, up to
    /// 512, unless a width is given.
    void setContent(QWidget* content, int width = 0);
    void setActions(const std::vector<QWidget*>& actions);

    /// In place of all the above: a body that lays out the whole card, without inset or scrolling.
    /// The card is `limit` wide, and as high as the body needs up to `limit`, or exactly that high
    /// with `fillsHeight`; in a smaller window it shrinks.
    void setBody(QWidget* body, QSize limit, bool fillsHeight = false);
    /// The least distance to the window's edges.
    void setMargins(int horizontal, int vertical);

protected:
    QRect panelRect() const override;

private:
    Layout frame_;
    GraphicView* icon_;
    Label* title_;
    Layout content_;
    Layout actions_;
    std::optional<int> width_;
    int maxHeight_ = QWIDGETSIZE_MAX;
    bool fillsHeight_ = false;
    std::optional<QSize> margins_;
};

/// A sheet that rises from the bottom edge; dragging its handle down dismisses it.
class SheetFrame : public Overlay {
public:
    /// Heights as fractions of the window's.
    struct Extents {
        double initial;
        double smallest;
        double largest;
    };

    explicit SheetFrame(Motion motion = motion::kTransition);

    /// The content scrolls. The sheet is as high as the content, leaving 80 free above it.
    void setContent(QWidget* content);
    /// Lets the user drag the sheet's height instead.
    void setDraggable(const Extents& extents) { extents_ = extents; }

protected:
    QRect panelRect() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int restingHeight() const;
    void endDrag();

    Layout frame_;
    QWidget* handle_;
    std::optional<Extents> extents_;
    /// How far the handle has been pulled down in the drag under way, and from where.
    int pull_ = 0;
    int grabY_ = 0;
};

/// A page that covers the whole window.
class PageFrame : public Overlay {
public:
    PageFrame();
    explicit PageFrame(Motion fade);

    void setContent(QWidget* content);

protected:
    QRect panelRect() const override { return rect(); }
};

/// An overlay that closes with an answer, or with none when it is dismissed.
template <class Frame, class Answer>
class Answering : public Frame {
public:
    using Frame::Frame;

    void accept(Answer answer = {}) {
        if (!this->isOpen()) return;
        *answer_ = std::move(answer);
        this->dismiss();
    }

    /// Opens the overlay on the stage of `from` and yields its answer.
    Task<std::optional<Answer>> ask(const QWidget* from) {
        const std::shared_ptr<std::optional<Answer>> answer = answer_;
        co_await this->open(from);
        co_return std::move(*answer);
    }

private:
    std::shared_ptr<std::optional<Answer>> answer_ = std::make_shared<std::optional<Answer>>();
};

template <class Answer = Done>
using Dialog = Answering<DialogFrame, Answer>;
template <class Answer = Done>
using Sheet = Answering<SheetFrame, Answer>;
template <class Answer = Done>
using Page = Answering<PageFrame, Answer>;

/// The bar at the top of a page: a leading button, the title, and actions at the end.
QWidget* topBar(QWidget* leading, Label* title, const std::vector<QWidget*>& actions = {});

}  // namespace talvine::desk::kit
