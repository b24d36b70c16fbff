/*
 * Binds the keys of an import request to the members of one argument struct, together with the
 * texts that explain each key to the caller. Building the description opens no file and creates no
 * draft.
 */
#include "mcp/inputs/import_tools.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::document_import {

json::Record<ImportDocument> describe(json::Tag<ImportDocument>) {
    // Only document_path must be sent. The title and style keys fill std::optional members, so an
    // absent title stays distinct from an empty one; allow_partial is a plain bool that starts as
    // false.
    return json::record(
        "ImportDocument",
        json::required("document_path", &ImportDocument::document_path,
                       {.doc = "Absolute path to the user's PDF or DOCX on the computer running "
                               "Talvine. A URL or chat attachment alone is not a path."}),
        json::optional("title", &ImportDocument::title,
                       {.doc = "Draft title. Defaults to the filename without the extension."}),
        json::optional("style", &ImportDocument::style,
                       {.doc = "Paper preset, pen, font and other settings for the new draft, as "
                               "in save_section.style."}),
        json::defaulted("allow_partial", &ImportDocument::allow_partial,
                        {.doc = "Set true only after the user accepts the reported omissions. "
                                "Defaults to false."}));
}

}  // namespace talvine::mcp::document_import
