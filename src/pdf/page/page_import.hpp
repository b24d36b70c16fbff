#pragma once

#include "core/document/pdf_process.hpp"

namespace talvine::pdf {

/// One page of a PDF as a picture, with its editable lines.
Result<pdf_page::ImportedPdfPage> read_page(ByteSpan bytes,
                                            const document::pdf::PageRequest& request,
                                            const ResourceLimits& limits);

}  // namespace talvine::pdf
