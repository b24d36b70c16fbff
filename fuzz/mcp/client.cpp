/*
 * Serves MCP requests in this process and lets later requests name the ids that earlier replies
 * gave. A request passes through send: placeholders are filled in, the line goes with a handshake
 * into a file, the server answers into another, and ids in the answer become placeholders. The
 * constructor writes fonts and a photograph, sets the environment, starts the server and makes its
 * drafts by the same path. It then keeps the database, the export paths and the placeholders,
 * which restart puts back under a new server.
 */
#include "client.hpp"

#include <fmt/core.h>

#include <cstdlib>

#include "base/strings.hpp"
#include "base/utf.hpp"
#include "core/export/png.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "mcp/server/session.hpp"
#include "support/results.hpp"
#include "support/ruled_sheet.hpp"
#include "support/test_font.hpp"
#include "target.hpp"

namespace talvine::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHandshake =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})";
constexpr const char* kDatabase = "home/drafts.sqlite3";
constexpr const char* kExports = "home/exports";

// The guides that furnish gives for this sheet follow its lines: row 0 lies about y = 60 and row 6
// about 60 + 6 * 30 = 240. Along each, y changes by 8, as 2 degrees over the 216 pixels between
// the margins come to about 7.5. Change both together.
constexpr test::RuledSheet kPhotograph{.width = 240,
                                       .height = 280,
                                       .first_line = 60,
                                       .spacing = 30,
                                       .line_count = 7,
                                       .side_margin = 12,
                                       .skew_degrees = 2};

/// The server reads its fonts anew for every call, and a shipped one has megabytes.
Bytes small_font() {
    test::TestFont font;
    for (char32_t c = U'!'; c <= U'~'; ++c)
        font.glyphs[c] = {{10, 0}, {40, 60}, {70, 0}};
    font.glyphs[U' '] = {};
    font.glyphs[U'永'] = test::TestFont::box(8, -8, 88, 72);
    return font.file();
}

}  // namespace

const mcp::ToolRegistry& all_tools() {
    static const mcp::ToolRegistry tools = mcp::tool_router(/*rsi_mode=*/true);
    return tools;
}

McpClient::McpClient() {
    write_files();
    setenv("TALVINE_MCP_RSI", "1", 1);
    setenv("TALVINE_MCP_HOME", (folder_ / "home").c_str(), 1);
    setenv("TALVINE_FONT_DIR", (folder_ / "fonts").c_str(), 1);
    setenv("TALVINE_USER_FONT_DIR", (folder_ / "own-fonts").c_str(), 1);
    // This configuration names no font folders, so fontconfig finds none of the machine's own
    // fonts and a run does not depend on them.
    setenv("FONTCONFIG_FILE", folder_.write("no-fonts.conf", "<fontconfig/>").c_str(), 1);
    server_ = test::must(mcp::start_server());
    furnish();

    furnished_database_ = test::slurp(folder_ / kDatabase);
    furnished_exports_.insert(fs::directory_iterator(folder_ / kExports), {});
    furnished_placeholders_ = placeholders_;
}

void McpClient::restart() {
    // The old server goes first, so that it does not live on over a database that is overwritten
    // beneath it.
    server_.reset();
    folder_.write(kDatabase, furnished_database_);
    for (const fs::path& file : fs::directory_iterator(folder_ / kExports)) {
        if (!furnished_exports_.contains(file)) fs::remove_all(file);
    }
    placeholders_ = furnished_placeholders_;
    server_ = test::must(mcp::start_server());
}

std::string McpClient::send(std::string line) {
    for (const auto& [placeholder, value] : placeholders_)
        line = replace_all(line, placeholder, value);
    const fs::path input = folder_.write("requests", fmt::format("{}\n{}\n", kHandshake, line));
    const fs::path output = folder_ / "replies";
    test::must(mcp::serve(*server_, all_tools(), platform::File::open(input).value(),
                          platform::File::create(output).value()));

    std::string replies = test::slurp(output);
    replies.erase(0, replies.find('\n') + 1);  // The handshake's.
    remember_ids(replies);
    return replies;
}

void McpClient::write_files() {
    const Bytes font = small_font();
    for (const std::string_view name : {fonts::kDefaultFont, fonts::kHomeworkFont})
        folder_.write(fs::path("fonts") / name, as_text(font));
    placeholders_["$font_path"] = folder_.write("own-fonts/own.ttf", as_text(font));
    const Bytes photograph = test::must(exporting::encode_png(kPhotograph.draw()));
    placeholders_["$paper_path"] = folder_.write("paper.png", as_text(photograph));
}

void McpClient::furnish() {
    call("save_section", R"({"markdown":"ab 永 $x^2$","paper_path":"$paper_path",
        "paper_guides":[{"row":0,"left":[12,56],"right":[228,64]},
                        {"row":6,"left":[12,236],"right":[228,244]}],
        "style":{"seed":1,"font_size":18,"homework":true}})");
    call("preview_handwriting", R"({"draft_id":"$draft_id","view":"review"})");
    // Kept now, because the next save_section gives $draft_id a new value.
    placeholders_["$photo_draft_id"] = placeholders_["$draft_id"];

    call("save_section", R"({"markdown":"ab\n\n永","style":{"seed":1,"font_size":18}})");
    call("tune_handwriting", R"({"draft_id":"$draft_id","expected_revision":1,
        "changes":{"width":160,"height":120,"paper":"ruled",
                   "left_margin":8,"right_margin":8,"top_margin":8,"bottom_margin":8}})");
    // Reviews the draft again after the change to revision 2, so that $review_id belongs to the
    // revision that the experience below cites.
    call("preview_handwriting", R"({"draft_id":"$draft_id","view":"review"})");
    call("export_handwriting", R"({"draft_id":"$draft_id"})");
    call("record_homework_experience", R"({"draft_id":"$draft_id","revision":2,
        "export_id":"$export_id","rules":[{"tags":["formula"],"scope":"a","action":"b",
        "reason":"c","reviews":[{"revision":2,"review_id":"$review_id"}]}]})");
    call("start_rsi_task", R"({"draft_id":"$draft_id","revision":2,"policy_id":"pilot-v1",
        "objective":"a","decision_provider":"b"})");
}

// Used for furnishing only: a reply that reports no success throws out of the constructor. Line
// breaks in the arguments are taken out, because a request is one line.
void McpClient::call(std::string_view tool, std::string_view arguments) {
    const std::string replies = send(fmt::format(
        R"({{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{{"name":"{}","arguments":{}}}}})",
        tool, replace_all(arguments, "\n", "")));
    require(contains(replies, R"("isError":false)"), replies.c_str());
}

// A key counts only with a string right after it, as in "draft_id":"a1", which sets $draft_id to
// a1. Quotes escaped inside a text do not match, and a key that is absent keeps its former value.
void McpClient::remember_ids(std::string_view replies) {
    for (const std::string_view key : kIdKeys) {
        const auto found = split_once(replies, fmt::format(R"("{}":")", key));
        if (!found) continue;
        placeholders_[fmt::format("${}", key)] = found->second.substr(0, found->second.find('"'));
    }
}

}  // namespace talvine::fuzz
