#include "engine/render_job/result_writer.hpp"

#include <fmt/format.h>

#include "base/base64.hpp"
#include "base/zip_writer.hpp"
#include "core/export/blur.hpp"
#include "core/export/exif.hpp"
#include "core/export/pdf.hpp"
#include "core/export/png.hpp"

namespace talvine::engine::render_job {
namespace {

using render::OutputKind;
using tasks::ResultKind;
using PagePacket = render::LayeredPagePacket;

/// Takes a page's PNG, with its index among the pages of the result.
using PngWriter = std::function<Result<>(std::uint64_t index, const Bytes& png)>;

/// Compact JSON. Base64 needs no escaping, so megabytes of it are spared a JSON writer.
std::string packet_json(const PagePacket& packet) {
    std::string text = fmt::format(R"({{"paper":"{}")", packet.paper);
    if (packet.camera_exif) text += fmt::format(R"(,"camera_exif":"{}")", *packet.camera_exif);
    if (packet.ink) text += fmt::format(R"(,"ink":"{}")", *packet.ink);
    if (packet.fine) text += R"(,"fine":)" + fine_edit::fine_page_json(*packet.fine);
    return std::move(text) + "}";
}

Result<> write_zip_entry(ZipWriter& archive, std::uint64_t index, const Bytes& png) {
    return archive.add(fmt::format("{}.png", index), png, ZipWriter::Method::Deflated);
}

/// Writes one result file. Each `write_` function runs the page loop with the sink of its kind.
class ResultWriter {
public:
    ResultWriter(platform::File& file, const render::RenderJob& job, const TaskContext& task,
                 exporting::ExifResult camera)
        : file_(file), job_(job), task_(task), camera_(std::move(camera)) {}

    Result<> write_pdf() {
        // Layered jobs promise exact pixels, which JPEG would not keep.
        const bool lossless = job_.params.ink_layers || job_.params.fine_edit;
        auto pages = lossless ? exporting::PdfPages::new_lossless() : exporting::PdfPages();
        TRY(render_output(OutputKind::Pdf, pdf_page_sink(pages)));
        TRY(task_.report_progress(tasks::Exporting{}));
        return append(exporting::write_pdf(std::move(pages), camera_));
    }

    Result<> write_zip() {
        std::optional<CoreError> file_error;
        ZipWriter archive([this, &file_error](ByteSpan bytes) -> Result<> {
            Result<> written = append(bytes);
            if (!written) file_error = written.error();
            return written;
        });
        const Result<> written = [&]() -> Result<> {
            TRY(render_output(OutputKind::Zip, zip_page_sink(archive)));
            TRY(task_.report_progress(tasks::Exporting{}));
            return archive.finish();
        }();
        // The archive reports a failure of its file as its own; a full disk is still a storage
        // failure.
        if (!written && file_error) return tl::unexpected(*file_error);
        return written;
    }

    Result<> write_png() {
        const auto png_file_writer = [this](std::uint64_t, const Bytes& png) {
            return append(png);
        };
        TRY(render_output(OutputKind::Png, png_page_sink(png_file_writer)));
        return {};
    }

    Result<> write_images() {
        const auto image_list_writer = [this](std::uint64_t index, const Bytes& png) {
            return write_element(index, '"' + base64_encode(png) + '"');
        };
        return write_list("images", OutputKind::Png, png_page_sink(image_list_writer));
    }

    Result<> write_layers() {
        const auto layer_list_writer = [this](std::uint64_t index, const PagePacket& packet) {
            return write_element(index, packet_json(packet));
        };
        const auto report_pages = [this](std::uint64_t pages) {
            return task_.report_progress(tasks::PageDone{pages});
        };
        const render::PacketSink sink{.camera_exif = camera_.exif,
                                      .accept_packet = layer_list_writer,
                                      .report_progress = report_pages};
        return write_list("layers", OutputKind::Layered, sink);
    }

private:
    Result<render::RenderedPages> render_output(OutputKind kind, const render::Sink& sink) const {
        return render::render_pages(job_, task_.cancel, render::options_for(kind, job_.params),
                                    sink);
    }

    /// Hands each page to `deliver` and then reports it as done.
    render::PageSink page_sink(
        std::function<Result<>(std::uint64_t index, const RgbaImage& page)> deliver) const {
        return {[this, deliver](std::uint64_t index, RgbaImage&& page) -> Result<> {
            TRY(check_cancelled(task_.cancel));
            TRY(deliver(index, page));
            return task_.report_progress(tasks::PageDone{index + 1});
        }};
    }

    /// Each page goes to the file as it is finished, so that a long document costs no more memory
    /// than a short one.
    render::PageSink pdf_page_sink(exporting::PdfPages& pages) const {
        return page_sink([this, &pages](std::uint64_t, const RgbaImage& page) -> Result<> {
            TRY(exporting::add_pdf_page(pages, page));
            return append(pages.take_written());
        });
    }

    render::PageSink zip_page_sink(ZipWriter& archive) const {
        return png_page_sink(std::bind_front(write_zip_entry, std::ref(archive)));
    }

    render::PageSink png_page_sink(PngWriter write) const {
        return page_sink([this, write](std::uint64_t index, const RgbaImage& page) -> Result<> {
            const Bytes png = TRY(encode(page));
            TRY(check_cancelled(task_.cancel));
            // A previewed page is the only one of its result.
            return write(job_.params.preview_page ? 0 : index, png);
        });
    }

    Result<Bytes> encode(const RgbaImage& page) const {
        const auto& blur = job_.params.export_blur;
        if (!exporting::blurs(blur)) return exporting::encode_page_png(camera_.exif, page);
        const RgbaImage blurred = TRY(exporting::blur_export(*blur, page, task_.cancel));
        return exporting::encode_page_png(camera_.exif, blurred);
    }

    /// A list that leaves pages out, as a preview of the first page does, says so.
    Result<> write_list(std::string_view key, OutputKind kind, const render::Sink& sink) {
        TRY(append(fmt::format(R"({{"status":"success","{}":[)", key)));
        const render::RenderedPages pages = TRY(render_output(kind, sink));
        return append(pages.text_goes_on ? R"(],"more_pages":true})" : "]}");
    }

    Result<> write_element(std::uint64_t index, std::string_view json) {
        if (index != 0) TRY(append(","));
        return append(json);
    }

    Result<> append(const auto& bytes_or_text) const {
        TRY(file_.write_all(bytes_or_text));
        return {};
    }

    platform::File& file_;
    const render::RenderJob& job_;
    const TaskContext& task_;
    exporting::ExifResult camera_;
};

}  // namespace

Result<> write_output(ResultKind kind, platform::File& file, const render::RenderJob& job,
                      const TaskContext& task) {
    TRY(check_cancelled(task.cancel));
    TRY(task.report_progress(tasks::Rendering{}));
    const ByteSpan photo = job.background ? ByteSpan(*job.background) : ByteSpan();
    ResultWriter writer(file, job, task, TRY(exporting::write_exif(photo, job.params.camera)));
    switch (kind) {
        case ResultKind::Pdf: return writer.write_pdf();
        case ResultKind::Zip: return writer.write_zip();
        case ResultKind::Png: return writer.write_png();
        case ResultKind::Images: return writer.write_images();
        case ResultKind::Layers: break;
    }
    return writer.write_layers();
}

}  // namespace talvine::engine::render_job
