/*
 * Sends requests to the Markdown worker and turns its replies into results or refusals. A new
 * draft goes through `select_packages`, and `package_snapshot_json` gives the text of the
 * resulting snapshot for storage. Later sections pass that snapshot to `prepare_section`, which
 * does not read the user's package file again. Limits on the arguments and on that file are
 * checked before a worker is started, and a reply that lacks the part belonging to its request is
 * refused as coming from a mismatched worker.
 */
#include "mcp/markdown/packages.hpp"

#include <algorithm>
#include <filesystem>
#include <span>

#include "base/json/record.hpp"
#include "base/unicode.hpp"
#include "mcp/error.hpp"
#include "mcp/markdown/worker.hpp"
#include "platform/environment.hpp"
#include "platform/file.hpp"

namespace talvine::mcp::markdown {
namespace {

// The refusals below spell these limits out as 32, 256 KiB and 512 KiB, so the numbers and the
// messages have to change together.
constexpr std::size_t kMaxChoices = 32;
constexpr std::size_t kMaxCatalogBytes = 256 << 10;
constexpr std::size_t kMaxSnapshotBytes = 512 << 10;

constexpr const char* kWorkerMismatch =
    "Use the matching Markdown worker or rebuild it with python scripts/build-text-worker.py";

bool is_custom(const TexPackageChoice& choice) {
    return std::holds_alternative<CustomTexPackage>(choice);
}

Result<> check_choices(std::span<const TexPackageChoice> choices) {
    if (choices.size() > kMaxChoices) return refuse("Select at most 32 TeX packages");
    for (const TexPackageChoice& choice : choices) {
        const std::string& id = is_custom(choice) ? std::get<CustomTexPackage>(choice).custom
                                                  : std::get<std::string>(choice);
        // `size()` counts bytes, while the schema counts characters. An ID of 30 Chinese
        // characters fits the schema but takes 90 bytes in UTF-8 and is refused here.
        if (id.empty() || id.size() > kMaxPackageIdLength) {
            return refuse("Each TeX package ID must contain 1 to 64 bytes");
        }
    }
    return {};
}

/// The custom file's text when it is `wanted`, else null.
Result<json::Value> catalog_field(bool wanted) {
    // The environment and the file are left alone unless needed, so a missing or broken package
    // file does not stop callers who use only built-in packages.
    if (!wanted) return json::Value();
    return json::Value(TRY(custom_catalog()));
}

Result<std::string> take_prepared(WorkerReply& reply) {
    if (!reply.result) return refuse("Markdown conversion failed");
    // Moves the text out, so `reply.result` must not be read again afterwards.
    return *std::move(reply.result);
}

// A read may return fewer bytes than asked for, so the loop runs until the buffer is full or a
// read returns 0 at the end of the file. A longer file is cut at `max_bytes` without an error; the
// caller has to detect that from the size.
Result<std::string> read_start(platform::File& file, std::size_t max_bytes) {
    Bytes bytes(max_bytes);
    std::size_t filled = 0;
    while (filled < max_bytes) {
        const std::size_t count = TRY(file.read(std::span(bytes).subspan(filled)));
        if (count == 0) break;
        filled += count;
    }
    return require_utf8(std::string(as_text(ByteSpan(bytes).first(filled))));
}

}  // namespace

Result<std::string> prepare_section(std::string_view script, std::string_view source,
                                    const std::vector<json::Value>& snapshot) {
    WorkerRequest request{.script = script, .source = source};
    request.fields["packages"] = snapshot;
    // Without a snapshot no action is set, and the worker gets just the source and an empty
    // package list.
    if (!snapshot.empty()) request.fields["mcpTex"]["action"] = "prepare_saved";
    WorkerReply reply = TRY(spawn_markdown_worker(request));
    // A worker that passed over the saved packages could still return a text, so its confirmation
    // is required before that text is used.
    if (!snapshot.empty() && !reply.saved_packages_validated) return refuse(kWorkerMismatch);
    return take_prepared(reply);
}

Result<PackageSelection> select_packages(
    std::string_view script, std::string_view source,
    const std::optional<std::vector<TexPackageChoice>>& choices) {
    PackageSelection selection;
    if (choices) TRY(check_choices(*choices));
    // An explicit empty list skips the package request. The snapshot stays empty, so later
    // sections of the draft take the same plain route through `prepare_section`.
    if (choices && choices->empty()) {
        selection.prepared = TRY(prepare_section(script, source, {}));
        return selection;
    }

    WorkerRequest request{.script = script, .source = source};
    json::Value& tex = request.fields["mcpTex"];
    tex["action"] = "prepare";
    // Absent choices are passed on as well, because the worker and not this code determines the
    // default packages.
    tex["choices"] = json::to_value(choices);
    tex["catalog"] = TRY(catalog_field(choices && std::ranges::any_of(*choices, is_custom)));
    WorkerReply reply = TRY(spawn_markdown_worker(request));
    if (!reply.packages) return refuse(kWorkerMismatch);

    // Only `result` is moved out here, which leaves the other members of the reply intact for the
    // lines below.
    selection.prepared = TRY(take_prepared(reply));
    selection.packages = *std::move(reply.packages);
    selection.warnings = std::move(reply.warnings);
    selection.warning_count = reply.warning_count;
    return selection;
}

Result<std::string> custom_catalog() {
    const auto configured = platform::env("TALVINE_MCP_TEX_PACKAGE_FILE");
    if (!configured) {
        return refuse(
            "No custom TeX package file is configured. Use built-in packages or standard TeX; ask "
            "the user to set TALVINE_MCP_TEX_PACKAGE_FILE in the MCP client only if they need "
            "their own packages");
    }
    const std::filesystem::path path(*configured);
    // A relative path would depend on the directory in which the server happens to be started.
    if (!path.is_absolute() || !platform::is_file(path)) {
        return refuse(
            "TALVINE_MCP_TEX_PACKAGE_FILE must be an absolute path to a regular JSON file");
    }
    auto file = platform::File::open(path);
    if (!file) return refuse("Open TALVINE_MCP_TEX_PACKAGE_FILE", file.error());
    // The extra byte reveals a file that is too long without reading all of it: 262144 bytes pass,
    // while anything longer comes back as 262145 and is refused below.
    Result<std::string> text = read_start(*file, kMaxCatalogBytes + 1);
    if (!text) return refuse("Read TALVINE_MCP_TEX_PACKAGE_FILE as UTF-8", text.error());
    if (text->size() > kMaxCatalogBytes) {
        return refuse("TALVINE_MCP_TEX_PACKAGE_FILE exceeds 256 KiB");
    }
    return text;
}

Result<std::optional<std::string>> package_snapshot_json(const PackageSelection& selection) {
    if (selection.packages.empty()) return std::nullopt;
    std::string text = json::dump(json::Value(selection.packages));
    // The limit applies to the serialized text, as that is what gets stored.
    if (text.size() > kMaxSnapshotBytes) return refuse("TeX package snapshot exceeds 512 KiB");
    return text;
}

std::vector<std::string> collect_ids(const std::vector<json::Value>& packages) {
    std::vector<std::string> ids;
    for (const json::Value& package : packages) {
        // Packages without a string `id` are skipped, so positions in the result need not match
        // those in `packages`.
        if (const auto id = json::as_string(json::member(package, "id"))) ids.emplace_back(*id);
    }
    return ids;
}

Result<json::Value> list_tex_packages(std::string_view script, const ListTexPackages& request) {
    // Measured before trimming, so surrounding spaces count: 60 bytes of text with 5 spaces are
    // refused.
    if (request.query.size() > kMaxQueryLength) return refuse("TeX query exceeds 64 bytes");
    // Listing prepares no text, hence the empty source.
    WorkerRequest message{.script = script, .source = ""};
    json::Value& tex = message.fields["mcpTex"];
    tex["action"] = "list";
    tex["query"] = trim(request.query);
    tex["catalog"] = TRY(catalog_field(request.include_custom));
    WorkerReply reply = TRY(spawn_markdown_worker(message));
    if (!reply.catalog) return refuse(kWorkerMismatch);
    return *std::move(reply.catalog);
}

}  // namespace talvine::mcp::markdown
