// Apart from the importers, so that the PDF reader, which writes this record, links none of them.

#include "base/json/record.hpp"
#include "core/document/import.hpp"

namespace talvine::document {

json::Record<ImportedDocument> describe(json::Tag<ImportedDocument>) {
    return json::record("ImportedDocument", json::required("text", &ImportedDocument::text),
                        json::required("warnings", &ImportedDocument::warnings));
}

}  // namespace talvine::document
