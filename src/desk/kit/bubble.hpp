#pragma once

#include <QWidget>

namespace talvine::desk::kit {

/// A few words that float on the stage beside something: a tooltip, or the value of a slider.
class Bubble : public QWidget {
public:
    enum class Kind { Tooltip, Value };

    Bubble(Kind kind, QWidget* stage);

    /// `anchor` is in the stage's coordinates. A tooltip prefers to be below it, a value above.
    void showBeside(const QRect& anchor, const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QMargins inset() const;

    Kind kind_;
    QString text_;
};

}  // namespace talvine::desk::kit
