#pragma once

#include <QByteArray>
#include <optional>

#include "desk/async/async.hpp"
#include "desk/kit/canvas.hpp"

namespace talvine::desk {

/// What the preview shows before there are pages: the paper photo, or else a quill and a hint.
class EmptyPreview : public QWidget {
public:
    EmptyPreview();

    void setPhoto(const std::optional<QByteArray>& photo);

private:
    Task<> decodePhoto();

    QByteArray photo_;
    kit::ImageView* photoView_ = kit::imageView();
    QWidget* invitation_;
};

}  // namespace talvine::desk
