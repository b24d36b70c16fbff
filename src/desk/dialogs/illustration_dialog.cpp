/*
 * Lets the user choose the scale of a picture while a preview of it is shown. The slider feeds the
 * percentage label, the preview decides whether Apply is enabled, and the dialog's answer is a
 * single integer. That integer is either a scale or the constant that stands for removal.
 */
#include "desk/dialogs/illustration_dialog.hpp"

#include "base/numeric.hpp"
#include "desk/dialogs/illustration_view.hpp"
#include "desk/kit/kit.hpp"
#include "desk/models/number_text.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr QSize kPreviewSize{320, 210};
constexpr int kSmallest = prepare::kMinIllustrationScale;
constexpr int kLargest = prepare::kMaxIllustrationScale;

}  // namespace

Task<std::optional<int>> showIllustrationDialog(QWidget* from, const std::string& dataUri,
                                                int initialScale, bool removable) {
    auto* dialog = new Dialog<int>({"Insert illustration", "插入插图"});
    Label* value =
        label(percentText(initialScale), type::kLabelLarge)->id("illustration-scale-value");
    // The third argument gives one step per percent: bounds of 10 and 700 make 690 steps.
    Slider* scale =
        slider(kSmallest, kLargest, kLargest - kSmallest)
            ->id("illustration-scale")
            ->setNumber(initialScale)
            ->valueText(percentText)
            ->onChange([value](double number) { value->setLabel(percentText(number)); });
    Button* apply = filledButton({"Apply", "应用"})->id("illustration-apply")->onClick([=] {
        dialog->accept(round_to<int>(scale->number()));
    });
    // Apply waits for the preview to report a picture, so a scale cannot be applied to data that
    // does not decode. The button is created first because the preview's callback captures it.
    apply->setEnabled(false);
    auto* preview =
        new IllustrationView(kPreviewSize, [apply](bool shown) { apply->setEnabled(shown); });
    preview->setDataUri(dataUri);

    const Text caption{"Illustration scale (10%–700%, limited by the page)",
                       "图片缩放比例（10%–700%，不超出纸张范围）"};
    scale->spokenName(caption);
    dialog->setContent(column(spacing(8), centered(preview), gap(8),
                              row(spacing(12), expanded(label(caption)), value), scale),
                       420);

    std::vector<QWidget*> actions{dialog->cancelButton(), apply};
    if (removable) {
        // Removal shares the answer's type with the scales. Its value, 0, must stay below
        // `kSmallest` to be told apart from them.
        actions.insert(actions.begin(),
                       textButton({"Remove illustration", "移除此插图"}, Icon::DeleteOutline)
                           ->id("illustration-remove")
                           ->onClick([dialog] { dialog->accept(kRemoveIllustration); }));
    }
    dialog->setActions(actions);
    return dialog->ask(from);
}

// The limits are written out in both languages, so the two texts must be changed together.
Text illustrationFailureMessage() {
    return {
        "Cannot read this image, or it is too large. Choose a PNG, JPEG, WebP, GIF or BMP up to 12 "
        "MB and 16 megapixels.",
        "图片无法读取或过大。请选择不超过 12 MB、1600 万像素的 PNG、JPEG、WebP、GIF 或 BMP 图片。"};
}

}  // namespace talvine::desk
