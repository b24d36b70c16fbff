/*
 * Yields the image of the current page from the first source that applies: a fine page composited
 * with its adjustments, an ink page composited with the ink look, or the stored bytes of the page
 * unchanged.
 */
#include "desk/preview/current_preview_image.hpp"

#include "desk/fine_edit/model/fine_raster.hpp"
#include "desk/services/workspace.hpp"

namespace talvine::desk {

Task<Outcome<QByteArray>> currentPreviewImage(const Workspace& workspace) {
    const GenerationViewModel& generation = workspace.generation();
    const InkPagePtr page = generation.currentInkPage();
    const InkLook look = workspace.settings().inkLook();
    if (page && page->fine)
        co_return co_await compositeFinePage(page, workspace.fineAdjustments(*page->fine), look);
    if (page) co_return co_await compositeInkPage(page, look);

    // value() gives an empty array when there is no page at the index, which ends in the failure
    // below.
    const QByteArray plain = generation.pages().value(generation.pageIndex());
    if (plain.isEmpty()) co_return failure(Failure::Kind::State, "There is no page to save");
    co_return plain;
}

}  // namespace talvine::desk
