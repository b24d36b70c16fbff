/*
 * Shows a PDF one page at a time, with controls to edit, turn, export and close. The state lives
 * in the session: buttons and dialogs call it, and refresh, which it gets as its callback, copies
 * its state back into the widgets. The page is drawn by a surface that is made when the session
 * has a page and dropped when it has none. The dialogs are coroutines, so the code after each wait
 * checks that the screen still exists before touching it.
 */
#include "desk/pdf_workbench/pdf_workbench.hpp"

#include <QAccessible>

#include "desk/pdf_workbench/pdf_dialogs.hpp"
#include "desk/pdf_workbench/pdf_writing_surface.hpp"

namespace talvine::desk {
namespace {

using namespace kit;

constexpr int kStatusWidth = 520;

Text hintFor(PdfImportMode mode) {
    if (mode == PdfImportMode::Fill) {
        return {"Drag a rectangle to write in it. Tap an answer to edit or remove it.",
                "拖出矩形，输入内容。点按已填文字可以修改或移除。"};
    }
    return {"Tap a handwritten line to edit it. Export keeps each page’s print size.",
            "点按手写行可以修改。导出时保留各页尺寸。"};
}

/// What stands in place of the page; empty when the page is on show.
Text statusOf(const PdfSession& session) {
    // The first case that holds gives the text: a failure, then a page that is not there yet, then
    // a running export.
    if (session.error()) return session.errorText(*session.error());
    if (!session.page())
        return Text{"Loading PDF page %1…", "正在载入 PDF 第 %1 页……"}.arg(session.pageIndex() + 1);
    // Shown as it stands, whereas pageIndex above counts from 0 and needs one added.
    if (const std::optional<int> page = session.exportingPage())
        return Text{"Exporting page %1 of %2", "正在导出第 %1 / %2 页"}.arg(*page,
                                                                            session.pageCount());
    return {};
}

}  // namespace

PdfWorkbench::PdfWorkbench(PdfWorkbenchInputs inputs)
    : session_(std::move(inputs), [this] { refresh(); }) {
    Button* close = iconButton(Icon::Close, {"Close", "关闭"})->onClick([this] { requestClose(); });
    export_ =
        filledButton({"Export PDF", "导出 PDF"}, Icon::Download)->onClick([this] { exportPdf(); });
    // pageArea_ is a stack that starts out with the status area; refreshSurface later adds the
    // surface to the same stack.
    setContent(column(topBar(close, label(labelOf(session_.inputs().mode)), {export_}), header(),
                      divider(), expanded(pageArea_.with(padding(8), centered(statusArea()))),
                      navigation()));
    setObjectName("pdf-workbench");
    onBack([this] { requestClose(); });
    // Must come last: refresh writes to widgets whose pointers have no value until header,
    // statusArea and navigation have run.
    session_.load(0);
}

QWidget* PdfWorkbench::header() {
    warning_ = note()->color(&ColorScheme::error);
    return column(padding(16, 12), spacing(4),
                  row(spacing(8), iconView(Icon::PictureAsPdf, 20),
                      expanded(label(session_.inputs().fileName, type::kLabelLarge)->maxLines(1))),
                  note(hintFor(session_.inputs().mode)), warning_);
}

QWidget* PdfWorkbench::statusArea() {
    spinner_ = progressRing();
    message_ = label()->align(Qt::AlignHCenter);
    retry_ = outlinedButton({"Retry", "重试"}, Icon::Refresh)->onClick([this] {
        session_.load(session_.pageIndex());
    });
    return status_ = maxWidth(kStatusWidth, column(spacing(16), align(Qt::AlignHCenter), spinner_,
                                                   message_, retry_));
}

QWidget* PdfWorkbench::navigation() {
    previous_ = iconButton(Icon::ChevronLeft, {"Previous", "上一页"})->onClick([this] {
        session_.load(session_.pageIndex() - 1);
    });
    number_ = label();
    next_ = iconButton(Icon::ChevronRight, {"Next", "下一页"})->onClick([this] {
        session_.load(session_.pageIndex() + 1);
    });
    return row(padding(0, 0, 0, 8), spacing(8), align(Qt::AlignHCenter), previous_, number_, next_);
}

void PdfWorkbench::refresh() {
    const std::optional<PdfSourcePage>& page = session_.page();
    const int index = session_.pageIndex();
    const int count = session_.pageCount();
    const Text warning = page ? session_.warningFor(*page) : Text();
    // An error leaves the arrows usable, so that the user can step past a page that failed. At
    // index 4 of 5 pages, previous is enabled and next is not, since 4 + 1 < 5 is false.
    const bool navigable = session_.canEdit() || session_.error();

    export_->setEnabled(session_.canEdit());
    warning_->setLabel(warning)->setVisible(!warning.empty());
    previous_->setEnabled(navigable && index > 0);
    // A count of 0 gives a dash; index 2 of 5 pages gives "3 / 5".
    number_->setLabel(count == 0 ? Text("—") : Text("%1 / %2").arg(index + 1, count));
    next_->setEnabled(navigable && index + 1 < count);
    refreshStatus();
    refreshSurface();
}

void PdfWorkbench::refreshStatus() {
    const std::optional<Failure>& error = session_.error();
    const Text status = statusOf(session_);
    status_->setVisible(!status.empty());
    // This need not look at the status text, because the ring sits inside status_ and disappears
    // with it. With reduced motion the text alone tells of the progress.
    spinner_->setVisible(!error && !theme::Theme::instance().reduceMotion());
    message_->setLabel(status);
    retry_->setVisible(error && !session_.mobileImportLimit(*error));
    if (status.empty()) return;
    // Sent after the label has its new text, so that a screen reader that reads the label finds
    // that text.
    QAccessibleEvent alert(message_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void PdfWorkbench::refreshSurface() {
    const std::optional<PdfSourcePage>& page = session_.page();
    // The surface takes its picture and size from the page at construction, so the next page
    // appears only after a refresh without a page has dropped the old surface.
    if (surface_ && !page) {
        surface_->hide();
        // Deletion waits for the event loop, so a call that began in the surface's own mouse
        // handler can still return into it. Clearing the pointer lets the next page get a new
        // surface.
        std::exchange(surface_, nullptr)->deleteLater();
    }
    if (!page) return;
    if (!surface_) {
        // The session must have its font by the time it has a page, as font() is dereferenced
        // here.
        PdfWritingSurface::Options options{
            .font = *session_.font(),
            .color = session_.inputs().inkColor,
            .onTapBox = [this](std::size_t index) { editBox(index); }};
        // In other modes onRectangle stays empty, and the surface then draws no drag and reports
        // none.
        if (session_.inputs().mode == PdfImportMode::Fill)
            options.onRectangle = [this](QRectF rect) { addBox(rect); };
        surface_ = new PdfWritingSurface(*page, std::move(options));
        pageArea_.add(surface_);
    }
    surface_->setBoxes(session_.boxesFor(*page));
    // Hiding also ends a drag in progress, through the surface's hideEvent.
    surface_->setVisible(session_.canEdit());
}

Task<> PdfWorkbench::addBox(QRectF rect) {
    // Turns null if the screen is destroyed while the dialog is open; session_ is a member and
    // would be gone too. A dialog that yields no text changes nothing.
    const QPointer<PdfWorkbench> alive = this;
    const std::optional<QString> none;
    const std::optional<QString> text = co_await askPdfAnswer(this, none);
    if (alive && text) session_.addBox(rect, *text);
}

Task<> PdfWorkbench::editBox(std::size_t index) {
    const QPointer<PdfWorkbench> alive = this;
    // The index counts the surface's boxes, which refreshSurface filled from this same list, so
    // the two must keep one order.
    const std::optional<QString> existing = session_.boxesFor(*session_.page())[index].text;
    const std::optional<QString> text = co_await askPdfAnswer(this, existing);
    if (alive && text) session_.rewriteBox(index, *text);
}

Task<> PdfWorkbench::exportPdf() {
    const QPointer<PdfWorkbench> alive = this;
    const PdfSession::ConfirmReview review = [this](int count) {
        return confirmPdfReview(this, count);
    };
    const Outcome<> outcome = co_await session_.exportPdf(review);
    // The test of alive must come first, since the error text is made by session_.
    if (alive && !outcome) showPdfFailure(this, session_.errorText(outcome.error()));
}

Task<> PdfWorkbench::requestClose() {
    // A session that is not dirty closes without a question; if the user declines, everything
    // stays as it was.
    if (session_.dirty()) {
        const QPointer<PdfWorkbench> alive = this;
        const bool confirmed = co_await confirmPdfClose(this);
        if (!confirmed || !alive) co_return;
    }
    session_.close();
    dismiss();
}

}  // namespace talvine::desk
