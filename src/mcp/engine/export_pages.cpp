/*
 * Renders the sections of a draft in turn and feeds each page to one PDF or ZIP. `render_export`
 * loads the paper once and hands it to an exporter, whose two write methods differ in what they do
 * with a page and share the loop over sections. The page count runs across sections: it names ZIP
 * entries, reduces the page limit and becomes the result.
 */
#include "mcp/engine/export_pages.hpp"

#include <fmt/core.h>

#include "base/numeric.hpp"
#include "base/zip_writer.hpp"
#include "core/export/blur.hpp"
#include "core/export/pdf.hpp"
#include "core/export/png.hpp"

namespace talvine::mcp::engine {
namespace {

// Serves a single export, since the count is never reset. The state, job and cancel flag are held
// by reference and must outlive it.
class Exporter {
public:
    Exporter(EngineState& state, const ExportJob& job, DraftPaper paper, const CancelFlag& cancel)
        : state_(state), job_(job), paper_(std::move(paper)), cancel_(cancel) {}

    std::uint64_t pages_written() const { return pages_written_; }

    // Pages are gathered first and the sink gets the finished PDF in one call, so a failure while
    // rendering leaves the sink uncalled.
    Result<> write_pdf(const FileSink& file) {
        exporting::PdfPages pages;
        TRY(render_pages(
            [&](const RgbaImage& page) { return exporting::add_pdf_page(pages, page); }));
        return file(exporting::write_pdf(std::move(pages), paper_.camera));
    }

    Result<> write_zip(const FileSink& file) {
        ZipWriter archive(file);
        TRY(render_pages([&](const RgbaImage& page) -> Result<> {
            if (!job_.blur) return write_png_entry(archive, page);
            return write_png_entry(archive, TRY(exporting::blur_export(*job_.blur, page, cancel_)));
        }));
        return archive.finish();
    }

private:
    using AddPage = std::function<Result<>(const RgbaImage&)>;

    Result<> write_png_entry(ZipWriter& archive, const RgbaImage& page) const {
        const Bytes png = TRY(exporting::encode_page_png(paper_.camera.exif, page));
        // The count goes up after the entry is added, so names start at 0 and run on: sections of
        // 3 and 2 pages give 0.png to 4.png.
        return archive.add(fmt::format("{}.png", pages_written_), png, ZipWriter::Method::Stored);
    }

    Result<> render_pages(const AddPage& add_page) {
        for (const drafts::PreparedSection& section : job_.sections) {
            TRY(check_cancelled(cancel_));
            TRY(render_section(section, add_page));
        }
        return check_cancelled(cancel_);
    }

    Result<> render_section(const drafts::PreparedSection& section, const AddPage& add_page) {
        auto edits = TRY(drafts::glyph_edits_at(job_.settings, section));
        // The background may be large, so it is lent to each section's job rather than copied.
        render::RenderJob job = TRY(render_input(state_, job_.settings, section,
                                                 std::move(paper_.background), std::move(edits)));
        job.params.pdf_save = job_.format == inputs::Format::Pdf;
        // The page limit is that of the whole export.
        job.limits.max_pages -= pages_written_;

        const render::RenderOptions options = TRY(painting_options(job, paper_.photo));
        const render::PageSink sink{[&](std::uint64_t index, const RgbaImage& page) -> Result<> {
            TRY(add_page(page));
            // Counted after `add_page` succeeds and before the callback, so a page that failed to
            // be added is neither counted nor reported.
            ++pages_written_;
            job_.on_page(section.number, saturate_cast<std::uint32_t>(index + 1), page);
            return check_cancelled(cancel_);
        }};
        TRY(render::render_pages(job, cancel_, options, sink));
        // Must follow the rendering, as the next section takes the background from here. On a
        // failure it isn't returned, but then the export ends.
        paper_.background = std::move(job.background);
        return {};
    }

    EngineState& state_;
    const ExportJob& job_;
    DraftPaper paper_;
    const CancelFlag& cancel_;
    std::uint64_t pages_written_ = 0;
};

}  // namespace

Result<std::uint64_t> render_export(EngineState& state, const ExportJob& job, const FileSink& file,
                                    const CancelFlag& cancel) {
    DraftPaper paper = TRY(load_paper(job.settings));
    Exporter exporter(state, job, std::move(paper), cancel);
    TRY(job.format == inputs::Format::Zip ? exporter.write_zip(file) : exporter.write_pdf(file));
    // A cancellation that arrives while the file is being finished still yields an error instead
    // of a count.
    TRY(check_cancelled(cancel));
    return exporter.pages_written();
}

}  // namespace talvine::mcp::engine
