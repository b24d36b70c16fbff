#pragma once

#include <vector>

#include "core/document/import.hpp"
#include "pdf/text/paragraphs.hpp"

namespace talvine::pdf {

/// The text layer of a PDF, with a blank line between pages.
/// Where `breaks` is given, it receives each break between printed lines with the rule that
/// joined or kept it.
Result<document::ImportedDocument> read_text(ByteSpan bytes, const ResourceLimits& limits,
                                             std::vector<layout::LoggedBreak>* breaks = nullptr);

}  // namespace talvine::pdf
