#pragma once

#include "desk/kit/control.hpp"
#include "desk/kit/icon.hpp"
#include "desk/kit/motion.hpp"

namespace talvine::desk::kit {

class ListRow;

/// Slides its content open and shut from the top. The content stays alive while it is shut.
class Reveal : public QWidget, public Control<Reveal> {
public:
    Reveal(QWidget* content, Motion motion);

    bool isOpen() const { return extent_.target() > 0; }
    Reveal* setOpen(bool open);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* content_;
    AnimatedValue extent_;
};

/// A row that unfolds its content when pressed. It starts shut.
class Expander : public QWidget, public Control<Expander> {
public:
    Expander(const Text& title, Graphic leading, QWidget* content);

    bool isOpen() const { return body_->isOpen(); }
    Expander* setOpen(bool open);
    Expander* setSubtitle(const Text& subtitle);
    /// Fills the row with the secondary container while it is shut.
    Expander* tonal();

    ListRow* header() const { return header_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ListRow* header_;
    Reveal* body_;
    bool tonal_ = false;
    AnimatedValue openness_{this, motion::kUnfold};
};

/// Starts shut.
Reveal* reveal(QWidget* content, Motion motion = motion::kResize);
Expander* expander(const Text& title, Graphic leading, QWidget* content);

}  // namespace talvine::desk::kit
