#pragma once

#include <QTimer>

#include "desk/kit/kit.hpp"

namespace talvine::desk {
class Workspace;
}

namespace talvine::desk::studio {

/// A card that shows a converted snippet as the engine writes it. It asks the engine once typing
/// has paused, and only while that is connected and idle.
class HandwrittenPreview : public QWidget {
public:
    explicit HandwrittenPreview(Workspace& workspace);

    void setText(const QString& text);

private:
    bool engineAvailable() const;
    bool ready() const { return available_ && !text_.trimmed().isEmpty(); }
    void schedule(bool immediate = false);
    Task<> renderLatest();
    Text placeholder() const;
    void refresh();

    Workspace& workspace_;
    QString text_;
    bool available_ = engineAvailable();
    QTimer timer_;
    /// The number of the latest render, the only one that may publish its result.
    std::uint64_t generation_ = 0;
    QImage image_;
    bool failed_ = false;

    kit::Button* refreshButton_;
    kit::Label* message_ = kit::label()->align(Qt::AlignHCenter);
    QWidget* progress_ = kit::progressRing(28, 3);
    kit::ImageView* picture_ = kit::imageView()->id("tex-handwritten-image");
    kit::Surface* paper_;
};

}  // namespace talvine::desk::studio
