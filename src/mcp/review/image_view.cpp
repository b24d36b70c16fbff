/*
 * Builds the replies that carry a PNG: the bare paper, the rendered page with its hints and
 * checks, and the page as an export would blur it. A render arrives as base64, is decoded where
 * its pixels are needed, and leaves as an image item beside a JSON record. image_view puts each
 * check into both the text and the record, and adds the focus check last, once the tool result
 * exists. A failure in any step ends the view with that error instead of a partial reply.
 */
#include "mcp/review/image_view.hpp"

#include <fmt/core.h>

#include "base/base64.hpp"
#include "base/json/record.hpp"
#include "core/export/blur.hpp"
#include "core/export/png.hpp"
#include "core/imaging/decode.hpp"
#include "mcp/engine/control_mapping.hpp"
#include "mcp/error.hpp"
#include "mcp/limits.hpp"
#include "mcp/paper/focus.hpp"
#include "mcp/review/images.hpp"
#include "mcp/review/local/polygon.hpp"
#include "mcp/review/paper_ink.hpp"
#include "mcp/review/ruled_rows/ruled_rows.hpp"

namespace talvine::mcp::review {
namespace {

constexpr std::string_view kIllustrationHint =
    "如果当前页既有手绘图又有文字，在判断笔迹一致前，用 view=review 加 region "
    "框住一段图线和旁边的字，同倍率比较粗细和墨色。先对照节点和分支标签与正文的字形、字号，"
    "再看箭杆和框线是否接近文字的主笔画。在横线纸上沿箭杆追到箭头。图线与纸线重合时，"
    "优先平移整图或调整节点间距，缩放整图会连同标签一起缩放。同页看图与字只传当前版，省略 "
    "compare_revision。看不清时说明还不能判断。";
constexpr std::string_view kPhotoHint =
    "用 view=review 的 local_paper_ink_check 在原尺寸查看页首和正文，"
    "把新笔迹和附近原纸印迹放在一起看。页首纸线淡而字重时，先局部调 opacity，再查看过渡行。"
    "整页缩略图会掩盖反差。按 adjacent_row_check 检查邻行字形，有流程图或图标时按 "
    "diagram_perspective_check 对照四角、图线方向及近远宽窄。";
constexpr std::string_view kRuledRowHint =
    "先看 ruled_row_check 中接近横线和缺少依据的行，核对首笔、当地格高和图形占格，"
    "按 preview_arguments 复看同版原尺寸裁图。";

json::Value page_fields(const PageAddress& address, bool cached) {
    return {{"cached", cached},
            {"draft_id", address.draft_id},
            {"page_in_section", address.page},
            {"revision", address.revision},
            {"section", address.section}};
}

// Searches the prepared source for an inline Markdown image with a data URI or for a circuitikz
// environment. It is a plain substring test, so it needs no layout and works for pages that have
// none.
bool has_drawing(std::string_view prepared) {
    return prepared.find("](data:image/") != std::string_view::npos ||
           prepared.find("\\begin{circuitikz}") != std::string_view::npos;
}

/// The checks of a page review that an image view repeats, by their keys in the reply. The
/// paper-ink check is for a connection on which the client cannot ask for that review.
Result<json::Value> rows_review(const Subject& subject, const PaperLayout& paper_layout,
                                const engine::PageLayout& layout, std::string_view png_base64,
                                bool preserve_reviews) {
    const Parameters params = TRY(subject.parameters());
    RgbaImage page = TRY(decode_page_png(png_base64));
    // This must come before the inspection is built: for a transparent render it changes `page` in
    // place from bare ink to ink on paper.
    const RgbaImage paper = TRY(lay_on_paper(page, subject.settings, params, subject.cancel));
    const Inspection inspection{layout, paper, page, subject.cancel};

    // Starts as an empty object, not null, so that the caller can iterate over it and merge it
    // even when no check applied.
    json::Value checks = json::Value::object();
    if (preserve_reviews) {
        if (const auto ink = TRY(paper_ink::local_paper_ink(inspection))) {
            checks["local_paper_ink_check"] =
                paper_ink::paper_ink_guidance(*ink, subject.address());
        }
    }
    if (paper_layout.ruled) {
        // Unlike the ink check, this one depends on the paper being ruled and not on
        // `preserve_reviews`.
        json::Value measurement = TRY(ruled_rows::measure_rows(paper_layout, inspection));
        checks["ruled_row_check"] = ruled_rows::row_report(measurement, subject.address());
        // The rows are moved out after the report has been made, since row_report reads the same
        // measurement.
        checks["ruled_row_check"]["rows"] = std::move(measurement["rows"]);
    }
    return checks;
}

// Needs a result whose `structured_content` is already set, because it writes into it without
// testing. When there is no check to report, the result stays as it was and the call still
// succeeds.
Result<> attach_focus_check(ToolResult& result, McpServer& server, const Subject& subject) {
    auto check = TRY(paper::focus::paper_focus_check(server.paper_edge_cache, subject.settings,
                                                     subject.address(), false));
    if (!check) return {};
    // The check is written out as text before the next statement moves it into the record.
    result.content.push_back(text_item("底纸边缘原尺寸检查 " + json::dump(*check)));
    (*result.structured_content)["paper_focus_check"] = *std::move(check);
    return {};
}

}  // namespace

Result<ToolResult> paper_view(const drafts::DraftSettings& settings) {
    const std::optional<Bytes> stored = TRY(drafts::paper_image(settings));
    if (!stored) return refuse("No imported paper for this draft");
    const RgbaImage paper = TRY(imaging::decode_image_limited(*stored, kLimits));
    const exporting::ExifResult camera = TRY(drafts::camera_from_settings(settings, *stored));
    // The decoded pixels are encoded afresh, with the EXIF data derived from the draft's settings
    // and the stored bytes, so the reply does not carry the stored file itself.
    const Bytes png = TRY(exporting::encode_page_png(camera.exif, paper));

    ToolResult result = json_tool_result(
        {{"height", paper.height}, {"revision", settings.revision}, {"width", paper.width}},
        "稿件底纸");
    result.content.push_back(png_item(base64_encode(png)));
    return result;
}

Result<ToolResult> image_view(McpServer& server, const Subject& subject, bool fresh) {
    const std::optional<PaperLayout>& paper = subject.settings.paper_layout;
    // True only if there is a paper layout, which is what lets the branches below dereference
    // `paper` after testing this flag alone.
    const bool photographed = paper && paper->scene == inputs::PaperScene::Photographed;
    std::optional<engine::PageLayout> layout;
    // The layout is rendered only if a check will use it: the row check needs ruled paper, the ink
    // check needs `preserve_reviews`. Unruled photographed paper without that flag leaves `layout`
    // empty and skips the checks further down.
    if (photographed && (paper->ruled || server.preserve_reviews)) {
        layout = TRY(subject.render_layout());
    }
    engine::RenderedPage rendered = TRY(subject.render_image(fresh));

    const PageAddress address = subject.address();
    json::Value reply = page_fields(address, rendered.cached);
    std::string text = fmt::format("第 {} 节 · 第 {} 页 · 版本 {}", address.section, address.page,
                                   address.revision);
    if (paper) reply["paper_scene"] = json::name_of(paper->scene);
    // The hint applies to drafts without a paper layout and to photographed paper; a layout with
    // another scene gets none.
    if (has_drawing(subject.section.prepared) && (!paper || photographed)) {
        text += fmt::format("\n{}", kIllustrationHint);
        reply["illustration_inspection"] = kIllustrationHint;
    }
    // These hints send the client on to view=review. With `preserve_reviews` they are left out,
    // and rows_review supplies the ink check in this reply instead.
    if (photographed && !server.preserve_reviews) {
        text += fmt::format("\n{}", kPhotoHint);
        reply["photo_review_arguments"] = address.arguments("review");
        if (paper->ruled) text += fmt::format("\n{}", kRuledRowHint);
    }
    if (layout) {
        // Reads the PNG text, so it has to run before that string is moved into the image item
        // below.
        const json::Value checks = TRY(
            rows_review(subject, *paper, *layout, rendered.png_base64, server.preserve_reviews));
        for (const auto& [key, check] : checks.items()) {
            text += fmt::format("\n{} {}", key, json::dump(check));
        }
        reply.update(checks);
    }

    ToolResult result = json_tool_result(std::move(reply), std::move(text));
    result.content.push_back(png_item(std::move(rendered.png_base64)));
    // Comes last because it needs the finished record; its text item therefore follows the
    // picture.
    if (photographed) TRY(attach_focus_check(result, server, subject));
    return result;
}

Result<ToolResult> finish_view(const Subject& subject, const inputs::Preview& request,
                               const ExportBlur& blur) {
    const engine::RenderedPage rendered = TRY(subject.render_image(request.fresh));
    RgbaImage image = TRY(decode_page_png(rendered.png_base64));
    const CanvasSize page_size = size_of(image);
    std::optional<Region> bounds;
    // The region is resolved against the size of the full render, and a bad one is refused before
    // any time goes into the blur.
    if (request.region) bounds = TRY(local::crop_region(*request.region, page_size));

    // The whole page is blurred, so that a crop has exactly the pixels of the export.
    if (exporting::blurs(blur)) image = TRY(exporting::blur_export(blur, image, subject.cancel));
    if (bounds) image = crop(image, *bounds);
    const Bytes png = TRY(exporting::encode_png(image));

    json::Value reply = page_fields(subject.address(), rendered.cached);
    // Null stands for the whole page. For a 200 by 100 crop of a 1000 by 1400 page, `image_size`
    // is [200, 100] and `photo_size` stays [1000, 1400], so the client can place the crop.
    reply["crop_bounds"] = bounds ? bounds_json(*bounds) : json::Value();
    reply["image_size"] = size_json(size_of(image));
    reply["photo_size"] = size_json(page_size);
    controls::write_export_blur_json(blur, reply);
    // The text holds a dump of the complete record, so it is made after the last field is written
    // and before `reply` is moved away.
    std::string text = "PNG 导出效果，原图像素。" + json::dump(reply);
    ToolResult result = json_tool_result(std::move(reply), std::move(text));
    result.content.push_back(png_item(base64_encode(png)));
    return result;
}

}  // namespace talvine::mcp::review
