#pragma once

#include <QObject>
#include <list>
#include <map>

#include "desk/pdf_workbench/pdf_import_choice.hpp"
#include "desk/pdf_workbench/pdf_page_export.hpp"

namespace talvine::desk {

struct PdfWorkbenchInputs {
    QString fileName;
    /// `Layout` or `Fill`.
    PdfImportMode mode = PdfImportMode::Fill;
    std::function<Task<Outcome<PdfSourcePage>>(int pageIndex)> fetchPage;
    std::function<Task<Outcome<PdfHandwritingFont>>()> loadFont;
    QColor inkColor = Qt::black;
    /// Yields false when the user cancels.
    std::function<Task<Outcome<bool>>(QByteArray pdf)> saveExport;
    bool mobileLimits = false;
};

/// The state of the PDF workbench: the page on show, what the user has written, and the export.
/// Nothing of it is stored.
class PdfSession : public QObject {
public:
    /// Asked with the number of pages that deserve a look; yields whether to export all the same.
    using ConfirmReview = std::function<Task<bool>(int reviewCount)>;

    PdfSession(PdfWorkbenchInputs inputs, std::function<void()> changed);

    const PdfWorkbenchInputs& inputs() const { return inputs_; }
    /// None while a page loads, and after that has failed.
    const std::optional<PdfSourcePage>& page() const { return page_; }
    const std::optional<Failure>& error() const { return error_; }
    const std::optional<PdfHandwritingFont>& font() const { return font_; }
    int pageIndex() const { return pageIndex_; }
    /// 0 until a page has loaded.
    int pageCount() const { return pageCount_; }
    /// During an export the number, from 1, of the page that it has reached.
    std::optional<int> exportingPage() const { return exportingPage_; }
    bool canEdit() const { return page_ && !exportingPage_; }
    bool dirty() const { return !edits_.empty(); }

    Task<> load(int pageIndex);
    Task<Outcome<PdfSourcePage>> readPage(int pageIndex);

    PdfWritingBoxes boxesFor(const PdfSourcePage& page) const;
    /// Both act on the page on show. A blank text adds no box, and removes an existing one.
    void addBox(const QRectF& rect, const QString& text);
    void rewriteBox(std::size_t index, const QString& text);

    /// What the user should know about a page; empty if all is well.
    Text warningFor(const PdfSourcePage& page) const;
    Text errorText(const Failure& failure) const;
    std::optional<Text> mobileImportLimit(const Failure& failure) const;

    /// Builds the PDF and offers it for saving. Being cancelled or closed is no failure.
    Task<Outcome<>> exportPdf(ConfirmReview confirmReview);
    /// Stops an export after its present page.
    void close() { closing_ = true; }

private:
    struct Assembly {
        PdfPageExport document;
        int reviewCount = 0;
    };

    Task<Outcome<PdfSourcePage>> loadFontAndPage(int pageIndex);
    void remember(const PdfSourcePage& page);
    Task<Outcome<Assembly>> assembleWritingPdf();
    Task<Outcome<>> assembleAndSave(ConfirmReview confirmReview);

    PdfWorkbenchInputs inputs_;
    std::function<void()> changed_;
    /// The boxes of each page that the user has changed, in place of the page's own.
    std::map<int, PdfWritingBoxes> edits_;
    /// The page used longest ago comes first.
    std::list<PdfSourcePage> cache_;
    std::optional<PdfSourcePage> page_;
    int pageIndex_ = 0;
    int pageCount_ = 0;
    std::optional<int> exportingPage_;
    bool closing_ = false;
    std::optional<PdfHandwritingFont> font_;
    std::optional<Failure> error_;
};

}  // namespace talvine::desk
