// The routes that turn an uploaded file into data at once, without a task.

#include <spdlog/spdlog.h>

#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "core/document/import.hpp"
#include "core/document/pdf_page.hpp"
#include "core/document/pdf_process.hpp"
#include "core/imaging/decode.hpp"
#include "core/imaging/paper/analysis.hpp"
#include "engine/api_error.hpp"
#include "engine/forms/upload_form.hpp"
#include "engine/routes/routes.hpp"

namespace talvine::engine::routes {
namespace {

/// What an import works on.
struct Upload {
    // These refer to the form and the state's configuration, which `process_file` keeps alive
    // until the import returns.
    const UploadedFile& file;
    const FormFields& fields;
    const ResourceLimits& limits;
};

/// Runs `import`, which yields the JSON reply, under a render permit for which it does not wait.
Reply process_file(const Call& call, Result<std::string> (*import)(const Upload&)) {
    // The form is read before a permit is sought, so a bad form or a missing file gets its own
    // error even when no permit is free, and takes none.
    const UploadForm form = TRY(read_upload_form(call.request, call.state.config));
    const auto file = form.files.find("file");
    if (file == form.files.end()) return fail("invalid_upload", "缺少 file");
    // Held until this function returns, so it covers the whole import.
    const auto permit = call.state.render_permits.try_enter();
    if (!permit) return fail("queue_full", "工作线程繁忙，请稍后重试");
    auto reply = import({file->second, form.fields, call.state.config.limits});
    // The client gets the error in any case; only a stopped PDF reader is also logged here.
    if (!reply && document::pdf::reader_stopped(reply.error())) {
        spdlog::warn("PDF 读取程序未能作答：{}", to_string(reply.error()));
    }
    return http::json_response(TRY(std::move(reply)));
}

// Decoding applies the upload limits, so an image that it refuses never reaches the analysis.
Result<std::string> analyze_paper(const Upload& upload) {
    const RgbaImage photo = TRY(imaging::decode_image_limited(upload.file.bytes, upload.limits));
    auto paper = TRY(imaging::analyze_paper_photo_with_camera(photo, upload.file.bytes));
    json::Ordered reply{
        {"marginLeft", paper.margin_left},
        {"marginRight", paper.margin_right},
        {"marginTop", paper.margin_top},
        {"marginBottom", paper.margin_bottom},
        {"lineSpacing", paper.line_spacing},
        {"layoutTopMargin", paper.layout_top_margin},
        {"layoutBottomMargin", paper.layout_bottom_margin},
        {"imageWidth", paper.image_width},
        {"imageHeight", paper.image_height},
        // By way of the record writer, a float keeps its own shortest digits.
        {"deskewAngleDegrees", json::to_ordered(paper.deskew_angle_degrees)},
        {"confidence", json::to_ordered(paper.confidence)},
    };
    // Without a corrected background the key is left out of the reply, not set to null.
    if (paper.corrected_background) {
        reply["correctedBackground"] = std::move(*paper.corrected_background);
    }
    return json::dump(reply);
}

Result<std::string> import_text(const Upload& upload) {
    return json::to_text(
        TRY(document::import_text(upload.file.file_name, upload.file.bytes, upload.limits)));
}

// The only import here that reads the form's other fields.
Result<std::string> import_pdf_page(const Upload& upload) {
    return json::to_text(
        TRY(pdf_page::import_pdf_page(upload.file.bytes, upload.fields, upload.limits)));
}

}  // namespace

// Like the two handlers below, it runs on the handler pool, because the import is done before the
// reply is returned.
Reply text_file_process(const Call& call) {
    return process_file(call, import_text);
}

Reply image_file_process(const Call& call) {
    return process_file(call, analyze_paper);
}

Reply pdf_page_process(const Call& call) {
    return process_file(call, import_pdf_page);
}

}  // namespace talvine::engine::routes
