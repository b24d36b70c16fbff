/*
 * Shows either an invitation or the photo of the paper. setPhoto switches between them at once and
 * starts decodePhoto, which works in the background and delivers its image only if the widget
 * still exists and still holds the same photo.
 */
#include "desk/preview/empty_preview.hpp"

#include "desk/kit/kit.hpp"
#include "desk/services/picture.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr double kQuillHeightShare = 0.48;
constexpr int kLeastQuillHeight = 42;
constexpr int kMostQuillHeight = 300;
constexpr QSize kLargestPhoto{2048, 2048};

}  // namespace

EmptyPreview::EmptyPreview() {
    Canvas* quill = irisQuill(kMostQuillHeight);
    invitation_ = scrolling(column(padding(16), spacing(16), align(Qt::AlignVCenter), quill,
                                   note({"Generate a preview to browse and zoom in on each page.",
                                         "生成预览后，可以在这里翻页和缩放。"})
                                       ->align(Qt::AlignHCenter)));
    stack(invitation_, photoView_->id("preview-paper-photo")).attachTo(this);
    photoView_->hide();
    onResize(this, [quill](QSize size) {
        // A height of 400 gives a quill of 192; 50 would give 24 and is raised to 42, and 1000
        // would give 480 and is held at 300.
        quill->setFixedHeight(std::clamp(qRound(kQuillHeightShare * size.height()),
                                         kLeastQuillHeight, kMostQuillHeight));
    });
}

void EmptyPreview::setPhoto(const std::optional<QByteArray>& photo) {
    invitation_->setVisible(!photo);
    photoView_->setVisible(photo.has_value());
    // Compares the buffers, not their contents, so it is quick; an equal photo in a buffer of its
    // own is decoded again.
    if (photo ? photo->isSharedWith(photo_) : photo_.isEmpty()) return;
    photo_ = photo.value_or(QByteArray());
    // Clears the old picture, which would otherwise stay in view until the new one is decoded.
    photoView_->setImage({});
    if (photo) decodePhoto();
}

Task<> EmptyPreview::decodePhoto() {
    const QPointer<EmptyPreview> alive = this;
    // This copy keeps the buffer alive during the wait, so sharing it with photo_ afterwards
    // proves that the photo has not been replaced.
    const QByteArray photo = photo_;
    auto work = [photo] { return decodePicture(photo, kLargestPhoto); };
    const Outcome<QImage> image = co_await inBackground(std::move(work));
    if (alive && image && photo.isSharedWith(photo_)) photoView_->setImage(*image);
}

}  // namespace talvine::desk
