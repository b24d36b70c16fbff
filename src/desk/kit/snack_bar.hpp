#pragma once

#include <QTimer>
#include <deque>

#include "desk/kit/motion.hpp"
#include "desk/kit/surface.hpp"

namespace talvine::desk::kit {

class SelectableText;

/// Shows passing messages at the foot of the stage, one after another.
class SnackBar : public Surface {
public:
    explicit SnackBar(QWidget* stage);

    void enqueue(const Text& message);
    /// Shows the message at once in place of the one on show, `clearance` above the bottom edge.
    void replace(const Text& message, int clearance);
    /// The message on show, then those that wait.
    const std::deque<Text>& messages() const { return messages_; }

private:
    void showFirst();
    void advance();
    void place();

    std::deque<Text> messages_;
    SelectableText* text_;
    QTimer stay_;
    int clearance_ = 0;
    AnimatedValue presence_{this, motion::kTransition};
};

}  // namespace talvine::desk::kit
