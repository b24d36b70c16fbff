#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QProgressBar>
#include <optional>

#include "desk/kit/control.hpp"

namespace talvine::desk::kit {

/// A bar or a ring that shows how far some work has come, or only that it goes on.
class Progress : public QProgressBar, public Control<Progress> {
public:
    enum class Shape { Bar, Ring };

    Progress(Shape shape, double thickness);

    /// From 0 to 1; none, as at first, when it is not known.
    Progress* setFraction(std::optional<double> fraction);
    std::optional<double> fraction() const { return fraction_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent* event) override;

private:
    /// Where the endless animation stands, from 0 to 1.
    double phase() const;
    void paintBar(QPainter& painter) const;
    void paintRing(QPainter& painter) const;

    Shape shape_;
    double thickness_;
    std::optional<double> fraction_;
    QBasicTimer nextFrame_;
    QElapsedTimer age_;
};

Progress* progressBar();
Progress* progressRing(int size = 36, double thickness = 4);

}  // namespace talvine::desk::kit
