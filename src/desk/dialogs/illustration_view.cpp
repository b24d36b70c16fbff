/*
 * Shows a picture that is decoded off the interface thread. Setting new data starts a decoding,
 * and its result is used only if the view still lives and still wants that same data.
 */
#include "desk/dialogs/illustration_view.hpp"

#include "desk/kit/kit.hpp"
#include "desk/services/illustration_import.hpp"
#include "desk/services/picture.hpp"

namespace talvine::desk {

IllustrationView::IllustrationView(QSize box, std::function<void(bool)> loaded)
    : loaded_(std::move(loaded)),
      picture_(kit::imageView()),
      unavailable_(kit::note({"Image unavailable", "图片无法显示"})
                       ->align(Qt::AlignHCenter)
                       ->maxLines(2)
                       ->id("illustration-unavailable")) {
    setFixedSize(box);
    kit::stack(picture_, kit::centered(unavailable_)).attachTo(this);
    unavailable_->hide();
}

void IllustrationView::setDataUri(const std::string& dataUri) {
    if (dataUri_ && *dataUri_ == dataUri) return;
    dataUri_ = std::make_shared<const std::string>(dataUri);
    load();
}

Task<> IllustrationView::load() {
    const QPointer self(this);
    // This share keeps the text alive for the background thread, even if the view goes away.
    const auto dataUri = dataUri_;
    auto decode = [dataUri, bounds = size() * devicePixelRatio()] {
        const auto file = decodeImageData(*dataUri);
        // Either failure ends in a null image, which brings up the notice below.
        return file ? decodePicture(*file, bounds).value_or(QImage()) : QImage();
    };
    const QImage image = co_await inBackground(decode);
    // Pointers are compared, not texts: after data A, B and A again, the first decoding of A is
    // dropped too.
    if (!self || dataUri_ != dataUri) co_return;
    picture_->setImage(image);
    unavailable_->setVisible(image.isNull());
    if (loaded_) loaded_(!image.isNull());
}

}  // namespace talvine::desk
