/*
 * Puts an exported file of at most 512 KiB into a tool reply as base64, then appends a section
 * that states the outcome. The error from reading decides between the two failure outcomes, so
 * nothing is returned to the caller.
 */
#include "mcp/delivery/file_transfer.hpp"

#include "base/base64.hpp"

namespace talvine::mcp::delivery {
namespace {

// This is 524288 bytes of raw file. Base64 makes up to 699052 characters of them in the reply.
constexpr std::uint64_t kMaxEmbeddedBytes = 512 << 10;

struct Outcome {
    std::string_view status;
    std::string_view text;
};

constexpr Outcome kIncluded{
    "included",
    "文件内容已写入工具回复。聊天客户端给出用户可用的下载链接时，在答复中原样贴出；"
    "只有聊天客户端确认附件已展示且未提供链接时，才请用户打开附件。"
    "没有这项确认时，请告知文件已导出，并用纯文本给出运行 Talvine 的电脑上的取件路径。"};
constexpr Outcome kTooLarge{"too_large",
                            "文件已生成，超过随回复传送的 512 KiB。请从运行 Talvine 的电脑取回。"};
constexpr Outcome kUnavailable{
    "unavailable", "文件已生成，但本次回复未能读取文件内容。请从运行 Talvine 的电脑取回。"};

platform::OsResult<Bytes> read_if_small(platform::File& file) {
    if (TRY(file.metadata()).size > kMaxEmbeddedBytes) {
        return platform::os_error(std::errc::file_too_large);
    }
    // The handle arrives with an unknown position, and reading from the middle would embed a
    // truncated file.
    TRY(file.seek(0));
    return file.read_to_end(kMaxEmbeddedBytes);
}

}  // namespace

void file_transfer(ToolResult& result, platform::File file, const std::filesystem::path& path,
                   bool zip) {
    Outcome outcome = kIncluded;
    if (const auto bytes = read_if_small(file)) {
        result.content.push_back(resource_item("talvine-export:///" + path.filename().native(),
                                               zip ? "application/zip" : "application/pdf",
                                               base64_encode(*bytes)));
    } else {
        // Only the size check's own error means too large; a failed metadata call or seek ends as
        // unavailable.
        outcome = bytes.error().is(std::errc::file_too_large) ? kTooLarge : kUnavailable;
    }
    append_section(result, std::string(outcome.text), "file_transfer",
                   {{"status", outcome.status}, {"max_bytes", kMaxEmbeddedBytes}});
}

}  // namespace talvine::mcp::delivery
