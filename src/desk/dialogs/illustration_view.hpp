#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "desk/async/async.hpp"

namespace talvine::desk {
namespace kit {
class ImageView;
}

/// An illustration in a box of fixed size, decoded in the background; or "Image unavailable".
class IllustrationView : public QWidget {
public:
    /// `loaded` is told after each decoding whether there is a picture.
    explicit IllustrationView(QSize box, std::function<void(bool)> loaded = {});

    /// The old picture stays until the new one is ready. The same data is not decoded again.
    void setDataUri(const std::string& dataUri);

private:
    Task<> load();

    std::function<void(bool)> loaded_;
    kit::ImageView* picture_;
    QWidget* unavailable_;
    /// Shared with the decoding under way, which is outdated once this points elsewhere.
    std::shared_ptr<const std::string> dataUri_;
};

}  // namespace talvine::desk
