/*
 * Holds the arguments for importing a document into a new draft, and declares the overload that
 * maps them to JSON keys.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/json/fwd.hpp"
#include "mcp/inputs/style.hpp"

namespace talvine::mcp::document_import {

/// The arguments of `import_document`.
struct ImportDocument {
    std::filesystem::path document_path;
    std::optional<std::string> title;
    // Absent is distinct from a supplied style.
    std::optional<inputs::CreationStyle> style;
    bool allow_partial = false;
};

json::Record<ImportDocument> describe(json::Tag<ImportDocument>);

}  // namespace talvine::mcp::document_import
