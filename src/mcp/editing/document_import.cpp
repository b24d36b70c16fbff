/*
 * Reads a PDF or .docx file from the server's own disk and saves its text as a new draft. The path
 * and contents are checked first, then the importer's warnings decide whether the user must be
 * asked, and only after that does the text go through the ordinary save. The text is saved in the
 * engine format, so it is not converted from Markdown on the way. Nothing is written before the
 * question of consent is settled.
 */
#include "mcp/editing/document_import.hpp"

#include <fmt/core.h>

#include "base/lookup.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/import.hpp"
#include "mcp/editing/save.hpp"
#include "mcp/editing/save_arguments.hpp"
#include "mcp/editing/save_result.hpp"
#include "mcp/limits.hpp"
#include "platform/file.hpp"

namespace talvine::mcp::document_import {
namespace {

constexpr std::pair<std::string_view, std::string_view> kWarningMessages[]{
    {"unsupported_word_content", "Word 中有无法读取的附加正文或专用字体符号。"},
    {"unsupported_word_image", "Word 中有无法转换的插图。"},
    {"unsupported_word_table",
     "Word 中有表格无法画成表格（超过 32 列、格内文字过长或有插图），"
     "已逐行写出，单元格以制表符分隔。"},
    {"pdf_partial_text", "PDF 的部分页面或区域可能只有扫描图像，导入仅包含可提取的文字。"},
};

// Serves both for a relative path and for a read that fails for any reason but size.
tl::unexpected<CoreError> invalid_document_path() {
    return fail("invalid_document_path",
                "请提供运行 Talvine 的电脑上可读取的 PDF 或 Word 文件绝对路径。");
}

// The division drops a fraction: a limit of 2.5 MiB would be shown as 2.
tl::unexpected<CoreError> upload_limit_error() {
    constexpr std::uint64_t kMebibyte = 1 << 20;
    return fail("upload_limit", fmt::format("文件超过 {} MiB，请拆分后再导入。",
                                            kLimits.max_file_bytes / kMebibyte));
}

/// Says what to do about the failures that the user can get around.
CoreError describe_import_limit(CoreError error) {
    // Only the message is rewritten. The code stays, so clients can go on telling failures apart
    // by it, and errors with other codes pass unchanged.
    if (error.code == "page_limit") {
        error.message = fmt::format("PDF 超过 {} 页，请拆分后再导入。", kLimits.max_pages);
    } else if (error.code == "text_limit") {
        error.message =
            fmt::format("提取的正文超过 {} 个字符，请拆分后再导入。", kLimits.max_text_chars);
    } else if (error.code == "no_document_text") {
        error.message = "PDF 没有可提取的文字。扫描件请先通过 OCR 生成文字层再导入。";
    }
    return error;
}

Result<document::ImportedDocument> read_document(const std::filesystem::path& path) {
    if (!path.is_absolute()) return invalid_document_path();
    // Lower case lets "REPORT.PDF" through, and the importer later gets the same lowered
    // extension.
    const std::string extension = to_ascii_lower(path.extension().string());
    // Tested ahead of the general refusal, which would otherwise answer without saying how to
    // convert the file.
    if (extension == ".doc") {
        return fail("unsupported_document",
                    "请在 Word、WPS 或 LibreOffice 中将 .doc 另存为 .docx 后再导入。");
    }
    if (extension != ".pdf" && extension != ".docx") {
        return fail("unsupported_document", "请选择 PDF 或 Word .docx 文件。");
    }
    const auto bytes = platform::read_file(path, kLimits.max_file_bytes);
    if (!bytes) {
        return bytes.error().is(std::errc::file_too_large) ? upload_limit_error()
                                                           : invalid_document_path();
    }
    // The importer is given a fixed name, "document.pdf" or "document.docx", so of the user's file
    // name only the checked extension reaches it.
    document::ImportedDocument imported =
        TRY(document::import_text("document" + extension, *bytes, kLimits)
                .map_error(describe_import_limit));
    // Removed before the blank test, so that a text of nothing but NUL characters is refused as
    // empty.
    std::erase(imported.text, '\0');
    if (is_blank(imported.text)) return fail("no_document_text", "文档没有可导入的正文。");
    return imported;
}

// Returned as a value and not as a failed `Result`, which lets the client read the code beside the
// message.
ToolResult unreadable_result(const CoreError& error) {
    ToolResult result =
        json_tool_result({{"code", error.code}, {"message", error.message}}, error.message);
    result.is_error = true;
    return result;
}

// The views point into the message table or into `codes`, so `codes` must outlive them. The caller
// later moves the imported text away but leaves the warnings in place.
std::vector<std::string_view> collect_import_warnings(const std::vector<std::string>& codes) {
    std::vector<std::string_view> messages;
    for (const std::string_view code : codes) {
        // A code without a message is shown as it stands, so an unlisted loss still asks for
        // consent.
        messages.push_back(look_up(kWarningMessages, code).value_or(code));
    }
    return messages;
}

// Invalid bytes are repaired first and the cut is made in code points, so a long name is shortened
// without splitting a character.
std::string default_title(const std::filesystem::path& path) {
    return std::string(take_code_points(to_valid_utf8(path.stem().string()), save::kMaxTitleChars));
}

}  // namespace

Result<ToolResult> import_document(McpServer& server, const ImportDocument& request) {
    auto imported = read_document(request.document_path);
    if (!imported) return unreadable_result(imported.error());

    const std::vector<std::string_view> messages = collect_import_warnings(imported->warnings);
    const std::string losses = join(messages, "\n");
    json::Value reply{{"warnings", imported->warnings}, {"warning_messages", messages}};
    if (!messages.empty() && !request.allow_partial) {
        reply["status"] = "confirmation_required";
        return json_tool_result(
            std::move(reply),
            losses + " 尚未创建稿件。请确认是否只导入可用内容，确认后以 allow_partial=true 重试。");
    }

    // No draft id is set, so the save makes a new draft.
    inputs::Save save;
    save.markdown = std::move(imported->text);
    save.title = request.title.value_or(default_title(request.document_path));
    save.style = request.style;
    const auto style = TRY(save::check_save_arguments(save, server.bundled_fonts));
    reply.update(TRY(save::save_section(server, save, style, drafts::SourceFormat::Engine)));
    // Set after the merge, so the save's reply cannot overwrite it.
    reply["status"] = "imported";
    ToolResult result = save::save_result(std::move(reply));
    // Even with consent given, the user is told again what was left out.
    if (!messages.empty()) result.content.push_back(text_item(losses));
    return result;
}

}  // namespace talvine::mcp::document_import
