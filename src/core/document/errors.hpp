#pragma once

#include <string>
#include <utility>

#include "base/result.hpp"

/// The failures that several of the document readers report.
namespace talvine::document {

inline auto invalid_document(std::string message) {
    return fail("invalid_document", std::move(message));
}

inline auto missing_main_document() {
    return invalid_document("DOCX 缺少主文档");
}

inline auto unreadable_pdf() {
    return invalid_document("无法读取 PDF");
}

/// A PDF that its reader cannot read in the memory that it may take.
inline auto pdf_out_of_memory() {
    return fail("archive_limit", "PDF 读取所需内存超过限制");
}

inline auto text_too_long() {
    return fail("text_limit", "提取文本过长");
}

}  // namespace talvine::document
