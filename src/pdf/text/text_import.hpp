#pragma once

#include "core/document/import.hpp"

namespace talvine::pdf {

/// The text layer of a PDF, with a blank line between pages.
Result<document::ImportedDocument> read_text(ByteSpan bytes, const ResourceLimits& limits);

}  // namespace talvine::pdf
