/*
 * Holds what the PDF workbench shows and does: it loads the font and pages through the given
 * callbacks, keeps recent pages in a small cache, records edited boxes by page and assembles the
 * export. Showing and exporting share the same page reader and the same choice of boxes, so the
 * export contains what the user saw. The session can be destroyed while a coroutine waits, so a
 * guard pointer is tested before members are used again. The `changed` callback announces new
 * state.
 */
#include "desk/pdf_workbench/pdf_session.hpp"

#include <QPointer>
#include <algorithm>

#include "desk/dialogs/document_import_dialog.hpp"

namespace talvine::desk {
namespace {

constexpr std::size_t kMaxCachedPages = 4;
constexpr qsizetype kMaxCachedBytes = 8 * 1024 * 1024;
constexpr int kNotFound = 404;

// Ends the inner export steps once the session is closed. exportPdf turns it into a plain success,
// so the user sees no error.
tl::unexpected<Failure> stopped() {
    return failure(Failure::Kind::Cancelled, "The PDF was closed");
}

// Goes by the code first and by the 404 status last, so a 404 with a known code still gets the
// more specific text. The limit "pdf_export_limit" comes from PdfPageExport::add, not from a page
// request.
std::optional<Text> engineErrorText(const Failure& failure) {
    static const QStringList limits{"archive_limit", "upload_limit", "page_limit",
                                    "text_limit",    "pixel_limit",  "pdf_export_limit"};
    const QString code = failure.code.value_or(QString());
    if (code == "encrypted_pdf") {
        return Text{
            "This PDF is password protected. Export an unlocked copy in your PDF reader "
            "and import it again.",
            "此 PDF 受密码保护。请在有权访问的 PDF 阅读器中导出未加密副本，再重新导入。"};
    }
    if (limits.contains(code)) {
        return Text{
            "This document exceeds a file, page, complexity or export limit. Split it into "
            "smaller PDFs and retry.",
            "文件超过引擎或导出的大小、页数或复杂度上限。请拆分成较小的 PDF 后重试。"};
    }
    if (code == "invalid_document") {
        return Text{
            "This PDF could not be read. Check the file or save a fresh copy from your PDF "
            "reader.",
            "无法读取该 PDF。请检查文件，或在 PDF 阅读器中重新另存一份。"};
    }
    if (failure.statusCode == kNotFound || code == "invalid_command") {
        return Text{
            "The current engine does not support PDF page import. Update the Talvine "
            "engine or choose plain text.",
            "当前引擎不支持 PDF 原页处理。请更新 Talvine 引擎或选择提取纯文字。"};
    }
    return std::nullopt;
}

}  // namespace

PdfSession::PdfSession(PdfWorkbenchInputs inputs, std::function<void()> changed)
    : inputs_(std::move(inputs)), changed_(std::move(changed)) {}

Task<> PdfSession::load(int pageIndex) {
    const QPointer<PdfSession> alive = this;
    pageIndex_ = pageIndex;
    // Clearing the page first makes canEdit() false, so no box can be added while the new page is
    // on its way.
    page_.reset();
    error_.reset();
    changed_();

    const Outcome<PdfSourcePage> page = co_await loadFontAndPage(pageIndex);
    if (!alive) co_return;
    if (page) {
        page_ = *page;
        // Set on success only: after a failed load the last known page count remains.
        pageCount_ = page->pageCount;
    } else {
        error_ = page.error();
    }
    changed_();
}

Task<Outcome<PdfSourcePage>> PdfSession::loadFontAndPage(int pageIndex) {
    const QPointer<PdfSession> alive = this;
    // The font is loaded once and kept. After a failure it stays empty, so the next load tries
    // again, and errorText takes the empty font as the sign of what went wrong.
    if (!font_) {
        CO_TRY(const PdfHandwritingFont font, co_await inputs_.loadFont());
        if (!alive) co_return stopped();
        font_ = font;
    }
    co_return co_await readPage(pageIndex);
}

Task<Outcome<PdfSourcePage>> PdfSession::readPage(int pageIndex) {
    const QPointer<PdfSession> alive = this;
    const auto cached = std::ranges::find(cache_, pageIndex, &PdfSourcePage::pageIndex);
    if (cached != cache_.end()) {
        // Moves the entry to the back without copying it, which keeps the least recently used page
        // at the front for eviction.
        cache_.splice(cache_.end(), cache_, cached);
        // Returns a copy, because the cached entry may be evicted while the caller still works
        // with the page.
        co_return PdfSourcePage(cache_.back());
    }
    CO_TRY(PdfSourcePage page, co_await inputs_.fetchPage(pageIndex));
    // If the session is gone, the page is still returned, but the cache is left alone.
    if (alive) remember(page);
    co_return page;
}

void PdfSession::remember(const PdfSourcePage& page) {
    cache_.push_back(page);
    qsizetype bytes = 0;
    for (const PdfSourcePage& cached : cache_) {
        bytes += cached.background.size();
    }
    // Drops the oldest pages until both limits hold. Backgrounds of 3, 3 and 3 MiB make 9, so the
    // first goes and 6 remain. The newest page stays even if it alone exceeds the byte limit.
    while (cache_.size() > 1 && (cache_.size() > kMaxCachedPages || bytes > kMaxCachedBytes)) {
        bytes -= cache_.front().background.size();
        cache_.pop_front();
    }
}

// An edited list replaces the page's own boxes entirely, even when it is empty, so removed boxes
// do not come back. In `Fill` mode an unedited page starts without boxes, whatever the engine
// sent.
PdfWritingBoxes PdfSession::boxesFor(const PdfSourcePage& page) const {
    if (const auto edited = edits_.find(page.pageIndex); edited != edits_.end())
        return edited->second;
    return inputs_.mode == PdfImportMode::Fill ? PdfWritingBoxes() : page.boxes;
}

void PdfSession::addBox(const QRectF& rect, const QString& text) {
    if (!canEdit() || text.trimmed().isEmpty()) return;
    // The first edit copies the page's present boxes, and the whole list is stored, since boxesFor
    // does not merge the two.
    PdfWritingBoxes boxes = boxesFor(*page_);
    boxes.push_back({rect, text, true});
    edits_[pageIndex_] = std::move(boxes);
    changed_();
}

void PdfSession::rewriteBox(std::size_t index, const QString& text) {
    if (!canEdit()) return;
    PdfWritingBoxes boxes = boxesFor(*page_);
    // An index out of range or an unchanged text is ignored before anything is stored, so it does
    // not make the session dirty.
    if (index >= boxes.size() || boxes[index].text == text) return;
    if (text.trimmed().isEmpty()) {
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        boxes[index].text = text;
    }
    edits_[pageIndex_] = std::move(boxes);
    changed_();
}

// Also decides which pages count for review in an export. In `Fill` mode only "partial_render"
// matters; in the other case a page without boxes is reported before its other warnings.
Text PdfSession::warningFor(const PdfSourcePage& page) const {
    const bool rewrites = inputs_.mode != PdfImportMode::Fill;
    if (rewrites && page.boxes.empty()) {
        return {
            "No replaceable text on this page. Export keeps its image. Use “Write on the "
            "original pages” to add handwriting.",
            "该页没有可替换的文字。导出会保留原页图像。如需写字，请使用「在原页上填字」。"};
    }
    if (rewrites ? !page.warnings.empty() : page.warnings.contains("partial_render")) {
        return {"Some text or graphics could only be partially processed. Check this preview.",
                "该页含部分无法替换的文字或无法完整绘制的元素，请核对预览。"};
    }
    return {};
}

std::optional<Text> PdfSession::mobileImportLimit(const Failure& failure) const {
    if (!inputs_.mobileLimits || failure.kind != Failure::Kind::Api) return std::nullopt;
    return mobileDocumentLimitMessage(failure.code.value_or(QString()));
}

// A missing font is tested first, because without it no page was requested. Then the mobile limits
// go before the general engine texts, and an unknown failure shows its own message.
Text PdfSession::errorText(const Failure& failure) const {
    if (!font_) {
        return {
            "The selected font could not be loaded. Choose a bundled font or a local font file "
            "in the workbench and retry.",
            "无法载入所选字体。请返回工作台选择内置字体或本机字体文件后重试。"};
    }
    std::optional<Text> known = mobileImportLimit(failure);
    if (!known && failure.kind == Failure::Kind::Api) known = engineErrorText(failure);
    return known.value_or(Text{"PDF processing failed. ", "PDF 处理失败。"} + failure.message);
}

Task<Outcome<>> PdfSession::exportPdf(ConfirmReview confirmReview) {
    // canEdit() is false while an export runs, so a second call ends here without effect.
    if (!canEdit()) co_return {};
    const QPointer<PdfSession> alive = this;
    // Set before the first wait, which blocks edits and further exports at once. 0 means that no
    // page has been reached yet.
    exportingPage_ = 0;
    changed_();

    Outcome<> outcome = co_await assembleAndSave(confirmReview);
    // `alive` must be tested before `closing_`, which is a member. A closed session is not updated
    // or announced any more.
    if (!alive || closing_) co_return {};
    exportingPage_.reset();
    changed_();
    co_return outcome;
}

Task<Outcome<>> PdfSession::assembleAndSave(ConfirmReview confirmReview) {
    const QPointer<PdfSession> alive = this;
    CO_TRY(Assembly assembly, co_await assembleWritingPdf());
    if (assembly.reviewCount > 0) {
        // Asked before the document is finished, so declining saves that work. Declining counts as
        // success.
        const bool confirmed = co_await confirmReview(assembly.reviewCount);
        if (!confirmed) co_return {};
    }
    const QByteArray pdf = co_await std::move(assembly.document).finish();
    if (!alive || closing_) co_return stopped();
    // Cancelling the save yields false, not a failure, so it too ends as success.
    CO_CHECK(co_await inputs_.saveExport(pdf));
    co_return {};
}

Task<Outcome<PdfSession::Assembly>> PdfSession::assembleWritingPdf() {
    const QPointer<PdfSession> alive = this;
    // A copy, so the page on show needs no second read and the loop does not depend on `page_`
    // while it waits.
    const PdfSourcePage open = *page_;
    Assembly assembly;
    for (int index = 0; index < open.pageCount; ++index) {
        // Counts from 1 for display: index 0 is shown as page 1.
        exportingPage_ = index + 1;
        changed_();
        PdfSourcePage page = open;
        if (index != open.pageIndex) {
            CO_TRY(page, co_await readPage(index));
        }
        // Tested after the read and before warningFor, boxesFor and the font use members.
        if (!alive || closing_) co_return stopped();

        if (!warningFor(page).empty()) ++assembly.reviewCount;
        const PdfWritingBoxes boxes = boxesFor(page);
        CO_TRY(RgbaImage picture,
               co_await renderPdfWritingPage(page, boxes, *font_, inputs_.inkColor));
        CO_CHECK(co_await assembly.document.add(page.pageSize, std::move(picture)));
        // Tested again because the next round writes `exportingPage_`. No test is needed between
        // rendering and adding, as that step uses only local data.
        if (!alive || closing_) co_return stopped();
    }
    co_return assembly;
}

}  // namespace talvine::desk
